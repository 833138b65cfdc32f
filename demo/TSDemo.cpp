#include "demo/TSDemo.h"

#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "core/Errors.h"
#include "core/FileBytes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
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
// An envelope's half-width, in milliseconds: an hour.
constexpr double MaxInputWidthMs = 3600000.0;

std::string Quoted(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Ends the demo with a script error reported at a line read earlier.
[[noreturn]] void FatalScriptErrorAt(int line, const std::string& description)
{
    ScriptError(description);
    EDemoAbort abort(description);
    abort.scriptLine = line;
    throw abort;
}

std::string BytesToText(const std::vector<std::byte>& bytes)
{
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
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}
}  // namespace

TSDemo::TSDemo(TDemoHost& host) : host_(host)
{
}

TSDemo::TSDemo(const std::string& scriptName, TDemoHost& host) : host_(host)
{
    ReadScript(scriptName);
    FinishStartUp();
}

void TSDemo::ReadScript(const std::string& fileName)
{
    scriptName_ = fileName;
    ExecuteScriptText(BytesToText(ReadFileBytesOrThrow(fileName)));
}

void TSDemo::ExecuteScriptText(const std::string& text)
{
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        currentLine_ = static_cast<int>(i + 1);
        try {
            parser_.ParseLine(ApplyMacros(lines[i], MacroNames, MacroValues));
            ExecuteLine(parser_.Tokens());
        } catch (EQuorvaneError& error) {
            if (error.scriptLine == 0) {
                error.scriptLine = currentLine_;
            }
            throw;
        }
    }
    currentLine_ = 0;
    WarnTimelineGaps();
}

const std::vector<TSDemo::Command>& TSDemo::CommandTable()
{
    static const std::vector<Command> table = {
        {"REGISTER", &TSDemo::CmdRegister},       {"UNREGISTER", &TSDemo::CmdUnregister},
        {"DEMO", &TSDemo::CmdDemo},               {"GROUP", &TSDemo::CmdGroup},
        {"PARTY", &TSDemo::CmdParty},             {"YEAR", &TSDemo::CmdYear},
        {"VERSION", &TSDemo::CmdVersion},         {"RESOLUTIONX", &TSDemo::CmdResolutionX},
        {"RESOLUTIONY", &TSDemo::CmdResolutionY}, {"COLORDEPTH", &TSDemo::CmdColorDepth},
        {"FULLSCREEN", &TSDemo::CmdFullScreen},   {"STARTTIME", &TSDemo::CmdStartTime},
        {"SHOWTIMER", &TSDemo::CmdShowTimer},     {"SPEED", &TSDemo::CmdSpeed},
        {"LOADINGSCREEN", &TSDemo::CmdLoadingScreen}, {"ENDTIME", &TSDemo::CmdEndTime},
        {"DRAWLOADING", &TSDemo::CmdDrawLoading}, {"CLEARCOLOR", &TSDemo::CmdClearColor},
        {"DATADIR", &TSDemo::CmdDataDir},         {"EXCLUSIVE", &TSDemo::CmdExclusive},
        {"TRACKER", &TSDemo::CmdTracker},         {"BPM", &TSDemo::CmdBpm},
        {"INIT", &TSDemo::CmdInit},               {"LOAD", &TSDemo::CmdLoad},
        {"X", &TSDemo::CmdFloatParam},            {"Y", &TSDemo::CmdFloatParam},
        {"Z", &TSDemo::CmdFloatParam},            {"H", &TSDemo::CmdFloatParam},
        {"W", &TSDemo::CmdFloatParam},            {"D", &TSDemo::CmdFloatParam},
        {"VX", &TSDemo::CmdFloatParam},           {"VY", &TSDemo::CmdFloatParam},
        {"VZ", &TSDemo::CmdFloatParam},           {"S", &TSDemo::CmdPercentParam},
        {"SS", &TSDemo::CmdPercentParam},         {"A", &TSDemo::CmdStringParam},
        {"B", &TSDemo::CmdStringParam},           {"C", &TSDemo::CmdStringParam},
        {"E", &TSDemo::CmdIntParam},              {"F", &TSDemo::CmdIntParam},
        {"G", &TSDemo::CmdIntParam},              {"LOADMUSIC", &TSDemo::CmdLoadMusic},
        {"BAR", &TSDemo::CmdBar},                 {"MOUNT", &TSDemo::CmdMount},
        {"LENGTH", &TSDemo::CmdLength},           {"EFFECT", &TSDemo::CmdEffect},
        {"INPUT", &TSDemo::CmdInput},
    };
    return table;
}

void TSDemo::ExecuteLine(const TSDemoCommand& tokens)
{
    if (&tokens != &parser_.Tokens()) {
        parser_.SetTokens(tokens);
    }
    const std::string& keyword = parser_.Token(0);
    for (const Command& command : CommandTable()) {
        if (keyword == command.keyword) {
            (this->*command.handler)();
            return;
        }
    }
    WarnUnknownKeyword(keyword);
}

void TSDemo::Warn(int line, std::string message)
{
    warnings_.push_back(TScriptWarning{line, std::move(message)});
    if (EchoWarnings) {
        PrintScriptWarning(scriptName_, warnings_.back());
    }
}

void TSDemo::WarnUnknownKeyword(const std::string& keyword)
{
    if (keyword.empty()) {
        return;  // an empty or comment-only line
    }
    std::vector<std::string_view> keywords;
    for (const Command& command : CommandTable()) {
        keywords.emplace_back(command.keyword);
    }
    std::string upper = keyword;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // A line of garbage can be megabytes long: quote its start only.
    constexpr size_t QuotedBytes = 40;
    const std::string quoted = keyword.size() > QuotedBytes ? keyword.substr(0, QuotedBytes) + "..." : keyword;
    std::string message = "unknown keyword " + quoted + ", the line is ignored";
    if (std::find(keywords.begin(), keywords.end(), upper) != keywords.end()) {
        message += " (keywords are upper case: " + upper + ")";
    } else if (const std::string nearest = NearestWord(upper, keywords); !nearest.empty()) {
        message += "; did you mean " + nearest + "?";
    }
    Warn(currentLine_, message);
}

void TSDemo::WarnUnreadParameter(const std::string& keyword)
{
    const std::string& name = EffectNames[static_cast<size_t>(CurrentEffect)];
    const TEffectDescription* description = FindEffectDescription(name);
    if (description && !FindParameter(*description, keyword)) {
        Warn(currentLine_, name + " (effect " + std::to_string(CurrentEffect) + ") does not read " + keyword +
                               ": the line has no effect (quorvane --effect " + name + " lists what it reads)");
    }
}

// Run once the whole script is read: an entry may name an effect loaded
// further down, and TRACKER may come after the entries.
void TSDemo::WarnTimelineGaps()
{
    for (size_t i = 0; i < Bars.size() && i < barLines_.size(); ++i) {
        const TScriptBar& bar = Bars[i];
        const TBarLines& lines = barLines_[i];
        if (!EffectAt(bar.effect)) {
            Warn(lines.effect ? lines.effect : lines.bar,
                 "BAR " + bar.name + " runs effect " + std::to_string(bar.effect) + ", which is never loaded");
        }
    }
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const TScriptWarning& a, const TScriptWarning& b) { return a.line < b.line; });
}

std::string TSDemo::WindowTitle() const
{
    return DemoName + " by " + GroupName + " :: " + PartyName + " " + Year + " :: " + Version +
           " :: Quorvane Zadiverevo " + "0.1";
}

void TSDemo::RequireInit(const char* keyword) const
{
    if (!host_.Initialised()) {
        FatalScriptError(std::string(keyword) + " needs the window: put INIT before it");
    }
}

TSEffect& TSDemo::CurrentEffectOrFail(const char* keyword)
{
    TSEffect* effect = EffectAt(CurrentEffect);
    if (!effect) {
        FatalScriptError(std::string(keyword) + " sets a parameter, but no effect is loaded: put a LOAD before it");
    }
    return *effect;
}

TScriptBar& TSDemo::LastBarOrFail(const char* keyword)
{
    if (Bars.empty()) {
        FatalScriptError(std::string(keyword) + " addresses a timeline entry, but there is none: put a BAR before it");
    }
    return Bars.back();
}

TSEffect* TSDemo::EffectAt(int32_t number) const
{
    if (number < 0 || static_cast<size_t>(number) >= Effects.size()) {
        return nullptr;
    }
    return Effects[static_cast<size_t>(number)].get();
}

void TSDemo::CmdRegister()
{
    MacroNames.push_back(parser_.Token(1));
    MacroValues.push_back(parser_.RestOfLine(2));
}

void TSDemo::CmdUnregister()
{
    const std::string text = parser_.RestOfLine(1);
    for (size_t i = 0; i < MacroValues.size(); ++i) {
        if (MacroValues[i] == text) {
            MacroNames.erase(MacroNames.begin() + static_cast<std::ptrdiff_t>(i));
            MacroValues.erase(MacroValues.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void TSDemo::CmdDrawLoading()
{
    (void)parser_.FloatArg(1);
    RequireInit("DRAWLOADING");
    host_.DrawLoading();
}

void TSDemo::CmdClearColor()
{
    if (parser_.Count() < 5) {
        FatalScriptError("CLEARCOLOR needs four numbers from 0 to 255 (red, green, blue, alpha)");
    }
    ClearColor.r = static_cast<float>(parser_.IntToken(1) / 255.0);
    ClearColor.g = static_cast<float>(parser_.IntToken(2) / 255.0);
    ClearColor.b = static_cast<float>(parser_.IntToken(3) / 255.0);
    ClearColor.a = static_cast<float>(parser_.IntToken(4) / 255.0);
}

void TSDemo::CmdDataDir()
{
    const std::string dir = parser_.RestOfLine(1);
    if (::chdir(dir.c_str()) != 0) {
        FatalScriptError("DATADIR cannot change to " + dir + ": " + std::strerror(errno));
    }
}

int32_t TSDemo::ResolutionArg(const char* keyword) const
{
    const int32_t value = parser_.IntArg(1);
    if (value < 1 || value > MaxResolution) {
        FatalScriptError(std::string(keyword) + " " + std::to_string(value) + " is outside 1 to " +
                         std::to_string(MaxResolution) + " pixels");
    }
    return value;
}

void TSDemo::CmdSpeed()
{
    const int32_t percent = parser_.IntToken(1);
    // At 0 or below the demo time would never reach the end.
    if (percent < 1 || percent > MaxSpeedPercent) {
        FatalScriptError("SPEED " + std::to_string(percent) + " is outside 1 to " + std::to_string(MaxSpeedPercent) +
                         " percent");
    }
    Speed = static_cast<float>(percent / 100.0);
}

void TSDemo::CmdTracker()
{
    auto tracker = std::make_unique<TDemoTracker>();
    const std::string& file = parser_.Token(1);
    if (!file.empty()) {
        tracker->LoadDemotrack(file);
        TrackerFile = std::filesystem::absolute(file).lexically_normal().string();
        // Track 0 says when the demo ends; an empty one never would.
        if (tracker->TrackCount() == 0 || tracker->RowCount(0) == 0) {
            FatalScriptError("TRACKER " + file + ": the demotrack has " + std::to_string(tracker->TrackCount()) +
                             " tracks of " + std::to_string(tracker->RowCount(0)) + " rows; it needs rows to play");
        }
    }
    Tracker = std::move(tracker);
}

void TSDemo::CmdBpm()
{
    const double bpm = parser_.FloatToken(1);
    if (!Tracker) {
        FatalScriptError("BPM sets the tempo of the demotrack: put TRACKER before it");
    }
    // At 0 or below every time is row 0, and the demotrack never ends.
    if (!(bpm > 0.0 && bpm <= MaxBpm)) {
        FatalScriptError("BPM " + Quoted(bpm) + " is outside the tempi above 0 up to " + Quoted(MaxBpm) +
                         " beats a minute");
    }
    Tracker->bpm = static_cast<float>(bpm);
}

void TSDemo::CmdInit()
{
    if (host_.Initialised()) {
        return;
    }
    TWindowRequest request;
    request.width = ResolutionX;
    request.height = ResolutionY;
    request.depth = ColorDepth;
    request.fullScreen = FullScreen;
    request.exclusive = Exclusive;
    request.title = WindowTitle();
    request.loadingScreen = LoadingScreen;
    host_.Init(request);
}

void TSDemo::CmdLoad()
{
    const std::string name = parser_.Token(1);
    const int32_t number = parser_.IntToken(2);
    if (number < 0 || number > MaxEffectNumber) {
        FatalScriptError("LOAD " + name + ": effect number " + std::to_string(number) + " is outside 0 to " +
                         std::to_string(MaxEffectNumber));
    }
    RequireInit("LOAD");
    std::unique_ptr<TSEffect> effect = host_.CreateEffect(name, parser_.Tokens(), Effects);
    if (!effect) {
        FatalScriptError("No such effect in demo: " + name);
    }
    if (Effects.size() < static_cast<size_t>(number) + 1) {
        Effects.resize(static_cast<size_t>(number) + 1);
        EffectNames.resize(static_cast<size_t>(number) + 1);
    }
    effectLines_.resize(Effects.size());
    const size_t slot = static_cast<size_t>(number);
    if (Effects[slot]) {
        Warn(currentLine_, "LOAD " + name + " " + std::to_string(number) + " replaces effect " +
                               std::to_string(number) + " (" + EffectNames[slot] + ", loaded at line " +
                               std::to_string(effectLines_[slot]) + ")");
    }
    effectLines_[slot] = currentLine_;
    EffectNames[static_cast<size_t>(number)] = name;
    effect->Index = number;
    Effects[static_cast<size_t>(number)] = std::move(effect);
    CurrentEffect = number;
}

void TSDemo::CmdFloatParam()
{
    const std::string& keyword = parser_.Token(0);
    const float value = static_cast<float>(parser_.FloatToken(1));
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    float TSEffect::*const fields[] = {&TSEffect::X,  &TSEffect::Y,  &TSEffect::Z,  &TSEffect::H, &TSEffect::W,
                                       &TSEffect::D,  &TSEffect::VX, &TSEffect::VY, &TSEffect::VZ};
    const char* const names[] = {"X", "Y", "Z", "H", "W", "D", "VX", "VY", "VZ"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (keyword == names[i]) {
            effect.*fields[i] = value;
        }
    }
}

void TSDemo::CmdPercentParam()
{
    const std::string& keyword = parser_.Token(0);
    const float value = static_cast<float>(parser_.IntToken(1) / 100.0);
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    (keyword == "S" ? effect.S : effect.SS) = value;
}

void TSDemo::CmdStringParam()
{
    const std::string& keyword = parser_.Token(0);
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    std::string& field = keyword == "A" ? effect.A : keyword == "B" ? effect.B : effect.C;
    field = parser_.RestOfLine(1);
}

void TSDemo::CmdIntParam()
{
    const std::string& keyword = parser_.Token(0);
    const int32_t value = parser_.IntToken(1);
    TSEffect& effect = CurrentEffectOrFail(keyword.c_str());
    WarnUnreadParameter(keyword);
    const std::string problem = effect.IntFieldProblem(keyword[0], value);
    if (!problem.empty()) {
        FatalScriptError(keyword + " " + std::to_string(value) + " " + problem + " (" +
                         EffectNames[static_cast<size_t>(CurrentEffect)] + ", effect " +
                         std::to_string(CurrentEffect) + ")");
    }
    (keyword == "E" ? effect.E : keyword == "F" ? effect.F : effect.G) = value;
}

void TSDemo::CmdLoadMusic()
{
    MusicLoaded = host_.LoadMusic(parser_.Token(1));
    if (!MusicLoaded) {
        Warn(currentLine_, "the music " + parser_.Token(1) + " did not open: the demo runs on its timer, without sound");
    }
}

void TSDemo::CmdBar()
{
    TScriptBar bar;
    bar.name = parser_.RestOfLine(1);
    Bars.push_back(std::move(bar));
    barLines_.resize(Bars.size() - 1);  // entries added by other means have no lines
    barLines_.push_back(TBarLines{currentLine_, 0, {}});
}

int32_t TSDemo::PositionArg(const char* keyword) const
{
    // Missing numbers count as 0: patterns of 64 rows, bars of 16, beats of 4.
    int64_t rows = 0;
    const int64_t weights[] = {64, 16, 4, 1};
    for (size_t k = 1; k <= 4; ++k) {
        const int32_t n = k < parser_.Count() ? parser_.IntToken(k) : 0;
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

void TSDemo::CmdMount()
{
    const int32_t start = PositionArg("MOUNT");
    LastBarOrFail("MOUNT").start = start;
}

void TSDemo::CmdLength()
{
    const int32_t length = PositionArg("LENGTH");
    LastBarOrFail("LENGTH").length = length;
}

void TSDemo::CmdEffect()
{
    const int32_t number = parser_.IntToken(1);
    LastBarOrFail("EFFECT").effect = number;
    barLines_.resize(Bars.size());
    barLines_.back().effect = currentLine_;
}

void TSDemo::CmdInput()
{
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
    binding.width = static_cast<float>(widthMs / 1000.0);
    if (Tracker) {
        CheckInputTrack(binding, currentLine_);
    }
    bar.inputs[static_cast<size_t>(slot)] = binding;
    barLines_.resize(Bars.size());
    barLines_.back().inputs[static_cast<size_t>(slot)] = currentLine_;
}

void TSDemo::CheckInputTrack(const InputSlot& slot, int line) const
{
    const int32_t tracks = Tracker->TrackCount();
    if (slot.track < 0 || slot.track >= tracks) {
        FatalScriptErrorAt(line, "INPUT track " + std::to_string(slot.track) +
                                     " is not in the demotrack, which has " + std::to_string(tracks) + " tracks");
    }
}

void TSDemo::FinishStartUp()
{
    if (!Tracker) {
        FatalScriptError("The demo has no demotrack: the script needs a TRACKER line");
    }
    if (!(Tracker->bpm > 0.0f)) {
        FatalScriptError("The demotrack has no tempo: put a BPM line after TRACKER");
    }
    // TRACKER may follow the entries, or replace the demotrack an INPUT was
    // checked on.
    for (size_t i = 0; i < Bars.size(); ++i) {
        for (size_t k = 0; k < InputCount; ++k) {
            if (Bars[i].inputs[k].active) {
                CheckInputTrack(Bars[i].inputs[k], i < barLines_.size() ? barLines_[i].inputs[k] : 0);
            }
        }
    }
    QuitRequested = false;
    for (size_t i = 0; i < Effects.size(); ++i) {
        if (Effects[i]) {
            // What an effect loads, and what goes wrong, belongs to its LOAD line.
            currentLine_ = i < effectLines_.size() ? effectLines_[i] : 0;
            try {
                Effects[i]->Load();
            } catch (EQuorvaneError& error) {
                if (error.scriptLine == 0) {
                    error.scriptLine = currentLine_;
                }
                currentLine_ = 0;
                throw;
            }
        }
    }
    currentLine_ = 0;
    host_.StartUp(MusicLoaded, StartTime, Speed, ExpectedEnd());
}

float TSDemo::ExpectedEnd() const
{
    float end = EndTime > 0.0f ? EndTime : -1.0f;
    if (Tracker && Tracker->TrackCount() > 0 && Tracker->bpm > 0.0f) {
        // The first row past track 0 ends the demo.
        const float trackEnd = Tracker->TimeOfRow(Tracker->RowCount(0) + 1);
        end = end < 0.0f ? trackEnd : std::min(end, trackEnd);
    }
    return end;
}

void TSDemo::Run()
{
    for (;;) {
        while (!host_.EscapeDown() && !QuitRequested && !host_.Exhausted()) {
            Frame();
        }
        // At the end of the demo, or of an offline run's frames, the host
        // may start again.
        if (!(EndReached || host_.Exhausted()) || DemoEndedWithError() || host_.EscapeDown() ||
            host_.CloseRequested() || !host_.Rewind()) {
            return;
        }
        EndReached = false;
        QuitRequested = false;
    }
}

void TSDemo::Frame()
{
    host_.ClearFrame(ClearColor);
    DemoTime = host_.Elapsed() * Speed + StartTime;
    if (MusicLoaded) {
        DemoTime = host_.MusicPosition();
        host_.UpdateSpectrum();
    }
    if (EndTime > 0.0f && DemoTime > EndTime) {
        EndReached = true;
        QuitRequested = true;
    }
    FrameTime = host_.FrameDelta();
    host_.PollKeyboard();
    const int32_t row = Tracker->RowAt(DemoTime);
    for (size_t i = 0; i < Bars.size(); ++i) {
        TScriptBar& bar = Bars[i];
        if (bar.start <= row && int64_t{row} < int64_t{bar.start} + bar.length) {
            host_.EntryStarting(i);
            RunEntry(bar, row);
            host_.EntryRan(i);
        }
    }
    if (ShowTimer) {
        host_.DrawTimerOverlay(DemoTime, row);
    }
    host_.Present();
    if (host_.CloseRequested()) {
        QuitRequested = true;
    }
    if (Tracker->TrackCount() > 0 && Tracker->RowAt(DemoTime) > Tracker->RowCount(0)) {
        EndReached = true;
        QuitRequested = true;
    }
}

void TSDemo::RunEntry(TScriptBar& bar, int32_t row)
{
    ::BarTime = DemoTime - Tracker->TimeOfRow(bar.start);
    ::FrameTime = FrameTime;
    ::DemoTime = DemoTime;
    TSEffect* effect = EffectAt(bar.effect);
    if (!effect) {
        if (!bar.reportedMissing) {
            bar.reportedMissing = true;
            ScriptError("Effect not installed: " + std::to_string(bar.effect));
        }
        return;
    }
    const float entryStart = Tracker->TimeOfRow(bar.start);
    for (int j = 0; j < TriggerCount; ++j) {
        TTriggerChannel& trigger = effect->Triggers[static_cast<size_t>(j)];
        const bool eventNow = Tracker->ByteAt(j, row) != 0;
        if (eventNow && !trigger.on) {
            trigger.on = true;
            trigger.taken = false;
        } else if (!eventNow && trigger.on) {
            trigger.on = false;
            trigger.taken = false;
        }
    }
    CountEdges(bar, row);
    for (int j = 0; j < TriggerCount; ++j) {
        TTriggerChannel& trigger = effect->Triggers[static_cast<size_t>(j)];
        const auto k = static_cast<size_t>(j);
        trigger.edges = bar.edgeTally.count[k];
        trigger.lastEdgeSeconds =
            trigger.edges > 0 ? Tracker->TimeOfRow(bar.edgeTally.lastRow[k]) - entryStart : 0.0f;
    }
    effect->SecondsShownBefore = SecondsShownBefore(bar);
    // Held inputs hold the peaks of the entry so far, whether or not a frame
    // fell on them: a run started inside the entry, or one whose frames
    // straddle a peak, holds what any other run holds.
    TInputArray peaks{};
    TInputArray values{};
    for (int k = 0; k < InputCount; ++k) {
        const InputSlot& slot = bar.inputs[static_cast<size_t>(k)];
        if (slot.active) {
            peaks[static_cast<size_t>(k)] = bar.peakTallies[static_cast<size_t>(k)].PeakTo(
                *Tracker, slot.track, slot.value, entryStart, DemoTime, slot.lookahead, slot.width);
            values[static_cast<size_t>(k)] =
                Tracker->Envelope(slot.track, slot.value, DemoTime, slot.lookahead, slot.width);
        }
    }
    effect->SetInputs(peaks);
    effect->SetInputs(values);
    effect->Render(values);
}

void TSDemo::CountEdges(TScriptBar& bar, int32_t row) const
{
    TScriptBar::TEdgeTally& tally = bar.edgeTally;
    if (tally.start != bar.start || tally.demotrack != Tracker->Revision() || row < tally.row) {
        tally = {};
        tally.start = bar.start;
        tally.row = int64_t{bar.start} - 1;
        tally.demotrack = Tracker->Revision();
    }
    if (row <= tally.row) {
        return;
    }
    for (int j = 0; j < TriggerCount; ++j) {
        const auto k = static_cast<size_t>(j);
        const auto first = static_cast<int32_t>(tally.row + 1);  // at least the entry's first row
        const TDemoTracker::TEdges more = Tracker->RisingEdges(j, first, row, tally.on[k]);
        tally.count[k] += more.count;
        if (more.count > 0) {
            tally.lastRow[k] = more.lastRow;
        }
        tally.on[k] = Tracker->ByteAt(j, row) != 0;
    }
    tally.row = row;
}

float TSDemo::SecondsShownBefore(const TScriptBar& bar) const
{
    double seconds = 0.0;
    for (const TScriptBar& other : Bars) {
        if (&other == &bar || other.effect != bar.effect || other.start >= bar.start) {
            continue;
        }
        const int64_t end = std::min(int64_t{other.start} + other.length, int64_t{bar.start});
        seconds += Tracker->TimeOfRow(static_cast<int32_t>(end)) - Tracker->TimeOfRow(other.start);
    }
    return static_cast<float>(seconds);
}
