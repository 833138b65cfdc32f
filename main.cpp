// Quorvane: plays a demo script. `quorvane [OPTIONS] [SCRIPT]`.
#include "demo/TPlatformHost.h"
#include "demo/TSDemo.h"
#include "platform/Errors.h"
#include "platform/MessageBox.h"
#include "platform/PlatformOptions.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr const char* Usage =
    "usage: quorvane [OPTIONS] [SCRIPT]\n"
    "Plays the demo script SCRIPT (default: velmorak.qvn in the working directory).\n"
    "\n"
    "  --headless   no visible window and no sound device; message boxes go to\n"
    "               standard error\n"
    "  --help       print this text\n";

struct TOptions {
    std::string script = "velmorak.qvn";
    bool headless = false;
    bool help = false;
    std::string error;
};

// Any unknown option or second script sets error, and the last such argument wins; a lone "-" is
// taken as the script name.
TOptions ParseOptions(int argc, char** argv)
{
    TOptions options;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            options.error = "unknown option " + arg;
        } else if (!haveScript) {
            options.script = arg;
            haveScript = true;
        } else {
            options.error = "more than one script: " + arg;
        }
    }
    return options;
}

void SetUpPlatform(bool headless)
{
    PlatformOptions().headless = headless;
    if (headless) {
        // Overwrites whatever drivers the environment named, and must come before SDL starts its
        // video and audio.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SetMessageSink(WriteMessageToStderr);
    } else {
        UseSdlMessageBoxes();
    }
}

int RunDemo(const std::string& script)
{
    // Built outside the try so it outlives the demo; default options choose the real-time clock,
    // with no sink and no probe.
    TPlatformHost host;
    try {
        TSDemo demo(script, host);
        demo.Run();
    } catch (const EDemoAbort& abort) {
        // An abort's message was already shown before the throw; only the script line is added
        // here.
        if (abort.scriptLine > 0) {
            std::fprintf(stderr, "%s:%d: the demo ends here\n", script.c_str(), abort.scriptLine);
        }
        return 1;
    } catch (const EQuorvaneError& error) {
        ShowMessageBox("Error", error.what());
        if (error.scriptLine > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), error.scriptLine, error.what());
        }
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    const TOptions options = ParseOptions(argc, argv);
    // --help wins over any parse error.
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "quorvane: %s\n%s", options.error.c_str(), Usage);
        // Exit status 2 means the command line was wrong, while 1 means the demo failed.
        return 2;
    }
    SetUpPlatform(options.headless);
    const int status = RunDemo(options.script);
    // Runs after RunDemo's host is destroyed, so the window and context go before SDL shuts down.
    SDL_Quit();
    return status;
}
