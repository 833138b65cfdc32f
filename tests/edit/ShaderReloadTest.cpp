// A shader file in edit mode: it is watched like every file the demo reads,
// a save shows in the picture without moving the time, and a broken save
// keeps the last good picture and names the file's line.
#include "demo/TSDemo.h"
#include "edit/TEditSession.h"
#include "platform/PlatformOptions.h"
#include "support/Demotracks.h"
#include "support/KeyEvents.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {
using namespace std::chrono_literals;

// The checks read one pixel at the centre, (80, 60).
constexpr int Width = 160;
constexpr int Height = 120;

std::string Shader(const char* colour)
{
    return std::string("// a flat colour\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n    fragColor = ") +
           colour + ";\n}\n";
}

class ShaderReload : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Headless platform and a fresh directory named after the test, made current so the
        // script's relative names demo.trk and plasma.frag resolve inside it.
        PlatformOptions().headless = true;
        dir_ = MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::current_path(dir_);
        WriteDemotrackFile(dir_ + "/demo.trk", 8, 2000, EventsEvery(0, 2000, 4, 1));
        // The script's seventh line is "LOAD quorvane::shader 0", which is why a broken shader is
        // reported as velmorak.qvn:7.
        WriteTextFile(dir_ + "/velmorak.qvn", "RESOLUTIONX " + std::to_string(Width) + "\nRESOLUTIONY " +
                                                  std::to_string(Height) +
                                                  "\nCOLORDEPTH 32\nINIT\nTRACKER demo.trk\nBPM 120\n"
                                                  "LOAD quorvane::shader 0\nA plasma.frag\nBAR all\nLENGTH 30\n"
                                                  "EFFECT 0\n");
    }

    // Saves as an editor does: a temporary file renamed over, or in place.
    void Save(const std::string& text) const
    {
        const std::string path = dir_ + "/plasma.frag";
        // True saves by renaming a temporary file over the watched one; false rewrites the same
        // file in place.
        if (GetParam()) {
            WriteTextFile(path + ".tmp", text);
            std::filesystem::rename(path + ".tmp", path);
        } else {
            WriteTextFile(path, text);
        }
    }

    // Runs frames until the condition holds, sleeping 5 ms between them so the file change can
    // arrive; the 20 s deadline only keeps a failure from hanging.
    static bool FramesUntil(TEditSession& session, const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            session.Frame();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    std::string dir_;
};

using TRgb = std::array<uint8_t, 3>;

TEST_P(ShaderReload, SaveShowsAtTheSameTimeAndABrokenOneKeepsTheLastGood)
{
    WriteTextFile(dir_ + "/plasma.frag", Shader("vec4(1.0, 0.0, 0.0, 1.0)"));
    TEditSession session("velmorak.qvn");
    TRgb centre{};
    // Runs after each demo frame and copies the back buffer's centre pixel, so centre always holds
    // the colour of the latest frame.
    session.afterDemoFrame = [&centre] {
        glReadBuffer(GL_BACK);
        glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre.data());
    };
    session.Start();
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);  // paused, so the time is exact
    Press(SDL_SCANCODE_DOWN, SDLK_DOWN);
    session.Frame();
    ASSERT_EQ(centre, (TRgb{255, 0, 0})) << session.Error();
    ASSERT_EQ(session.Files().count(dir_ + "/plasma.frag"), 1u);
    // Taken while paused; every later save, good or broken, must leave the time unchanged.
    const double time = session.Transport().Time();

    Save(Shader("vec4(0.0, 1.0, 0.0, 1.0)"));
    ASSERT_TRUE(FramesUntil(session, [&] { return centre == TRgb{0, 255, 0}; })) << session.Error();
    EXPECT_EQ(session.Transport().Time(), time);
    // The demo built from the green shader; the broken save must keep this very object.
    TSDemo* const good = session.Demo();

    Save(Shader("vec4(0.0, 0.0, nothing, 1.0)"));
    ASSERT_TRUE(FramesUntil(session, [&] { return !session.Error().empty(); }));
    EXPECT_NE(session.Error().find("velmorak.qvn:7: "), std::string::npos) << session.Error();
    EXPECT_NE(session.Error().find("plasma.frag:4: error: "), std::string::npos) << session.Error();
    // One more frame after the error shows that the kept demo still draws green.
    session.Frame();
    EXPECT_EQ(session.Demo(), good);
    EXPECT_EQ(centre, (TRgb{0, 255, 0}));
    EXPECT_EQ(session.Transport().Time(), time);

    Save(Shader("vec4(0.0, 0.0, 1.0, 1.0)"));
    ASSERT_TRUE(FramesUntil(session, [&] { return centre == TRgb{0, 0, 255}; })) << session.Error();
    // The next good save clears the error.
    EXPECT_EQ(session.Error(), "");
}

// Each step runs under both ways of saving.
INSTANTIATE_TEST_SUITE_P(Saves, ShaderReload, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "ByRename" : "InPlace"; });
}  // namespace
