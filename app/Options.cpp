/*
 * Turns argv into a TOptions by declaring every option with CLI11 and letting each declaration's
 * callback fill the options the moment its argument is read. Switch and Value wrap each callback
 * so that it does nothing once options_.error holds a problem. NoProblemSoFar turns an argument
 * that CLI11 set aside into that problem in its turn, so the first problem on the line is the one
 * kept. After CLI11 has read the whole line, Parse turns its exceptions into problems, checks the
 * options against each other with CombinationProblem and forces headless for offline runs.
 * ParseOptions and UsageText each build a fresh TCommandLine, so no state passes from one call to
 * the next.
 */
#include "app/Options.h"

#include "capture/FrameEncoder.h"
#include "edit/TRocketClient.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {
using TTakeSwitch = std::function<void(TOptions&)>;
// Takes a value into the options: the problem with it, or "".
using TTakeValue = std::function<std::string(const std::string&, TOptions&)>;

// True only when strtod consumed the whole text: "12abc" stops at 'a' and is refused. The empty
// check is needed because strtod on "" leaves end at the terminator, which would otherwise pass as
// 0. value is written even when the result is false.
bool ParseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Largest accepted width or height of --size, in pixels; the error message quotes it too.
constexpr int LargestSide = 16384;

// A side of --size is whole pixels, as --fps takes whole frames: 64.9 is
// refused rather than cut to 64.
[[nodiscard]] bool IsSide(double number)
{
    // A NaN fails every comparison here and is refused; 1 and 16384 pass, 0 and 16385 do not.
    return number == std::floor(number) && number >= 1.0 && number <= LargestSide;
}

// The script's DATADIR moves the working directory before the first frame:
// a path goes where the user meant when starting. Without a working folder
// a relative path means nothing, and saying so beats an escaped exception.
[[nodiscard]] std::string TakeAbsolute(const std::string& name, const std::string& value, std::string& into)
{
    // The error_code overload keeps std::filesystem from throwing; into is written only on
    // success, so after a problem it keeps its earlier value.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(value, error);
    if (error == std::errc::no_such_file_or_directory) {
        return "the working folder no longer exists: give " + name + " a path from / or start in another folder";
    }
    if (error) {
        return "cannot tell the working folder for " + name + " " + value + ": " + error.message();
    }
    into = absolute.string();
    return {};
}

[[nodiscard]] std::string TakeCapture(const std::string& value, TOptions& options)
{
    // An empty value is refused in this option's own words before any path work is tried.
    if (value.empty()) {
        return "--capture wants a folder or a video file name, not an empty one";
    }
    if (std::string problem = TakeAbsolute("--capture", value, options.run.capturePath); !problem.empty()) {
        return problem;
    }
    // The path problem is judged on the value as typed, while capturePath already holds its
    // absolute form; an empty result lets the option stand.
    return TFrameEncoder::PathProblem(value);
}

[[nodiscard]] std::string TakePreset(const std::string& value, TOptions& options)
{
    // Stored even when refused: the returned problem, not the field, tells the caller whether the
    // name can be used.
    options.run.preset = value;
    if (!TFrameEncoder::IsPreset(value)) {
        return "--preset wants one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, "
               "not " +
               value;
    }
    return {};
}

[[nodiscard]] std::string TakeBenchmarkPlot(const std::string& value, TOptions& options)
{
    // Set before the empty check, because this option means --benchmark whatever its file name
    // turns out to be.
    options.run.benchmark = true;
    if (value.empty()) {
        return "--benchmark-plot wants a file name, not an empty one";
    }
    return TakeAbsolute("--benchmark-plot", value, options.run.benchmarkPlot);
}

[[nodiscard]] std::string TakeSize(const std::string& value, TOptions& options)
{
    // Splits at the first 'x': "1920x1080" gives 1920 and 1080; "x1080" or "1920x" leaves one side
    // empty, which ParseNumber refuses, and "1920" has no 'x' at all.
    const size_t x = value.find('x');
    double width = 0;
    double height = 0;
    if (x == std::string::npos || !ParseNumber(value.substr(0, x), width) ||
        !ParseNumber(value.substr(x + 1), height)) {
        return "--size wants WIDTHxHEIGHT, not " + value;
    }
    if (!IsSide(width) || !IsSide(height)) {
        return "--size wants whole numbers of pixels from 1 to " + std::to_string(LargestSide) + " on each side, not " +
               value;
    }
    // IsSide has already shown that both sides are whole and within 1..LargestSide, so the casts
    // lose nothing.
    options.run.width = static_cast<int>(width);
    options.run.height = static_cast<int>(height);
    return {};
}

// 29.97 is not 29: a fraction is refused rather than cut.
[[nodiscard]] std::string TakeWholeNumber(const std::string& name, const std::string& value, int highest, int& into)
{
    double number = 0;
    if (!ParseNumber(value, number)) {
        return name + " wants a number, not " + value;
    }
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well; for --fps, "0" and "1001" fall outside the range.
    if (!(number >= 1.0 && number <= highest) || number != std::floor(number)) {
        return name + " wants a whole number from 1 to " + std::to_string(highest) + ", not " + value;
    }
    into = static_cast<int>(number);
    return {};
}

[[nodiscard]] std::string TakeSeconds(const std::string& name, const std::string& value, std::optional<float>& into)
{
    double number = 0;
    if (!ParseNumber(value, number)) {
        return name + " wants a number, not " + value;
    }
    // strtod also reads "inf" and "nan", so only finite values are kept. Negative seconds pass
    // here, and so does either order of --from and --to; that order is checked in
    // CombinationProblem.
    if (!std::isfinite(number)) {
        return name + " wants a number of seconds, not " + value;
    }
    into = static_cast<float>(number);
    return {};
}

// CLI11 runs out of arguments only after the last one: that option has no
// value. "--fps=" names it as well as "--fps".
[[nodiscard]] std::string WantsValue(const std::string& lastArgument)
{
    // Keeps everything before the first '=': "--fps=" and "--fps" both give "--fps"; with no '=',
    // find returns npos and the whole argument is kept.
    const std::string name = lastArgument.substr(0, lastArgument.find('='));
    if (name == "--effect") {
        return name + " wants an effect name (quorvane --effects lists them)";
    }
    if (name == "--new") {
        return name + " wants the folder to make";
    }
    return name + " wants a value";
}

// An argument that no declaration takes: an option we do not have, or a
// second script ("-" alone is a script, standard input's usual name).
[[nodiscard]] std::string UnplacedProblem(const std::string& argument)
{
    // "-x" and "--nosuch" are reported as options, while "-" alone and "b.qvn" fall through as a
    // second script.
    if (argument.size() > 1 && argument[0] == '-') {
        return "unknown option " + argument;
    }
    return "more than one script: " + argument;
}

// Checks options that are each acceptable alone but not together. The rules are tried in this
// order and the first that matches is returned, so reordering them changes which message a line
// with several clashes gets; "" means every rule passed.
[[nodiscard]] std::string CombinationProblem(const TOptions& options)
{
    const TRunOptions& run = options.run;
    const bool edit = options.edit;
    if (run.benchmarkPasses > 1 && !run.capturePath.empty()) {
        return "--benchmark-passes measures; it does not capture";
    }
    if (run.fullScreen && (run.Offline() || edit)) {
        // fullScreen holds whichever of --window and --fullscreen came last, and the message names
        // that one.
        return std::string(*run.fullScreen ? "--fullscreen" : "--window") +
               " chooses the screen of a real-time run: not with --capture, --benchmark or --edit";
    }
    if (run.loop && run.Offline()) {
        return "--loop plays in real time, not with --capture or --benchmark";
    }
    if (options.listFiles && (edit || run.loop || run.Offline())) {
        return "--list-files reads the script without playing it: not with --capture, --benchmark, --loop or --edit";
    }
    if (!options.syncTarget.empty() && !edit) {
        return "--sync connects edit mode to a Rocket editor: give --edit too";
    }
    if (edit && (run.loop || run.Offline())) {
        return "--edit plays in real time, not with --capture, --benchmark or --loop";
    }
    // Only the offline clock steps frames and picks the span; a real-time run
    // plays at the display's pace from the script's STARTTIME.
    if (!run.Offline() && !options.offlineOption.empty()) {
        return options.offlineOption + " applies to --capture and --benchmark runs only";
    }
    // Applies only when both are given; equal values pass.
    if (run.from && run.to && *run.from > *run.to) {
        return "--from lies after --to: there is nothing to render";
    }
    // A positive width comes only from an accepted --size, and the encoder then judges whether
    // that size can be captured.
    if (!run.capturePath.empty() && run.width > 0) {
        return TFrameEncoder::SizeProblem(run.width, run.height);
    }
    return {};
}

// The usage line first, then what the program does, then the options; the
// script is explained in the description rather than in a list of its own.
class THelpFormatter : public CLI::Formatter {
public:
    // Joins only the usage line, the description and the option groups, in that order.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        return make_usage(app, name) + make_description(app) + make_groups(app, mode);
    }
};

// The options as CLI11 declarations, each taken the moment it is read, so
// that the first problem on the line is the one reported and --help after a
// problem does not hide it.
class TCommandLine {
public:
    TCommandLine();

    [[nodiscard]] TOptions Parse(int argc, const char* const* argv);
    // Built from the same declarations that Parse reads, and usable without any parse.
    [[nodiscard]] std::string Help() const { return app_.help(); }

private:
    void DeclareRunOptions();
    void DeclareOtherOptions();
    void Switch(const std::string& name, const std::string& text, TTakeSwitch take);
    void Value(const std::string& name, const std::string& valueName, const std::string& text, TTakeValue take);
    [[nodiscard]] bool NoProblemSoFar();
    // CLI11 gives an option the next argument whatever it is: "--capture
    // --headless" would capture into a folder named --headless.
    [[nodiscard]] bool IsOptionName(const std::string& value) const;

    // The description also explains SCRIPT in the help, and "quorvane" is the program name shown
    // in the usage line.
    CLI::App app_{"Plays the demo script SCRIPT (default: velmorak.qvn in the working directory).", "quorvane"};
    // Filled by the callbacks while app_.parse runs and returned by Parse, so each TCommandLine
    // serves a single parse.
    TOptions options_;
};

TCommandLine::TCommandLine()
{
    app_.formatter(std::make_shared<THelpFormatter>());
    app_.get_formatter()->label("Usage", "usage");
    // Width of the option-name column in the help text.
    app_.get_formatter()->column_width(22);
    // Our own -h, taken in its turn like the rest.
    app_.set_help_flag();
    // Unknown options and a second script are reported in our words.
    app_.allow_extras();
    // The only positional: the first non-option argument replaces the default script. A second one
    // is left in remaining() for NoProblemSoFar.
    app_.add_option("SCRIPT", options_.script);
    DeclareRunOptions();
    DeclareOtherOptions();
}

void TCommandLine::DeclareRunOptions()
{
    Switch("--headless", "no visible window and no sound device; message boxes\ngo to standard error",
           [](TOptions& options) { options.headless = true; });
    Value("--capture", "PATH",
          "render every frame offline (implies --headless): PNG\nfiles PATH/frame-000000.png... when PATH is a "
          "folder,\na video with the music when PATH ends in .mp4, .mkv\nor .webm",
          TakeCapture);
    Value("--fps", "N", "frames per second of an offline run (default 30)",
          [](const std::string& value, TOptions& options) {
              // Capped at 1000 frames a second.
              return TakeWholeNumber("--fps", value, 1000, options.run.fps);
          });
    Value("--from", "S", "demo second an offline run starts at (default: the\nscript's STARTTIME)",
          [](const std::string& value, TOptions& options) { return TakeSeconds("--from", value, options.run.from); });
    Value("--to", "S", "last demo second an offline run renders",
          [](const std::string& value, TOptions& options) { return TakeSeconds("--to", value, options.run.to); });
    Value("--size", "WxH",
          "picture size of an offline run (default: the script's);\nthe script's layout is scaled into it, letterboxed",
          TakeSize);
    Value("--preset", "NAME", "x264 preset of an .mp4 or .mkv capture (default\nultrafast); ultrafast ... veryslow",
          TakePreset);
    Switch("--benchmark",
           "render offline as fast as possible and print, for each\ntimeline entry, frames, mean and 95th-percentile "
           "frame\ntime (implies --headless)",
           [](TOptions& options) { options.run.benchmark = true; });
    Value("--benchmark-plot", "FILE",
          "--benchmark, and an SVG plot of the frame times\nover demo time with the entries as bands, to FILE",
          TakeBenchmarkPlot);
    Value("--benchmark-passes", "N",
          "--benchmark, rendering the frames N times and\nkeeping each frame's and entry's fastest time: figures\nthat "
          "other work on the machine disturbs less",
          [](const std::string& value, TOptions& options) {
              options.run.benchmark = true;
              // Implies --benchmark; the flag is set even when the count is refused. At most 100
              // passes are accepted.
              return TakeWholeNumber("--benchmark-passes", value, 100, options.run.benchmarkPasses);
          });
    Value(
        "--benchmark-windows", "SECONDS",
        "--benchmark, and after the table the mean and 95th\npercentile of the whole frames in every SECONDS of\ndemo "
        "time, and the worst such window",
        [](const std::string& value, TOptions& options) {
            options.run.benchmark = true;
            // Window length in whole seconds of demo time, from 1 to 3600.
            return TakeWholeNumber("--benchmark-windows", value, 3600, options.run.benchmarkWindow);
        });
    Switch("--plain-drawing",
           "draw without the shortcuts that keep the picture\n(culling, sprite trimming, base-level sampling,\ncopied "
           "patterns, nearest first, 1D ramps, empty\nfills): to compare captures",
           [](TOptions& options) { options.plainDrawing = true; });
    // --window and --fullscreen share one optional: the later one on the line wins, and leaving it
    // unset keeps the script's FULLSCREEN in charge.
    Switch("--window", "play in a window whatever the script's FULLSCREEN says",
           [](TOptions& options) { options.run.fullScreen = false; });
    Switch("--fullscreen",
           "play full screen at the desktop's mode, the picture\nletterboxed, whatever the script's FULLSCREEN says",
           [](TOptions& options) { options.run.fullScreen = true; });
    Switch("--loop",
           "play the demo again from its start each time it ends,\nuntil Escape or the window closes (real time only)",
           [](TOptions& options) { options.run.loop = true; });
}

void TCommandLine::DeclareOtherOptions()
{
    // --effects, --effect and --effects-markdown all write reference, so the last of them on the
    // line is the one kept.
    Switch("--effects", "list the effects a script can LOAD", [](TOptions& options) { options.reference = "list"; });
    Value("--effect", "NAME", "the parameters, inputs and files of one effect",
          [](const std::string& value, TOptions& options) {
              options.reference = "one";
              options.effectName = value;
              return std::string();
          });
    Switch("--effects-markdown", "the whole effect reference as Markdown (docs/effects.md)",
           [](TOptions& options) { options.reference = "markdown"; });
    Value("--new", "DIR", "write a small starter demo into the new folder DIR",
          [](const std::string& value, TOptions& options) {
              options.newProject = value;  // an empty name is refused where the folder is made
              return std::string();
          });
    Switch("--edit",
           "live editing: a transport on the keyboard (Space,\narrows, Page Up/Down, Home, [ ] \\, - =), and every\n"
           "file the demo reads is watched and reloaded when\nsaved; errors are shown and the last good demo plays "
           "on;\ntimeline, demotrack and script panels over the picture\n(Tab hides them; Ctrl+S saves the demotrack)",
           [](TOptions& options) { options.edit = true; });
    Switch("--list-files",
           "print the files the script reads, one a line: the\nscript line that reads it (0 for the script), a tab,\n"
           "the absolute path; a missing file stops it with its\nline. Opens no window",
           [](TOptions& options) { options.listFiles = true; });
    Value("--sync", "HOST[:PORT]",
          "with --edit: keys come from a GNU Rocket editor at\nHOST (port 1338 by default), which seeks, pauses "
          "and\nsaves "
          "the track files",
          [](const std::string& value, TOptions& options) {
              std::string host;
              uint16_t port = 0;
              std::string error;
              // ParseTarget is used here only to check HOST[:PORT]: host and port are discarded,
              // its error text becomes the option's problem, and the text as given is stored for
              // edit mode.
              if (!TRocketClient::ParseTarget(value, host, port, error)) {
                  return error;
              }
              options.syncTarget = value;
              return std::string();
          });
    // Declared as an ordinary switch, so a --help that follows a problem sets nothing and the
    // problem is reported instead.
    Switch("-h,--help", "print this text", [](TOptions& options) { options.help = true; });
}

void TCommandLine::Switch(const std::string& name, const std::string& text, TTakeSwitch take)
{
    // trigger_on_parse runs the callback as soon as CLI11 reads the flag rather than after the
    // whole line, so switches and problems are seen in line order.
    app_.add_flag_callback(
            name,
            [this, take] {
                if (NoProblemSoFar()) {
                    take(options_);
                }
            },
            text)
        ->trigger_on_parse();
}

void TCommandLine::Value(const std::string& name, const std::string& valueName, const std::string& text,
                         TTakeValue take)
{
    // These four shape only offline runs. The first of them given is remembered for
    // CombinationProblem's message, even when its value was refused or an earlier problem exists.
    const bool offlineOnly = name == "--fps" || name == "--from" || name == "--to" || name == "--size";
    app_.add_option_function<std::string>(
            name,
            [this, take, name, offlineOnly](const std::string& value) {
                if (NoProblemSoFar()) {
                    // "--capture --headless" gives "--capture wants a value" rather than a folder
                    // named --headless. A value starting with "--" that names no option, such as
                    // "--nosuch", still goes to take.
                    options_.error = IsOptionName(value) ? WantsValue(name) : take(value, options_);
                }
                if (offlineOnly && options_.offlineOption.empty()) {
                    options_.offlineOption = name;
                }
            },
            text)
        ->type_name(valueName)
        ->trigger_on_parse();
}

bool TCommandLine::IsOptionName(const std::string& value) const
{
    // Only a value that starts with "--" and whose part before any '=' is a declared option
    // counts: "--fps=30" does, "-h" does not.
    return value.rfind("--", 0) == 0 && app_.get_option_no_throw(value.substr(0, value.find('='))) != nullptr;
}

// True while the line read so far has no problem. An argument that CLI11
// set aside before this one is the first problem, found here in its turn.
bool TCommandLine::NoProblemSoFar()
{
    // remaining() lists the arguments CLI11 has set aside so far. Because callbacks run in turn,
    // one that came before the current option is already listed and one after it is not yet.
    const std::vector<std::string> unplaced = app_.remaining();
    // Only the front argument counts, and only when no earlier problem has been kept.
    if (options_.error.empty() && !unplaced.empty()) {
        options_.error = UnplacedProblem(unplaced.front());
    }
    return options_.error.empty();
}

TOptions TCommandLine::Parse(int argc, const char* const* argv)
{
    try {
        app_.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch&) {
        if (NoProblemSoFar()) {
            // Thrown when the last argument is an option with nothing after it, so argv[argc - 1]
            // is that option; a trailing "--effect" gets the effect-list hint.
            options_.error = WantsValue(argv[argc - 1]);
        }
    } catch (const CLI::ParseError& error) {
        // A switch given a value it cannot be, such as --loop=maybe.
        if (NoProblemSoFar()) {
            options_.error = error.what();
        }
    }
    // Runs once every option has been taken. It also catches an argument set aside after the last
    // option, such as a second script at the end, before the combination rules are tried on a line
    // with no problem.
    if (NoProblemSoFar()) {
        options_.error = CombinationProblem(options_);
    }
    // Done whatever the error, so an offline run is headless even when --headless was not given.
    options_.headless = options_.headless || options_.run.Offline();
    // The count tells a SCRIPT named on the line from the default held in script.
    options_.scriptGiven = app_.count("SCRIPT") > 0;
    return options_;
}
}  // namespace

TOptions ParseOptions(int argc, const char* const* argv)
{
    // A fresh TCommandLine for each call: its declarations and options_ hold one line's state, so
    // lines read in the same process do not mix.
    return TCommandLine().Parse(argc, argv);
}

std::string UsageText()
{
    // Only the declarations are built; nothing is parsed.
    return TCommandLine().Help();
}
