// Quorvane: plays a demo script. `quorvane [OPTIONS] [SCRIPT]`.
#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/ScriptWarnings.h"
#include "host/TPlatformHost.h"
#include "demo/TSDemo.h"
#include "edit/TEditSession.h"
#include "edit/TEditorOverlay.h"
#include "gl/DrawShortcuts.h"
#include "core/Errors.h"
#include "capture/FrameEncoder.h"
#include "core/MessageBox.h"
#include "platform/PlatformOptions.h"
#include "app/TStarterProject.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr const char* Usage =
    "usage: quorvane [OPTIONS] [SCRIPT]\n"
    "Plays the demo script SCRIPT (default: velmorak.qvn in the working directory).\n"
    "\n"
    "  --headless          no visible window and no sound device; message boxes\n"
    "                      go to standard error\n"
    "  --capture PATH      render every frame offline (implies --headless): PNG\n"
    "                      files PATH/frame-000000.png... when PATH is a folder,\n"
    "                      a video with the music when PATH ends in .mp4, .mkv\n"
    "                      or .webm\n"
    "  --fps N             frames per second of an offline run (default 30)\n"
    "  --from S            demo second an offline run starts at (default: the\n"
    "                      script's STARTTIME)\n"
    "  --to S              last demo second an offline run renders\n"
    "  --size WxH          picture size of an offline run (default: the script's);\n"
    "                      the script's layout is scaled into it, letterboxed\n"
    "  --preset NAME       x264 preset of an .mp4 or .mkv capture (default\n"
    "                      ultrafast); ultrafast ... veryslow\n"
    "  --benchmark         render offline as fast as possible and print, for each\n"
    "                      timeline entry, frames, mean and 95th-percentile frame\n"
    "                      time (implies --headless)\n"
    "  --benchmark-plot FILE  --benchmark, and an SVG plot of the frame times\n"
    "                      over demo time with the entries as bands, to FILE\n"
    "  --benchmark-passes N  --benchmark, rendering the frames N times and\n"
    "                      keeping each frame's and entry's fastest time: figures\n"
    "                      that other work on the machine disturbs less\n"
    "  --plain-drawing     draw without the shortcuts that keep the picture\n"
    "                      (culling, sprite trimming, base-level sampling,\n"
    "                      copied patterns, nearest first, 1D ramps, empty\n"
    "                      fills): to compare captures\n"
    "  --loop              play the demo again from its start each time it ends,\n"
    "                      until Escape or the window closes (real time only)\n"
    "  --effects           list the effects a script can LOAD\n"
    "  --effect NAME       the parameters, inputs and files of one effect\n"
    "  --effects-markdown  the whole effect reference as Markdown (docs/effects.md)\n"
    "  --new DIR           write a small starter demo into the new folder DIR\n"
    "  --edit              live editing: a transport on the keyboard (Space,\n"
    "                      arrows, Page Up/Down, Home, [ ] \\, - =), and every\n"
    "                      file the demo reads is watched and reloaded when\n"
    "                      saved; errors are shown and the last good demo plays on;\n"
    "                      timeline, demotrack and script panels over the picture\n"
    "                      (Tab hides them; Ctrl+S saves the demotrack)\n"
    "  --help              print this text\n";

struct TOptions {
    std::string script = "velmorak.qvn";
    bool headless = false;
    bool help = false;
    // Reference printing instead of a demo: "list", "markdown" or "one".
    std::string reference;
    std::string effectName;
    std::string newProject;  // --new: the folder to write a starter demo into
    bool edit = false;
    TRunOptions run;
    std::string error;
};

bool ParseNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    double w = 0;
    double h = 0;
    if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

// Options that take a value; false with options.error set when it is bad.
bool ParseValueOption(const std::string& name, const std::string& value, TOptions& options)
{
    double number = 0;
    if (name == "--capture") {
        if (value.empty()) {
            options.error = "--capture wants a folder or a video file name, not an empty one";
            return false;
        }
        options.error = TFrameEncoder::PathProblem(value);
        // The script's DATADIR moves the working directory before the first
        // frame: the capture goes where the user meant when starting.
        options.run.capturePath = std::filesystem::absolute(value).string();
    } else if (name == "--preset") {
        options.run.preset = value;
        if (!TFrameEncoder::IsPreset(value)) {
            options.error = "--preset wants one of ultrafast, superfast, veryfast, faster, fast, medium, slow, "
                            "slower, veryslow, not " + value;
        }
    } else if (name == "--benchmark-plot") {
        options.run.benchmark = true;
        options.run.benchmarkPlot = std::filesystem::absolute(value).string();
    } else if (name == "--size") {
        if (!ParseSize(value, options.run.width, options.run.height)) {
            options.error = "--size wants WIDTHxHEIGHT, not " + value;
        }
    } else if (!ParseNumber(value, number)) {
        options.error = name + " wants a number, not " + value;
    } else if (name == "--benchmark-passes") {
        if (!(number >= 1.0 && number <= 100.0) || number != std::floor(number)) {
            options.error = "--benchmark-passes wants a whole number from 1 to 100, not " + value;
        } else {
            options.run.benchmark = true;
            options.run.benchmarkPasses = static_cast<int>(number);
        }
    } else if (name == "--fps") {
        // 29.97 is not 29: a fraction is refused rather than cut.
        if (!(number >= 1.0 && number <= 1000.0) || number != std::floor(number)) {
            options.error = "--fps wants a whole number from 1 to 1000, not " + value;
        } else {
            options.run.fps = static_cast<int>(number);
        }
    } else if (!std::isfinite(number)) {
        options.error = name + " wants a number of seconds, not " + value;
    } else if (name == "--from") {
        options.run.from = static_cast<float>(number);
    } else if (name == "--to") {
        options.run.to = static_cast<float>(number);
    }
    return options.error.empty();
}

TOptions ParseOptions(int argc, char** argv)
{
    TOptions options;
    bool haveScript = false;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--benchmark") {
            options.run.benchmark = true;
        } else if (arg == "--loop") {
            options.run.loop = true;
        } else if (arg == "--plain-drawing") {
            DrawShortcuts() = TDrawShortcuts::None();
        } else if (arg == "--effects") {
            options.reference = "list";
        } else if (arg == "--effects-markdown") {
            options.reference = "markdown";
        } else if (arg == "--effect") {
            if (i + 1 >= argc) {
                options.error = arg + " wants an effect name (quorvane --effects lists them)";
            } else {
                options.reference = "one";
                options.effectName = argv[++i];
            }
        } else if (arg == "--new") {
            if (i + 1 >= argc) {
                options.error = arg + " wants the folder to make";
            } else {
                options.newProject = argv[++i];
            }
        } else if (arg == "--edit") {
            options.edit = true;
        } else if (arg == "--capture" || arg == "--fps" || arg == "--from" || arg == "--to" || arg == "--size" ||
                   arg == "--benchmark-plot" || arg == "--benchmark-passes" || arg == "--preset") {
            if (i + 1 >= argc) {
                options.error = arg + " wants a value";
            } else {
                ParseValueOption(arg, argv[++i], options);
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            options.error = "unknown option " + arg;
        } else if (!haveScript) {
            options.script = arg;
            haveScript = true;
        } else {
            options.error = "more than one script: " + arg;
        }
    }
    if (options.error.empty() && options.run.benchmarkPasses > 1 && !options.run.capturePath.empty()) {
        options.error = "--benchmark-passes measures; it does not capture";
    }
    if (options.error.empty() && options.run.loop && options.run.Offline()) {
        options.error = "--loop plays in real time, not with --capture or --benchmark";
    }
    if (options.error.empty() && options.edit && (options.run.loop || options.run.Offline())) {
        options.error = "--edit plays in real time, not with --capture, --benchmark or --loop";
    }
    if (options.error.empty() && options.run.from && options.run.to && *options.run.from > *options.run.to) {
        options.error = "--from lies after --to: there is nothing to render";
    }
    if (options.error.empty() && !options.run.capturePath.empty() && options.run.width > 0) {
        options.error = TFrameEncoder::SizeProblem(options.run.width, options.run.height);
    }
    options.headless = options.headless || options.run.Offline();
    return options;
}

void SetUpPlatform(bool headless)
{
    PlatformOptions().headless = headless;
    if (headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SetMessageSink(WriteMessageToStderr);
    } else {
        UseSdlMessageBoxes();
    }
}

void OnInterrupt(int signal)
{
    TPlatformHost::Interrupt(signal);
}

// 128 + the signal for a run that a signal stopped (the capture up to there
// is finished and kept); 1 after any error was shown; 0 otherwise.
int ExitStatus(bool failed)
{
    if (TPlatformHost::InterruptSignal() != 0) {
        return 128 + TPlatformHost::InterruptSignal();
    }
    return failed || DemoEndedWithError() || MessageBoxShown() ? 1 : 0;
}

std::vector<std::string> EntryLabels(const TSDemo& demo)
{
    std::vector<std::string> labels;
    for (const TScriptBar& bar : demo.Bars) {
        const bool known = bar.effect >= 0 && static_cast<size_t>(bar.effect) < demo.EffectNames.size();
        labels.push_back(bar.name + " / " + (known ? demo.EffectNames[static_cast<size_t>(bar.effect)] : "?"));
    }
    return labels;
}

int RunDemo(const TOptions& options)
{
    TPlatformHost host(options.run);
    try {
        TSDemo demo(host);
        // A box shown while a script line runs (a texture that does not
        // load, for one) names that line too; during the load pass, the
        // effect's LOAD line.
        SetMessageLocator([&demo, &options] {
            const int line = demo.CurrentLine();
            return line > 0 ? options.script + ":" + std::to_string(line) : std::string();
        });
        struct TLocatorEnd {
            ~TLocatorEnd() { SetMessageLocator({}); }
        } locatorEnd;
        demo.ReadScript(options.script);
        demo.FinishStartUp();
        demo.Run();
        const bool finished = host.Finish();
        if (options.run.benchmark) {
            std::fputs(host.BenchmarkReport(EntryLabels(demo)).c_str(), stdout);
        }
        const bool plotted = host.WriteBenchmarkPlot(EntryLabels(demo));
        return ExitStatus(!finished || !plotted);
    } catch (const EDemoAbort& abort) {
        if (abort.scriptLine > 0) {
            std::fprintf(stderr, "%s:%d: the demo ends here\n", options.script.c_str(), abort.scriptLine);
        }
        return 1;
    } catch (const EQuorvaneError& error) {
        ShowMessageBox("Error", error.what());
        if (error.scriptLine > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), error.scriptLine, error.what());
        }
        return 1;
    } catch (const std::exception& error) {
        // The last net: values are checked where they are read, so this is
        // a fault of ours, but it still ends in order and says so.
        ShowMessageBox("Error", std::string("The demo cannot go on: ") + error.what());
        return 1;
    }
}

// The effect a mistyped or unprefixed name most likely meant ("synth" for
// quorvane::synth), or "".
std::string NearestEffectName(const std::string& name)
{
    std::vector<std::string_view> names;
    for (const TEffectDescription* effect : EffectDescriptions()) {
        names.emplace_back(effect->name);
        if (names.back() == "quorvane::" + name) {
            return effect->name;
        }
    }
    return NearestWord(name, names);
}

// --effects, --effect NAME, --effects-markdown: the reference on standard
// output; no window, no script.
int PrintReference(const TOptions& options)
{
    if (options.reference == "list") {
        std::fputs(EffectListText(EffectDescriptions()).c_str(), stdout);
    } else if (options.reference == "markdown") {
        std::fputs(EffectReferenceMarkdown(EffectDescriptions()).c_str(), stdout);
    } else if (const TEffectDescription* effect = FindEffectDescription(options.effectName)) {
        std::fputs(EffectReferenceText(*effect).c_str(), stdout);
    } else {
        const std::string nearest = NearestEffectName(options.effectName);
        const std::string hint = nearest.empty() ? "" : "did you mean " + nearest + "? ";
        std::fprintf(stderr, "quorvane: no effect named %s; %squorvane --effects lists them\n",
                     options.effectName.c_str(), hint.c_str());
        return 2;
    }
    return 0;
}

int WriteStarterProject(const std::string& folder)
{
    std::string error;
    if (!TStarterProject::Write(folder, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 1;
    }
    std::printf("Made a starter demo in %s. Play it with:\n    cd %s && quorvane %s\n", folder.c_str(),
                folder.c_str(), TStarterProject::ScriptFile);
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    const TOptions options = ParseOptions(argc, argv);
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "quorvane: %s\n%s", options.error.c_str(), Usage);
        return 2;
    }
    if (!options.reference.empty()) {
        return PrintReference(options);
    }
    if (!options.newProject.empty()) {
        return WriteStarterProject(options.newProject);
    }
    // Before SDL starts: it leaves handlers that are already set alone.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    SetUpPlatform(options.headless);
    if (options.edit) {
        std::signal(SIGINT, TEditSession::Interrupt);
        std::signal(SIGTERM, TEditSession::Interrupt);
        TEditSession session(options.script);
        const TEditorOverlay panels(session, options.script);
        return session.Run();
    }
    // The window, the context and the sound device go with the process.
    return RunDemo(options);
}
