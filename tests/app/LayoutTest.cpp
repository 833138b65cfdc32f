// One layout at every size: the script's RESOLUTIONX x RESOLUTIONY picture is
// scaled into whatever size the run draws at, letterboxed when the aspect
// differs.
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Two rectangles and the swaying light bars on a blue background, laid out
// for 800 x 600.
constexpr const char* Script =
    "RESOLUTIONX 800\nRESOLUTIONY 600\nCLEARCOLOR 0 0 255 255\nINIT\nTRACKER demo.trk\nBPM 120\n"
    "LOAD plaincolor 0\nX 100\nY 100\nW 300\nH 200\nF 0\nG 0\n"
    "LOAD plaincolor 1\nX 500\nY 350\nW 250\nH 200\nE 0\nG 0\n"
    "LOAD lines 2\n"
    "BAR red\nLENGTH 1\nEFFECT 0\nBAR green\nLENGTH 1\nEFFECT 1\nBAR bars\nLENGTH 1\nEFFECT 2\n";

// Builds a demo folder holding a demotrack and the layout script under velmorak.qvn, the script
// the program plays when none is named. It captures up to 0.5 s of demo time at the asked size and
// reads back only the first frame. A failed run is reported but does not stop the test, so callers
// check that the picture's pixels are not empty before reading them.
TPicture Capture(const std::string& name, int width, int height)
{
    const std::string dir = MakeTempDir(name);
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", Script);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const TProgramResult result = RunQuorvane({"--capture", "out", "--size", size, "--to", "0.5"}, dir);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return ReadPicture(dir + "/out/frame-000000.png", width, height);
}

TEST(Layout, HalfSizeIsTheFullSizePictureScaledDown)
{
    // Each capture gets its own folder name, so the two runs do not write over each other's
    // frames.
    const TPicture full = Capture("layout-800", 800, 600);
    const TPicture half = Capture("layout-400", 400, 300);
    ASSERT_FALSE(full.rgb.empty());
    ASSERT_FALSE(half.rgb.empty());
    double difference = 0;
    int far = 0;
    // Each half-size pixel is compared with the 2 x 2 block of full-size pixels it covers, one
    // colour channel at a time.
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            for (size_t c = 0; c < 3; ++c) {
                // Adding 2 before dividing by 4 rounds the mean to the nearest whole value. For
                // example, 255, 255, 0 and 0 give (510 + 2) / 4 = 128 rather than 127.
                const int scaled = (full.At(2 * x, 2 * y)[c] + full.At(2 * x + 1, 2 * y)[c] +
                                    full.At(2 * x, 2 * y + 1)[c] + full.At(2 * x + 1, 2 * y + 1)[c] + 2) /
                                   4;
                const int d = std::abs(half.At(x, y)[c] - scaled);
                difference += d;
                // Counts channel values that are off by more than 64, which catches a shape that
                // moved or is missing even when the average difference stays small.
                far += d > 64 ? 1 : 0;
            }
        }
    }
    // Only the 5-pixel light bars fall between pixels differently.
    EXPECT_LT(difference / (400.0 * 300.0 * 3.0), 2.0);
    // Fewer than 1% of the 360000 channel values, which is 3600, may be far off.
    EXPECT_LT(far, 400 * 300 * 3 / 100);
    // Half-size (100, 75) doubles to (200, 150), inside the first rectangle's 100 to 400 by 100 to
    // 300.
    EXPECT_EQ(half.At(100, 75), (std::array<int, 3>{255, 0, 0}));   // the red rectangle at (200, 150)
    // Half-size (370, 225) doubles to (740, 450), inside the second rectangle's 500 to 750 by 350
    // to 550.
    EXPECT_EQ(half.At(370, 225), (std::array<int, 3>{0, 255, 0}));  // clear of the light bars
}

TEST(Layout, WiderPictureIsLetterboxedWithBlackBars)
{
    // At 1000 x 600 the height already matches, so the scale is 1 and the 200 spare columns split
    // into 100 on each side.
    const TPicture wide = Capture("layout-wide", 1000, 600);
    ASSERT_FALSE(wide.rgb.empty());
    // The 800 x 600 layout sits at x 100 to 900.
    EXPECT_EQ(wide.At(50, 300), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(wide.At(950, 300), (std::array<int, 3>{0, 0, 0}));
    // Full-size (150, 50) is layout (50, 50), outside both rectangles, so it shows the script's
    // blue clear colour.
    EXPECT_EQ(wide.At(150, 50), (std::array<int, 3>{0, 0, 255}));
    // Full-size (250, 150) is layout (150, 150), inside the first rectangle.
    EXPECT_EQ(wide.At(250, 150), (std::array<int, 3>{255, 0, 0}));
    // Full-size (840, 450) is layout (740, 450), inside the second rectangle.
    EXPECT_EQ(wide.At(840, 450), (std::array<int, 3>{0, 255, 0}));
}
// An X server of one 1024 x 768 mode, as a machine whose display cannot
// switch modes; stopped with the object.
class TFixedModeDisplay {
public:
    // Display numbers run from 100 to 899 and depend on the pid, so test processes whose pids
    // differ modulo 800 start servers on different displays.
    TFixedModeDisplay() : number_(100 + static_cast<int>(getpid() % 800))
    {
        // The child replaces itself with Xvfb, which serves one screen of 1024 x 768 at depth 24
        // and refuses TCP connections.
        pid_ = fork();
        if (pid_ == 0) {
            const std::string display = ":" + std::to_string(number_);
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // This line is reached only if exec failed; _exit ends the child without running the
            // parent's atexit handlers or flushing copied buffers.
            _exit(127);
        }
        // The server's local socket appears once the display can be used, so the constructor polls
        // for it up to 100 times, 50 ms apart, for about 5 s. When fork failed, pid_ is -1 and the
        // loop is skipped.
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        for (int i = 0; i < 100 && pid_ > 0 && !std::filesystem::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ready_ = pid_ > 0 && std::filesystem::exists(socket);
    }
    // The destructor terminates the server and reaps it so no zombie is left. It does nothing when
    // fork failed.
    ~TFixedModeDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Copying is forbidden because two copies would each signal and wait on the same child.
    TFixedModeDisplay(const TFixedModeDisplay&) = delete;
    TFixedModeDisplay& operator=(const TFixedModeDisplay&) = delete;

    [[nodiscard]] bool Ready() const { return ready_; }
    [[nodiscard]] std::string Name() const { return ":" + std::to_string(number_); }

private:
    int number_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The script asks for full screen at 800 x 600 on a display that only has 1024 x 768. The program
// is expected to take the display's own size, letterbox the picture and still exit with 0. With no
// arguments it plays velmorak.qvn.
TEST(Layout, FullScreenWithoutItsModeTakesTheDisplaysAndSaysSo)
{
    TFixedModeDisplay display;
    if (!display.Ready()) {
        GTEST_SKIP() << "no Xvfb to stand in for a display without mode switching";
    }
    const std::string dir = MakeTempDir("layout-full-screen");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 800\nRESOLUTIONY 600\nFULLSCREEN true\nINIT\nTRACKER demo.trk\nBPM 120\nENDTIME 20\n");
    // These variables send SDL's video to X11 and to the test server for this run.
    const TScopedEnv x11("SDL_VIDEODRIVER", "x11");
    const TScopedEnv where("DISPLAY", display.Name());
    const TProgramResult result = RunQuorvane({}, dir);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // An exact match means this notice is the only thing written to standard error.
    EXPECT_EQ(result.err, "quorvane: the display has no 800x600 mode; full screen at 1024x768, letterboxed\n");
}
}  // namespace
