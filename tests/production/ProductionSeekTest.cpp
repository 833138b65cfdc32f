// A seek in edit mode over the sample production shows what a capture started
// at that time shows first: scenes with a history (the rubber body, the
// synthesizer's camera jumps) as well as the plain intro.
#include "edit/TEditSession.h"
#include "platform/PlatformOptions.h"
#include "platform/Window.h"
#include "production/GeneratedData.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// name becomes the test name; time and seconds must give the same moment, one for the command line
// and one for SeekTo.
struct SeekCase {
    const char* name;
    const char* time;  // as the command line gives it
    double seconds;
};

// Lets the test framework print a case by its name.
void PrintTo(const SeekCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProductionSeek : public testing::TestWithParam<SeekCase> {};

TEST_P(ProductionSeek, FrameAfterASeekEqualsTheFirstFrameOfACaptureFromThere)
{
    // Each case works in its own folder, with the shared data linked in and the script copied.
    const fs::path dir = fs::path(MakeTempDir(std::string("production-seek-") + GetParam().name));
    fs::create_directory_symlink(GeneratedDir(), dir / "data");
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "production" / "velmorak.qvn", dir / "velmorak.qvn");
    PlatformOptions().headless = true;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    std::vector<unsigned char> edited;
    int width = 0;
    int height = 0;
    {
        TEditSession session("velmorak.qvn");
        session.showStatus = false;
        // Only the frame drawn after the final seek is captured; earlier frames pass through
        // untouched.
        bool wanted = false;
        session.afterDemoFrame = [&] {
            if (!wanted) {
                return;
            }
            width = CurrentWindow.width;
            height = CurrentWindow.height;
            // Three bytes a pixel, read from the back buffer where the frame was just drawn.
            edited.assign(static_cast<size_t>(width) * height * 3, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, edited.data());
        };
        session.Start();
        ASSERT_NE(session.Demo(), nullptr) << session.Error();
        // A few frames from the start first, so the effects and GL have a past.
        for (int frame = 0; frame < 3; ++frame) {
            session.Frame();
        }
        // Paused, a seek sets the time exactly and frames do not advance it, which the equality
        // check below relies on.
        session.Transport().SetPaused(true);
        // Visits earlier and later times first, so any state left by other moments must be undone
        // by the final seek.
        for (const double visited : {20.0, 60.0, 150.0}) {
            session.SeekTo(visited);
            session.Frame();
        }
        session.SeekTo(GetParam().seconds);
        wanted = true;
        session.Frame();
        ASSERT_EQ(session.Transport().Time(), GetParam().seconds);
    }
    fs::current_path(previous);
    // With the same start and end, the capture writes a single frame, frame-000000.png.
    const TProgramResult capture =
        RunQuorvane({"--capture", "out", "--from", GetParam().time, "--to", GetParam().time}, dir.string());
    ASSERT_EQ(capture.exitStatus, 0) << capture.err;
    // Read at the edit window's size, so the two pictures line up pixel for pixel.
    const TPicture offline = ReadPicture((dir / "out" / "frame-000000.png").string(), width, height);
    ASSERT_EQ(offline.rgb.size(), edited.size());
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> want = offline.At(x, y);
            const unsigned char* got = &edited[(static_cast<size_t>(y) * width + x) * 3];
            differing += (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ? 1 : 0;
        }
    }
    // Any single differing pixel fails: the seek must reproduce the capture exactly.
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ProductionSeek,
                         testing::Values(SeekCase{"Intro", "20", 20.0}, SeekCase{"Rubber", "110.1", 110.1},
                                         SeekCase{"Synth", "170", 170.0}),
                         [](const testing::TestParamInfo<SeekCase>& info) { return info.param.name; });

}  // namespace
