// The script reader and command interpreter, with a host that opens nothing:
// INIT, the loaders and the effects are stand-ins.
#include "FuzzSupport.h"
#include "demo/SharedValues.h"
#include "demo/TSDemo.h"
#include "support/FakeHost.h"

#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string home = [] {
        char path[4096] = {};
        return std::string(getcwd(path, sizeof path) ? path : ".");
    }();
    RunAllowingReaderErrors([&] {
        TFakeHost host;
        TSDemo demo(host);
        demo.EchoWarnings = false;
        demo.ExecuteScriptText(std::string(reinterpret_cast<const char*>(data), size));
        demo.FinishStartUp();
        for (int frame = 0; frame < 4 && !QuitRequested; ++frame) {
            host.elapsed = 0.37f * static_cast<float>(frame);
            demo.Frame();
        }
    });
    // DATADIR moves the working directory; every input starts from the same one.
    if (chdir(home.c_str()) != 0) {
        return 0;
    }
    return 0;
}
