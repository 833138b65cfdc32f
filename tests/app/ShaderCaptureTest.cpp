// A shader entry in the real program: captured offline it shows the pixels
// its formula predicts at known times, at any frame rate; a context without
// GLSL is refused at the LOAD line.
#include "support/Demotracks.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Red the entry's time, green the demotrack row's fraction, blue the place.
constexpr const char* Formula =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
    "{\n"
    "    fragColor = vec4(fract(iTime * 0.5), fract(qRow), fragCoord.x / iResolution.x, 1.0);\n"
    "}\n";

std::string ShaderDemo(const std::string& name, const std::string& shader = Formula)
{
    const std::string dir = MakeTempDir(name);
    WriteDemotrackFile(dir + "/demo.trk", 8, 64, EventsEvery(0, 64, 1, 1));
    WriteTextFile(dir + "/formula.frag", shader);
    // The entry starts at row 4 (0.5 s at 120 beats a minute).
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD quorvane::shader 0\nA formula.frag\nBAR all\nMOUNT 0 0 1\nLENGTH 0 2\nEFFECT 0\n");
    return dir;
}

int Byte(double v)
{
    return static_cast<int>(std::nearbyint(v * 255.0));
}

TEST(ShaderCapture, FormulaGivesItsPixelsAtKnownTimesAtEveryFrameRate)
{
    const std::string dir = ShaderDemo("shader-capture");
    for (const int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        const std::string out = "out" + std::to_string(fps);
        const TProgramResult result =
            RunQuorvane({"--capture", out, "--fps", std::to_string(fps), "--from", "1", "--to", "1.35"}, dir);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        // Demo time 1.3 is frame 9 at 30 fps and frame 18 at 60: entry time
        // 0.8, row 10.4.
        const std::string frame = fps == 30 ? "/frame-000009.png" : "/frame-000018.png";
        const TPicture picture = ReadPicture(dir + "/" + out + frame, 160, 120);
        ASSERT_FALSE(picture.rgb.empty());
        for (const int x : {0, 80, 159}) {
            SCOPED_TRACE(x);
            const std::array<int, 3> pixel = picture.At(x, 60);
            EXPECT_NEAR(pixel[0], Byte(0.4), 1);
            EXPECT_NEAR(pixel[1], Byte(0.4), 1);
            EXPECT_NEAR(pixel[2], Byte((x + 0.5) / 160.0), 1);
        }
    }
}

TEST(ShaderCapture, ContextWithoutGlslIsRefusedAtTheLoadLine)
{
    const std::string dir = ShaderDemo("shader-no-glsl");
    const TScopedEnv version("MESA_GL_VERSION_OVERRIDE", "2.1");
    const TScopedEnv glsl("MESA_GLSL_VERSION_OVERRIDE", "120");
    const TProgramResult result = RunQuorvane({"--capture", "out", "--to", "1"}, dir);
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_LT(result.exitStatus, 128) << "an orderly end, not a signal";
    EXPECT_NE(result.err.find("this OpenGL context offers version 2.1"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("quorvane::shader needs OpenGL 3.3 and GLSL 3.30"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("velmorak.qvn:6"), std::string::npos) << result.err;
}
// llvmpipe runs a shader to its end, however long: a frame that a shader
// holds up cannot be cut short, but the run ends after it, in order, with
// the capture so far kept.
TEST(ShaderCapture, SigtermEndsARunWhoseShaderHoldsItsFramesUp)
{
    const std::string dir = ShaderDemo("shader-slow",
                                       "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n"
                                       "    fragColor = vec4(0.0);\n"
                                       "    for (int i = 0; i < 4000; ++i) {\n"
                                       "        fragColor += vec4(sin(float(i) + fragCoord.x) * 1.0e-4);\n"
                                       "    }\n}\n");
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (chdir(dir.c_str()) == 0) {
            execl(QUORVANE_EXE, "quorvane", "--capture", "out", "--fps", "30", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(dir + "/out/frame-000000.png") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the run went on after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/frame-000000.png"));
}
}  // namespace
