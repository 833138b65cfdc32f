// Quorvane: plays a demo script. `quorvane [OPTIONS] [SCRIPT]`.
#include "app/Options.h"
#include "app/ReleaseMarker.h"
#include "app/TStarterProject.h"
#include "core/Errors.h"
#include "core/FileBytes.h"
#include "core/MessageBox.h"
#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/ScriptWarnings.h"
#include "demo/TSDemo.h"
#include "demo/TScriptFiles.h"
#include "edit/TEditSession.h"
#include "edit/TEditorOverlay.h"
#include "edit/TRocketClient.h"
#include "gl/DrawShortcuts.h"
#include "host/TPlatformHost.h"
#include "platform/Environment.h"
#include "platform/PlatformOptions.h"
#include "platform/ProgramFolder.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {
// The reason the first write to standard output failed, 0 while none did: a
// long text fails in the middle, and the final flush no longer knows why.
int outputError = 0;

void PutOut(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) == EOF && outputError == 0) {
        outputError = errno;
    }
}

void SetUpPlatform(bool headless)
{
    PlatformOptions().headless = headless;
    if (headless) {
        SetEnvironment("SDL_VIDEODRIVER", "offscreen");
        SetEnvironment("SDL_AUDIODRIVER", "dummy");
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
            PutOut(host.BenchmarkReport(EntryLabels(demo)));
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
        PutOut(EffectListText(EffectDescriptions()));
    } else if (options.reference == "markdown") {
        PutOut(EffectReferenceMarkdown(EffectDescriptions()));
    } else if (const TEffectDescription* effect = FindEffectDescription(options.effectName)) {
        PutOut(EffectReferenceText(*effect));
    } else {
        const std::string nearest = NearestEffectName(options.effectName);
        const std::string hint = nearest.empty() ? "" : "did you mean " + nearest + "? ";
        std::fprintf(stderr, "quorvane: no effect named %s; %squorvane --effects lists them\n",
                     options.effectName.c_str(), hint.c_str());
        return 2;
    }
    return 0;
}

// --list-files: the dry pass, no window and no sound.
int ListFiles(const std::string& script)
{
    SetMessageSink(WriteMessageToStderr);
    try {
        for (const TScriptFile& file : ListScriptFiles(script)) {
            PutOut(std::to_string(file.line) + "\t" + file.path + "\n");
        }
        return 0;
    } catch (const EQuorvaneError& error) {
        if (error.scriptLine > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), error.scriptLine, error.what());
        } else {
            std::fprintf(stderr, "quorvane: %s\n", error.what());
        }
        return 1;
    }
}

int WriteStarterProject(const std::string& folder)
{
    std::string error;
    if (!TStarterProject::Write(folder, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 1;
    }
    std::printf("Made a starter demo in %s. Play it with:\n    cd %s && quorvane %s\n", folder.c_str(), folder.c_str(),
                TStarterProject::ScriptFile);
    return 0;
}

// Standard output carries the reference, the help and the benchmark report:
// a copy cut short by a full disk is no success, though every call returned.
int FinishStandardOutput(int status)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = outputError != 0 ? outputError : errno;
    if (flushed && std::ferror(stdout) == 0) {
        return status;
    }
    std::fprintf(stderr, "quorvane: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "a write failed");
    return status == 0 ? 1 : status;
}

// A player in a release folder, started without a script, plays the
// marker's script from its own folder wherever it was started from: full
// screen at the desktop's mode unless --window, as at a party.
void ApplyReleaseFolder(TOptions& options)
{
    const std::string folder = ProgramFolder();
    if (options.scriptGiven || folder.empty()) {
        return;
    }
    const std::optional<std::vector<std::byte>> marker = ReadFileBytes(folder + ReleaseMarkerName);
    if (!marker) {
        return;
    }
    const std::optional<std::string> script =
        ReleaseScript(std::string_view(reinterpret_cast<const char*>(marker->data()), marker->size()));
    if (!script) {
        return;
    }
    std::error_code moved;
    std::filesystem::current_path(folder, moved);
    if (moved) {
        return;
    }
    options.script = *script;
    if (!options.run.Offline() && !options.run.fullScreen) {
        options.run.fullScreen = true;
    }
    PlatformOptions().desktopFullScreen = true;
}

int RunCommandLine(int argc, char** argv)
{
    TOptions options = ParseOptions(argc, argv);
    if (options.help) {
        PutOut(UsageText());
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "quorvane: %s\n%s", options.error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options.plainDrawing) {
        DrawShortcuts() = TDrawShortcuts::None();
    }
    if (!options.reference.empty()) {
        return PrintReference(options);
    }
    if (options.newProject) {
        return WriteStarterProject(*options.newProject);
    }
    ApplyReleaseFolder(options);
    if (options.listFiles) {
        return ListFiles(options.script);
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
        std::unique_ptr<TRocketClient> sync;
        if (!options.syncTarget.empty()) {
            std::string host;
            uint16_t port = 0;
            std::string error;
            (void)TRocketClient::ParseTarget(options.syncTarget, host, port, error);  // checked with the options
            sync = std::make_unique<TRocketClient>(host, port);
            AttachRocketClient(session, *sync);
        }
        return session.Run();
    }
    // The window, the context and the sound device go with the process.
    return RunDemo(options);
}
}  // namespace

int main(int argc, char** argv)
{
    return FinishStandardOutput(RunCommandLine(argc, argv));
}
