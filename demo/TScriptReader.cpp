/*
 * Reads a demo script line by line: each line has its macros expanded, is split into tokens by
 * parser_, and its first token is looked up in CommandTable, whose handler checks the arguments
 * and writes the settings, the script's effects, timeline entries, demotrack and keyed parameters,
 * or calls the host. A wrong line throws through FatalScriptError, and ExecuteScriptText stamps
 * the current line on any error that carries none. Warnings are gathered with their lines, then
 * sorted by line once the timeline gaps are checked at the end. Side tables (effectLines_,
 * barLines_, misreadLoads_) remember which line did what, so that later checks such as
 * CheckWholeScript can point back at it.
 */
#include "demo/TScriptReader.h"

#include "core/Errors.h"
#include "core/FileBytes.h"
#include "core/TextEncoding.h"
#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/TrackFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {
// Effect numbers index a table; a number this large is a typo, not a demo.
constexpr int32_t MaxEffectNumber = 65535;
// The largest picture side the window and the capture take (the GL limit of
// this machine is checked again when the picture is made).
constexpr int32_t MaxResolution = 16384;
// The music's resampler converts up to 256 times its rate.
constexpr int32_t MaxSpeedPercent = 25600;
// 1000 beats a second: far beyond music, still rows that fit their counters.
constexpr double MaxBpm = 60000.0;
// Rows to a beat: 2 to 16 are what music needs; more is still a grid.
constexpr int32_t MaxRowsPerBeat = 96;
// An envelope's half-width, in milliseconds: an hour.
constexpr double MaxInputWidthMs = 3600000.0;

// %g keeps the text short, e.g. 60000 gives "60000" and 0.5 gives "0.5".
std::string Quoted(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Ends the demo with a script error reported at a line read earlier.
[[noreturn]] void FatalScriptErrorAt(int line, const std::string& description)
{
    // The line is set here because the error concerns a line read earlier, not the one being
    // executed.
    ScriptError(description);
    EDemoAbort abort(description);
    abort.scriptLine = line;
    throw abort;
}

constexpr const char* TabNote = "a tab does not separate words in a script: use blanks";

// Tabs written as \t: a raw tab in a message looks like blanks, which is the
// very confusion the message is about.
std::string TabsShown(const std::string& text)
{
    std::string shown;
    for (const char c : text) {
        // E.g. "LOAD\tfoo" with a raw tab comes out as the visible text LOAD\tfoo.
        shown += c == '\t' ? std::string("\\t") : std::string(1, c);
    }
    return shown;
}

std::string BytesToText(const std::vector<std::byte>& bytes)
{
    // Bytes are copied as they are; the byte order mark is dropped later by ExecuteScriptText.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Splits at CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF counts as one break, so "a\r\nb" gives two lines, while "a\r\rb" gives "a", ""
            // and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    // Text after the last break still forms a line, but a final break adds no empty line: "a\n"
    // gives one line.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

TScriptReader::TScriptReader(TDemoScript& script, TDemoHost& host)
    : script_(script), settings_(script.Settings), host_(host)
{
}

void TScriptReader::ReadScript(const std::string& fileName)
{
    // Kept for printing warnings against the script's name.
    scriptName_ = fileName;
    ExecuteScriptText(BytesToText(ReadFileBytesOrThrow(fileName)));
}

void TScriptReader::ExecuteScriptText(const std::string& text)
{
    // Macros are applied before parsing, so a macro can supply any word, the keyword included;
    // lines are numbered from 1.
    const std::vector<std::string> lines = SplitLines(std::string(WithoutByteOrderMark(text)));
    for (size_t i = 0; i < lines.size(); ++i) {
        currentLine_ = static_cast<int>(i + 1);
        try {
            parser_.ParseLine(ApplyMacros(lines[i], script_.MacroNames, script_.MacroValues));
            ExecuteLine(parser_.Tokens());
        } catch (EQuorvaneError& error) {
            // Only an error without a line gets the current one, so errors raised for an earlier
            // line keep theirs; `throw;` rethrows the original object.
            if (error.scriptLine == 0) {
                error.scriptLine = currentLine_;
            }
            throw;
        }
    }
    // Back to 0 once reading is done, so nothing reported afterwards claims the last line of the
    // script.
    currentLine_ = 0;
    WarnTimelineGaps();
}

std::span<const TScriptReader::TCommand> TScriptReader::CommandTable()
{
    // Lookup walks this table in order and the first exact match wins; the argument kind of each
    // word drives WarnTabInName and the list Keywords returns.
    static const TCommand table[] = {
        {{"REGISTER", TScriptArguments::Text}, &TScriptReader::CmdRegister},
        {{"UNREGISTER", TScriptArguments::Text}, &TScriptReader::CmdUnregister},
        {{"DEMO", TScriptArguments::Text}, &TScriptReader::CmdDemo},
        {{"GROUP", TScriptArguments::Text}, &TScriptReader::CmdGroup},
        {{"PARTY", TScriptArguments::Text}, &TScriptReader::CmdParty},
        {{"YEAR", TScriptArguments::Text}, &TScriptReader::CmdYear},
        {{"VERSION", TScriptArguments::Text}, &TScriptReader::CmdVersion},
        {{"RESOLUTIONX", TScriptArguments::Values}, &TScriptReader::CmdResolutionX},
        {{"RESOLUTIONY", TScriptArguments::Values}, &TScriptReader::CmdResolutionY},
        {{"COLORDEPTH", TScriptArguments::Values}, &TScriptReader::CmdColorDepth},
        {{"FULLSCREEN", TScriptArguments::Values}, &TScriptReader::CmdFullScreen},
        {{"STARTTIME", TScriptArguments::Values}, &TScriptReader::CmdStartTime},
        {{"SHOWTIMER", TScriptArguments::Values}, &TScriptReader::CmdShowTimer},
        {{"SPEED", TScriptArguments::Values}, &TScriptReader::CmdSpeed},
        {{"LOADINGSCREEN", TScriptArguments::Name}, &TScriptReader::CmdLoadingScreen},
        {{"ENDTIME", TScriptArguments::Values}, &TScriptReader::CmdEndTime},
        {{"DRAWLOADING", TScriptArguments::Values}, &TScriptReader::CmdDrawLoading},
        {{"CLEARCOLOR", TScriptArguments::Values}, &TScriptReader::CmdClearColor},
        {{"DATADIR", TScriptArguments::Name}, &TScriptReader::CmdDataDir},
        {{"EXCLUSIVE", TScriptArguments::Values}, &TScriptReader::CmdExclusive},
        {{"TRACKER", TScriptArguments::Name}, &TScriptReader::CmdTracker},
        {{"BPM", TScriptArguments::Values}, &TScriptReader::CmdBpm},
        {{"ROWSPERBEAT", TScriptArguments::Values}, &TScriptReader::CmdRowsPerBeat},
        {{"TRACKS", TScriptArguments::Name}, &TScriptReader::CmdTracks},
        {{"INIT", TScriptArguments::Values}, &TScriptReader::CmdInit},
        {{"LOAD", TScriptArguments::Effect}, &TScriptReader::CmdLoad},
        {{"X", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"Y", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"Z", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"H", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"W", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"D", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"VX", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"VY", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"VZ", TScriptArguments::Values}, &TScriptReader::CmdFloatParam},
        {{"S", TScriptArguments::Values}, &TScriptReader::CmdPercentParam},
        {{"SS", TScriptArguments::Values}, &TScriptReader::CmdPercentParam},
        {{"A", TScriptArguments::Name}, &TScriptReader::CmdStringParam},
        {{"B", TScriptArguments::Name}, &TScriptReader::CmdStringParam},
        {{"C", TScriptArguments::Name}, &TScriptReader::CmdStringParam},
        {{"E", TScriptArguments::Values}, &TScriptReader::CmdIntParam},
        {{"F", TScriptArguments::Values}, &TScriptReader::CmdIntParam},
        {{"G", TScriptArguments::Values}, &TScriptReader::CmdIntParam},
        {{"LOADMUSIC", TScriptArguments::Name}, &TScriptReader::CmdLoadMusic},
        {{"BAR", TScriptArguments::Text}, &TScriptReader::CmdBar},
        {{"MOUNT", TScriptArguments::Values}, &TScriptReader::CmdMount},
        {{"LENGTH", TScriptArguments::Values}, &TScriptReader::CmdLength},
        {{"EFFECT", TScriptArguments::Values}, &TScriptReader::CmdEffect},
        {{"INPUT", TScriptArguments::Values}, &TScriptReader::CmdInput},
        // Added last: the fuzz seeds pick a keyword by its place here.
        {{"PASS", TScriptArguments::Name}, &TScriptReader::CmdPass},
    };
    return table;
}

std::span<const TScriptKeyword> TScriptReader::Keywords()
{
    // Built once, on the first call, from the table's words in table order.
    static const std::vector<TScriptKeyword> keywords = [] {
        std::vector<TScriptKeyword> words;
        for (const TCommand& command : CommandTable()) {
            words.push_back(command.word);
        }
        return words;
    }();
    return keywords;
}

void TScriptReader::ExecuteLine(const TSDemoCommand& tokens)
{
    // Handlers read parser_, so tokens coming from elsewhere are copied into it first; the copy is
    // skipped when they already are parser_'s own.
    if (&tokens != &parser_.Tokens()) {
        parser_.SetTokens(tokens);
    }
    const std::string& keyword = parser_.Token(0);
    for (const TCommand& command : CommandTable()) {
        // The match is exact and case sensitive; case only matters again for the hint in
        // WarnUnknownKeyword.
        if (keyword == command.word.keyword) {
            WarnTabInName(command.word.arguments);
            (this->*command.handler)();
            return;
        }
    }
    WarnUnknownKeyword(keyword);
}

void TScriptReader::Warn(int line, std::string message)
{
    warnings_.push_back(TScriptWarning{line, std::move(message)});
    // The warning is kept whether or not it is printed.
    if (EchoWarnings) {
        PrintScriptWarning(scriptName_, warnings_.back());
    }
}

void TScriptReader::WarnUnknownKeyword(const std::string& keyword)
{
    if (keyword.empty()) {
        return;  // an empty or comment-only line
    }
    std::vector<std::string_view> keywords;
    for (const TScriptKeyword& word : Keywords()) {
        keywords.emplace_back(word.keyword);
    }
    std::string upper = keyword;
    // Upper-cased only to find a hint: "load" is no keyword, but "LOAD" is, so the message tells
    // about upper case.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // A line of garbage can be megabytes long: quote its start only.
    constexpr size_t QuotedBytes = 40;
    // E.g. a 100-byte word is quoted as its first 40 bytes followed by "...".
    const std::string quoted = keyword.size() > QuotedBytes ? keyword.substr(0, QuotedBytes) + "..." : keyword;
    std::string message = "unknown keyword " + TabsShown(quoted) + ", the line is ignored";
    // A tab is tested first, because tab-parted words such as LOAD, a name and a number read as
    // one unknown word; it is remembered for the entries that then miss that effect.
    if (keyword.find('\t') != std::string::npos) {
        message += std::string("; ") + TabNote;
        NoteMisreadLoad();
    } else if (std::find(keywords.begin(), keywords.end(), upper) != keywords.end()) {
        message += " (keywords are upper case: " + upper + ")";
    } else if (const std::string nearest = NearestWord(upper, keywords); !nearest.empty()) {
        message += "; did you mean " + nearest + "?";
    }
    Warn(currentLine_, message);
}

void TScriptReader::WarnTabInName(TScriptArguments arguments)
{
    // Only effect names (token 1) and names that take the rest of the line are checked; other
    // argument kinds return at once.
    const bool effect = arguments == TScriptArguments::Effect;
    if (!effect && arguments != TScriptArguments::Name) {
        return;
    }
    const std::string name = effect ? parser_.Token(1) : parser_.RestOfLine(1);
    if (name.find('\t') != std::string::npos) {
        Warn(currentLine_, std::string(effect ? "the effect name \"" : "the name \"") + TabsShown(name) +
                               "\" holds a tab; " + TabNote);
    }
}

// A LOAD whose words are parted by tabs is one unknown word: remember which
// effect it meant, so that the entries left without it can say why.
void TScriptReader::NoteMisreadLoad()
{
    // Re-parsed with blanks in a separate parser so parser_ keeps the line as read, e.g. LOAD,
    // tab, name, tab, 3 becomes "LOAD name 3" and is filed under effect 3.
    std::string line = parser_.RestOfLine(0);
    std::replace(line.begin(), line.end(), '\t', ' ');
    TParser meant;
    meant.ParseLine(line);
    if (meant.Token(0) != "LOAD") {
        return;
    }
    try {
        // emplace keeps the first misread line noted for an effect number.
        misreadLoads_.emplace(meant.IntToken(2), TMisreadLoad{currentLine_, parser_.RestOfLine(0)});
    } catch (const EConvertError&) {
        // No effect number: no entry can be missing it.
    }
}

std::string TScriptReader::WhyNotLoaded(int32_t effect) const
{
    const auto misread = misreadLoads_.find(effect);
    // No note when nothing was misread for the number, or when the effect was loaded after all by
    // a correct line.
    if (misread == misreadLoads_.end() || script_.EffectAt(effect)) {
        return "";
    }
    return " (line " + std::to_string(misread->second.line) + " reads " + TabsShown(misread->second.text) +
           ", which is no command: " + TabNote + ")";
}

void TScriptReader::WarnUnreadParameter(const std::string& keyword)
{
    // Relies on the caller having checked that CurrentEffect holds an effect; an effect the
    // catalogue does not describe gets no warning.
    const std::string& name = script_.EffectNames[static_cast<size_t>(script_.CurrentEffect)];
    const TEffectDescription* description = FindEffectDescription(name);
    if (description && !FindParameter(*description, keyword)) {
        Warn(currentLine_, name + " (effect " + std::to_string(script_.CurrentEffect) + ") does not read " + keyword +
                               ": the line has no effect (quorvane --effect " + name + " lists what it reads)");
    }
}

// Run once the whole script is read: an entry may name an effect loaded
// further down, and TRACKER may come after the entries.
void TScriptReader::WarnTimelineGaps()
{
    // Bounded by both sizes because entries added by other means have no lines; an entry without
    // an EFFECT line is reported at its BAR line.
    for (size_t i = 0; i < script_.Bars.size() && i < barLines_.size(); ++i) {
        const TScriptBar& bar = script_.Bars[i];
        const TBarLines& lines = barLines_[i];
        if (!script_.EffectAt(bar.effect)) {
            Warn(lines.effect ? lines.effect : lines.bar, "BAR " + bar.name + " runs effect " +
                                                              std::to_string(bar.effect) + ", which is never loaded" +
                                                              WhyNotLoaded(bar.effect));
        }
    }
    // The stable sort puts the gap warnings, raised last, among the others by line, while warnings
    // of one line keep the order in which they were raised.
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const TScriptWarning& a, const TScriptWarning& b) { return a.line < b.line; });
}

void TScriptReader::RequireInit(const char* keyword) const
{
    // The host's own state decides, so a window opened by the host before the script also counts.
    if (!host_.Initialised()) {
        FatalScriptError(std::string(keyword) + " needs the window: put INIT before it");
    }
}

TSEffect& TScriptReader::CurrentEffectOrFail(const char* keyword)
{
    // No effect under CurrentEffect means no LOAD has put one there yet.
    TSEffect* effect = script_.EffectAt(script_.CurrentEffect);
    if (!effect) {
        FatalScriptError(std::string(keyword) + " sets a parameter, but no effect is loaded: put a LOAD before it");
    }
    return *effect;
}

TScriptBar& TScriptReader::LastBarOrFail(const char* keyword)
{
    if (script_.Bars.empty()) {
        FatalScriptError(std::string(keyword) + " addresses a timeline entry, but there is none: put a BAR before it");
    }
    return script_.Bars.back();
}

void TScriptReader::CmdRegister()
{
    // The name is token 1 and the value is the rest from token 2; the same name registered twice
    // gives two pairs, both kept.
    script_.MacroNames.push_back(parser_.Token(1));
    script_.MacroValues.push_back(parser_.RestOfLine(2));
}

void TScriptReader::CmdUnregister()
{
    const std::string text = parser_.RestOfLine(1);
    // Removal matches the value, not the name, and only the first pair with that value goes.
    for (size_t i = 0; i < script_.MacroValues.size(); ++i) {
        if (script_.MacroValues[i] == text) {
            script_.MacroNames.erase(script_.MacroNames.begin() + static_cast<std::ptrdiff_t>(i));
            script_.MacroValues.erase(script_.MacroValues.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void TScriptReader::CmdDrawLoading()
{
    (void)parser_.FloatArg(1);
    RequireInit("DRAWLOADING");
    host_.DrawLoading();
}

void TScriptReader::CmdClearColor()
{
    // The count includes the keyword, so four numbers make five tokens.
    if (parser_.Count() < 5) {
        FatalScriptError("CLEARCOLOR needs four numbers from 0 to 255 (red, green, blue, alpha)");
    }
    // Each 0 to 255 number is scaled to 0 to 1, e.g. 128 gives about 0.502.
    settings_.ClearColor.r = static_cast<float>(parser_.IntToken(1) / 255.0);
    settings_.ClearColor.g = static_cast<float>(parser_.IntToken(2) / 255.0);
    settings_.ClearColor.b = static_cast<float>(parser_.IntToken(3) / 255.0);
    settings_.ClearColor.a = static_cast<float>(parser_.IntToken(4) / 255.0);
}

void TScriptReader::CmdDataDir()
{
    const std::string dir = parser_.RestOfLine(1);
    // chdir moves the whole process, so every relative name read after this line resolves from the
    // new folder.
    if (::chdir(dir.c_str()) != 0) {
        FatalScriptError("DATADIR cannot change to " + dir + ": " + std::strerror(errno));
    }
}

int32_t TScriptReader::ResolutionArg(const char* keyword) const
{
    const int32_t value = parser_.IntArg(1);
    // E.g. RESOLUTIONX 0 and RESOLUTIONX 20000 both stop the script.
    if (value < 1 || value > MaxResolution) {
        FatalScriptError(std::string(keyword) + " " + std::to_string(value) + " is outside 1 to " +
                         std::to_string(MaxResolution) + " pixels");
    }
    return value;
}

void TScriptReader::CmdSpeed()
{
    const int32_t percent = parser_.IntToken(1);
    // At 0 or below the demo time would never reach the end.
    if (percent < 1 || percent > MaxSpeedPercent) {
        FatalScriptError("SPEED " + std::to_string(percent) + " is outside 1 to " + std::to_string(MaxSpeedPercent) +
                         " percent");
    }
    // E.g. SPEED 150 gives a speed of 1.5.
    settings_.Speed = static_cast<float>(percent / 100.0);
}

void TScriptReader::CmdTracker()
{
    // Each TRACKER line replaces the demotrack; with no file name the tracker holds no demotrack.
    auto tracker = std::make_unique<TDemoTracker>();
    const std::string& file = parser_.Token(1);
    if (!file.empty()) {
        tracker->LoadDemotrack(file);
        // The file was just read, so only a working folder removed since then
        // leaves no absolute name: the name as written still identifies it.
        std::error_code noFolder;
        const std::filesystem::path absolute = std::filesystem::absolute(file, noFolder);
        script_.TrackerFile = noFolder ? file : absolute.lexically_normal().string();
        // Track 0 says when the demo ends; an empty one never would.
        if (tracker->TrackCount() == 0 || tracker->RowCount(0) == 0) {
            FatalScriptError("TRACKER " + file + ": the demotrack has " + std::to_string(tracker->TrackCount()) +
                             " tracks of " + std::to_string(tracker->RowCount(0)) + " rows; it needs rows to play");
        }
    }
    script_.Tracker = std::move(tracker);
}

void TScriptReader::CmdBpm()
{
    // The number is converted before the TRACKER check, so a malformed number is reported first.
    const double bpm = parser_.FloatToken(1);
    if (!script_.Tracker) {
        FatalScriptError("BPM sets the tempo of the demotrack: put TRACKER before it");
    }
    // At 0 or below every time is row 0, and the demotrack never ends.
    if (!(bpm > 0.0 && bpm <= MaxBpm)) {
        FatalScriptError("BPM " + Quoted(bpm) + " is outside the tempi above 0 up to " + Quoted(MaxBpm) +
                         " beats a minute");
    }
    script_.Tracker->bpm = static_cast<float>(bpm);
}

void TScriptReader::CmdRowsPerBeat()
{
    const int32_t rows = parser_.IntToken(1);
    if (!script_.Tracker) {
        FatalScriptError("ROWSPERBEAT sets the rows of the demotrack: put TRACKER before it");
    }
    if (rows < 1 || rows > MaxRowsPerBeat) {
        FatalScriptError("ROWSPERBEAT " + std::to_string(rows) + " is outside 1 to " + std::to_string(MaxRowsPerBeat));
    }
    script_.Tracker->rowsPerBeat = static_cast<float>(rows);
}

void TScriptReader::CmdTracks()
{
    // The base is fixed to an absolute name now, e.g. TRACKS sync read in /work keeps /work/sync,
    // so a later DATADIR does not move the track files.
    const std::string base = parser_.RestOfLine(1);
    if (base.empty()) {
        FatalScriptError("TRACKS needs the start of the track files' names (TRACKS sync gives sync_NAME.track)");
    }
    // The files of tracks already read would lie elsewhere than their saves.
    if (script_.SyncTracks.Count() > 0) {
        FatalScriptError("TRACKS comes after @" + script_.SyncTracks.Track(0).Name() +
                         ": put it before the first parameter that follows a track");
    }
    std::error_code noFolder;
    const std::filesystem::path absolute = std::filesystem::absolute(base, noFolder);
    script_.TracksBase = noFolder ? base : absolute.lexically_normal().string();
}

int32_t TScriptReader::UseTrack(const std::string& name)
{
    // A track already in use is neither checked nor read again.
    const int32_t known = script_.SyncTracks.Find(name);
    if (known >= 0) {
        return known;
    }
    if (const std::string problem = TrackNameProblem(name); !problem.empty()) {
        FatalScriptError(problem);
    }
    // A relative base is made absolute at the first track, in the working folder of that moment;
    // if that fails, the base stays relative.
    if (!std::filesystem::path(script_.TracksBase).is_absolute()) {
        std::error_code noFolder;
        const std::filesystem::path absolute = std::filesystem::absolute(script_.TracksBase, noFolder);
        if (!noFolder) {
            script_.TracksBase = absolute.lexically_normal().string();
        }
    }
    const int32_t index = script_.SyncTracks.Add(name);
    const std::string path = script_.TrackFilePath(index);
    const std::optional<std::vector<std::byte>> bytes = ReadFileBytes(path);
    // The track is added even without its file, so its index is valid and it reads 0.
    if (!bytes) {
        Warn(currentLine_, "the track @" + name + " has no file " + path + " (" + UnreadableReason(path) +
                               "): it holds no keys and reads 0");
        return index;
    }
    script_.SyncTracks.Track(index).SetKeys(ReadTrackFile(*bytes, path));
    return index;
}

bool TScriptReader::BindKeyedParameter()
{
    const std::string& keyword = parser_.Token(0);
    const std::string& value = parser_.Token(1);
    // Only a value starting with '@' binds; false lets the caller read a plain number.
    if (value.empty() || value[0] != '@') {
        return false;
    }
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    const std::string& name = script_.EffectNames[static_cast<size_t>(script_.CurrentEffect)];
    const TEffectDescription* description = FindEffectDescription(name);
    const TParameterInfo* parameter = description ? FindParameter(*description, keyword) : nullptr;
    // An effect the catalogue does not describe is not checked here.
    if (parameter && !CanFollowTrack(*parameter)) {
        FatalScriptError(keyword + " " + value + ": " + name + " (effect " + std::to_string(script_.CurrentEffect) +
                         ") reads " + keyword + " once when it loads (" + parameter->meaning +
                         "), so it cannot follow a track; give it a number");
    }
    const TKeyedField field = *KeyedFieldOf(keyword);
    const int32_t track = UseTrack(value.substr(1));
    // Dropping the earlier binding first keeps one binding per effect and field, the last line's.
    Unbind(script_.KeyedParameters, script_.CurrentEffect, field);
    script_.KeyedParameters.push_back(TKeyedParameter{script_.CurrentEffect, field, track, currentLine_});
    // The value before the first frame, as at the start of the demotrack.
    SetKeyedField(effect, field, script_.SyncTracks.Track(track).ValueAt(0.0));
    return true;
}

void TScriptReader::UnbindParameter(const std::string& keyword)
{
    Unbind(script_.KeyedParameters, script_.CurrentEffect, *KeyedFieldOf(keyword));
}

void TScriptReader::CmdInit()
{
    // A second INIT does nothing, so window settings given after the first one have no effect.
    if (host_.Initialised()) {
        return;
    }
    TWindowRequest request;
    request.width = settings_.ResolutionX;
    request.height = settings_.ResolutionY;
    request.depth = settings_.ColorDepth;
    request.fullScreen = settings_.FullScreen;
    request.exclusive = settings_.Exclusive;
    // The window uses the settings read so far, which is why RESOLUTIONX and the like must come
    // before INIT.
    request.title = WindowTitle(settings_);
    request.loadingScreen = settings_.LoadingScreen;
    host_.Init(request);
}

void TScriptReader::CmdLoad()
{
    const std::string name = parser_.Token(1);
    const int32_t number = parser_.IntToken(2);
    if (number < 0 || number > MaxEffectNumber) {
        FatalScriptError("LOAD " + name + ": effect number " + std::to_string(number) + " is outside 0 to " +
                         std::to_string(MaxEffectNumber));
    }
    RequireInit("LOAD");
    // The effect is made before any table grows, so a failing LOAD leaves the tables as they were.
    std::unique_ptr<TSEffect> effect = host_.CreateEffect(name, parser_.Tokens(), script_.Effects);
    if (!effect) {
        FatalScriptError("No such effect in demo: " + name);
    }
    // The tables grow to number + 1 slots, e.g. LOAD into 5 with none loaded gives 6 slots, 0 to 4
    // empty.
    if (script_.Effects.size() < static_cast<size_t>(number) + 1) {
        script_.Effects.resize(static_cast<size_t>(number) + 1);
        script_.EffectNames.resize(static_cast<size_t>(number) + 1);
    }
    // Kept as long as Effects so every slot has a line to quote.
    effectLines_.resize(script_.Effects.size());
    const size_t slot = static_cast<size_t>(number);
    if (script_.Effects[slot]) {
        Warn(currentLine_, "LOAD " + name + " " + std::to_string(number) + " replaces effect " +
                               std::to_string(number) + " (" + script_.EffectNames[slot] + ", loaded at line " +
                               std::to_string(effectLines_[slot]) + ")");
    }
    effectLines_[slot] = currentLine_;
    // Bindings of the replaced effect would drive the new one, so they go with it.
    std::erase_if(script_.KeyedParameters, [number](const TKeyedParameter& b) { return b.effect == number; });
    script_.EffectNames[static_cast<size_t>(number)] = name;
    effect->Index = number;
    script_.Effects[static_cast<size_t>(number)] = std::move(effect);
    // The parameter lines that follow address this effect until the next LOAD.
    script_.CurrentEffect = number;
}

void TScriptReader::CmdFloatParam()
{
    const std::string& keyword = parser_.Token(0);
    if (BindKeyedParameter()) {
        return;
    }
    const float value = static_cast<float>(parser_.FloatToken(1));
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    // A plain number ends any earlier track binding of the field, which would otherwise overwrite
    // the number each frame.
    UnbindParameter(keyword);
    // Parallel arrays: the keyword picks the field of the same place; the table routes only these
    // nine words here.
    float TSEffect::*const fields[] = {&TSEffect::X, &TSEffect::Y,  &TSEffect::Z,  &TSEffect::H, &TSEffect::W,
                                       &TSEffect::D, &TSEffect::VX, &TSEffect::VY, &TSEffect::VZ};
    const char* const names[] = {"X", "Y", "Z", "H", "W", "D", "VX", "VY", "VZ"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (keyword == names[i]) {
            effect.*fields[i] = value;
        }
    }
}

void TScriptReader::CmdPercentParam()
{
    const std::string& keyword = parser_.Token(0);
    if (BindKeyedParameter()) {
        return;
    }
    // The script gives percent: 50 becomes 0.5.
    const float value = static_cast<float>(parser_.IntToken(1) / 100.0);
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    UnbindParameter(keyword);
    (keyword == "S" ? effect.S : effect.SS) = value;
}

void TScriptReader::CmdStringParam()
{
    const std::string& keyword = parser_.Token(0);
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    // Any keyword other than A or B writes C.
    std::string& field = keyword == "A" ? effect.A : keyword == "B" ? effect.B : effect.C;
    // The rest of the line, so a name may hold blanks.
    field = parser_.RestOfLine(1);
}

void TScriptReader::CmdPass()
{
    TSEffect& effect = CurrentEffectOrFail("PASS");
    const std::string file = parser_.RestOfLine(1);
    const int most = effect.MaxExtraPasses();
    // E.g. with a limit of 2, the third PASS fails because two are already held; a limit of 0
    // refuses the first.
    if (static_cast<int>(effect.Passes.size()) >= most) {
        const std::string& name = script_.EffectNames[static_cast<size_t>(script_.CurrentEffect)];
        FatalScriptError(
            "PASS " + file + ": " + name + " (effect " + std::to_string(script_.CurrentEffect) + ") " +
            (most == 0 ? std::string("takes no passes") : "takes at most " + std::to_string(most) + " PASS lines"));
    }
    effect.Passes.push_back(file);
}

void TScriptReader::CmdIntParam()
{
    const std::string& keyword = parser_.Token(0);
    if (BindKeyedParameter()) {
        return;
    }
    const int32_t value = parser_.IntToken(1);
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    UnbindParameter(keyword);
    // An empty answer means the effect takes the value; otherwise the answer completes the
    // sentence that starts with the field and the value.
    const std::string problem = effect.IntFieldProblem(keyword[0], value);
    if (!problem.empty()) {
        FatalScriptError(keyword + " " + std::to_string(value) + " " + problem + " (" +
                         script_.EffectNames[static_cast<size_t>(script_.CurrentEffect)] + ", effect " +
                         std::to_string(script_.CurrentEffect) + ")");
    }
    (keyword == "E" ? effect.E : keyword == "F" ? effect.F : effect.G) = value;
}

void TScriptReader::CmdLoadMusic()
{
    // Failing to open the music is no error: the demo still runs, on its timer.
    script_.MusicLoaded = host_.LoadMusic(parser_.Token(1));
    if (!script_.MusicLoaded) {
        Warn(currentLine_,
             "the music " + parser_.Token(1) + " did not open: the demo runs on its timer, without sound");
    }
}

void TScriptReader::CmdBar()
{
    TScriptBar bar;
    bar.name = parser_.RestOfLine(1);
    script_.Bars.push_back(std::move(bar));
    // Pads barLines_ so the new entry's lines sit at the same index as the entry.
    barLines_.resize(script_.Bars.size() - 1);  // entries added by other means have no lines
    barLines_.push_back(TBarLines{currentLine_, 0, {}});
}

int32_t TScriptReader::PositionArg(const char* keyword) const
{
    // Missing numbers count as 0: patterns of 64 rows, bars of 16, beats of 4.
    int64_t rows = 0;
    // Positions are patterns, bars, beats and rows: MOUNT 1 2 3 4 gives 64 + 32 + 12 + 4 = 112
    // rows, and MOUNT 2 alone gives 128.
    const int64_t weights[] = {64, 16, 4, 1};
    for (size_t k = 1; k <= 4; ++k) {
        const int32_t n = k < parser_.Count() ? parser_.IntToken(k) : 0;
        // Summed in 64 bits, where four 32-bit numbers times at most 64 cannot overflow, so the
        // range test below sees the true total.
        rows += weights[k - 1] * n;
    }
    // A row count that does not fit would wrap to some other row.
    if (rows < std::numeric_limits<int32_t>::min() || rows > std::numeric_limits<int32_t>::max()) {
        FatalScriptError(std::string(keyword) + " comes to " + std::to_string(rows) + " rows, outside " +
                         std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                         std::to_string(std::numeric_limits<int32_t>::max()));
    }
    return static_cast<int32_t>(rows);
}

void TScriptReader::CmdMount()
{
    const int32_t start = PositionArg("MOUNT");
    LastBarOrFail("MOUNT").start = start;
}

void TScriptReader::CmdLength()
{
    const int32_t length = PositionArg("LENGTH");
    LastBarOrFail("LENGTH").length = length;
}

void TScriptReader::CmdEffect()
{
    // The number is not looked up here: the effect may be loaded further down, and
    // WarnTimelineGaps checks it at the end.
    const int32_t number = parser_.IntToken(1);
    LastBarOrFail("EFFECT").effect = number;
    // Makes sure the entry has a lines record before its EFFECT line is stored.
    barLines_.resize(script_.Bars.size());
    barLines_.back().effect = currentLine_;
}

void TScriptReader::CmdInput()
{
    // All numbers are converted before the entry is asked for, so a malformed number is reported
    // before a missing BAR.
    const int32_t slot = parser_.IntToken(1);
    InputSlot binding;
    binding.track = parser_.IntToken(2);
    const int32_t value = parser_.IntToken(3);
    const double widthMs = parser_.FloatToken(4);
    binding.lookahead = static_cast<float>(parser_.FloatToken(5) / 1000.0);
    binding.active = true;
    TScriptBar& bar = LastBarOrFail("INPUT");
    if (slot < 0 || slot >= InputCount) {
        FatalScriptError("INPUT slot " + std::to_string(slot) + " is outside 0 to 19");
    }
    // 0 marks the rows without an event, and the stored byte cannot hold more.
    if (value < 1 || value > 255) {
        FatalScriptError("INPUT value " + std::to_string(value) + " is outside the event values 1 to 255");
    }
    // A width of 0 never fires (0/0), a negative one keeps the input fully on.
    if (!(widthMs > 0.0 && widthMs <= MaxInputWidthMs)) {
        FatalScriptError("INPUT width " + Quoted(widthMs) + " ms is outside the widths above 0 up to " +
                         Quoted(MaxInputWidthMs) + " ms");
    }
    binding.value = static_cast<uint8_t>(value);
    // Milliseconds to seconds, e.g. 250 gives 0.25.
    binding.width = static_cast<float>(widthMs / 1000.0);
    // With TRACKER already read, the track is checked now; otherwise CheckWholeScript checks it
    // later against the stored line.
    if (script_.Tracker) {
        CheckInputTrack(binding, currentLine_);
    }
    // A later INPUT for the same slot of the entry replaces the earlier binding.
    bar.inputs[static_cast<size_t>(slot)] = binding;
    barLines_.resize(script_.Bars.size());
    barLines_.back().inputs[static_cast<size_t>(slot)] = currentLine_;
}

void TScriptReader::CheckInputTrack(const InputSlot& slot, int line) const
{
    const int32_t tracks = script_.Tracker->TrackCount();
    if (slot.track < 0 || slot.track >= tracks) {
        // The line is passed in because CheckWholeScript runs after reading, when no line is
        // current.
        FatalScriptErrorAt(line, "INPUT track " + std::to_string(slot.track) + " is not in the demotrack, which has " +
                                     std::to_string(tracks) + " tracks");
    }
}

void TScriptReader::CheckWholeScript() const
{
    if (!script_.Tracker) {
        FatalScriptError("The demo has no demotrack: the script needs a TRACKER line");
    }
    // The negated test rejects zero, negative and NaN tempi alike.
    if (!(script_.Tracker->bpm > 0.0f)) {
        FatalScriptError("The demotrack has no tempo: put a BPM line after TRACKER");
    }
    for (size_t i = 0; i < script_.Bars.size(); ++i) {
        for (size_t k = 0; k < InputCount; ++k) {
            if (script_.Bars[i].inputs[k].active) {
                CheckInputTrack(script_.Bars[i].inputs[k], i < barLines_.size() ? barLines_[i].inputs[k] : 0);
            }
        }
    }
}

int TScriptReader::LoadLine(size_t effect) const
{
    // 0 for a slot no LOAD line filled.
    return effect < effectLines_.size() ? effectLines_[effect] : 0;
}
