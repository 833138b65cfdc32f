#include "app/TStarterProject.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>

namespace {
TEST(StarterProject, NewWritesADemoThatPlaysToItsEndWithoutAWord)
{
    const std::string parent = MakeTempDir("starter");
    const TProgramResult made = RunQuorvane({"--new", "first"}, parent);
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_NE(made.out.find("quorvane demo.qvn"), std::string::npos) << made.out;
    const std::string dir = parent + "/first";
    for (const char* file : {"demo.qvn", "music.wav", "beat.trk", "logo.png", "plasma.frag", "README.md",
                             "keys_sky.blue.track", "keys_glow.track"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/" + file)) << file;
    }
    // Offline and small, so the whole 16 seconds render quickly.
    const TProgramResult played = RunQuorvane({"--capture", "out", "--fps", "2", "--size", "200x150", "demo.qvn"}, dir);
    EXPECT_EQ(played.exitStatus, 0) << played.err;
    // Only the progress bar: no warning, no notice.
    EXPECT_EQ(played.err.find("warning"), std::string::npos) << played.err;
    EXPECT_EQ(played.err.find("quorvane:"), std::string::npos) << played.err;
    // The demotrack's 16 seconds at 2 frames a second, and no more.
    EXPECT_TRUE(std::filesystem::exists(dir + "/out/frame-000032.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/frame-000036.png"));
    // The logo's ring is drawn over the background; the plasma shader colours
    // a band along the bottom away from the background above it.
    const TPicture picture = ReadPicture(dir + "/out/frame-000006.png", 200, 150);
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_GT(picture.At(100, 75 + 22)[0], picture.At(2, 2)[0] + 100);
    // The background's blue follows its keys: 48 at the start, 140 from row 32 (4 s; at
    // 5 s the bar's flash is over).
    const TPicture start = ReadPicture(dir + "/out/frame-000000.png", 200, 150);
    const TPicture keyed = ReadPicture(dir + "/out/frame-000010.png", 200, 150);
    ASSERT_FALSE(start.rgb.empty() || keyed.rgb.empty());
    EXPECT_NEAR(start.At(2, 2)[2], 48, 2);
    EXPECT_NEAR(keyed.At(2, 2)[2], 140, 2);
    const std::array<int, 3> corner = picture.At(2, 2);
    const std::array<int, 3> band = picture.At(2, 140);
    EXPECT_GT(std::abs(band[0] - corner[0]) + std::abs(band[1] - corner[1]) + std::abs(band[2] - corner[2]), 30);
}

TEST(StarterProject, NewRefusesAFolderThatIsNotEmpty)
{
    const std::string parent = MakeTempDir("starter-full");
    std::filesystem::create_directory(parent + "/mine");
    WriteTextFile(parent + "/mine/notes.txt", "keep me\n");
    const TProgramResult result = RunQuorvane({"--new", "mine"}, parent);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "quorvane: mine is not empty: --new writes into a new or empty folder only\n");
}

TEST(StarterProject, MusicAndDemotrackAreEquallyLong)
{
    const double musicSeconds = static_cast<double>(TStarterProject::Music().size()) / TStarterProject::SampleRate;
    const double demoSeconds = TStarterProject::Rows / 4.0 * 60.0 / TStarterProject::Bpm;
    EXPECT_DOUBLE_EQ(musicSeconds, demoSeconds);
    EXPECT_EQ(TStarterProject::Demotrack().size(), 8u + 8u * TStarterProject::Rows);
}
}  // namespace

namespace {
TEST(StarterProject, AWriteThatFailsLeavesNothingAndASecondTryWorks)
{
    const std::string parent = MakeTempDir("starter-disk-full");
    const std::string folder = parent + "/first";
    std::string error;
    {
        const TFileSizeLimit diskFull(64 * 1024);  // the music is larger
        EXPECT_FALSE(TStarterProject::Write(folder, error));
    }
    EXPECT_EQ(error.rfind("cannot write the files into " + folder + ": ", 0), 0u) << error;
    EXPECT_TRUE(std::filesystem::is_empty(parent)) << "a half-written project or its staging folder was left";
    error.clear();
    EXPECT_TRUE(TStarterProject::Write(folder, error)) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/music.wav"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(parent), {}), 1);
}

TEST(StarterProject, AnEmptyFolderNameIsRefused)
{
    std::string error;
    EXPECT_FALSE(TStarterProject::Write("", error));
    EXPECT_EQ(error, "--new wants the name of the folder to make, not an empty one");
}

// Given explicitly, "" is a name to refuse; it does not play the demo.
TEST(StarterProject, NewWithAnEmptyNameIsRefusedByTheProgram)
{
    const TProgramResult result = RunQuorvane({"--new", ""}, MakeTempDir("starter-empty-name"));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "quorvane: --new wants the name of the folder to make, not an empty one\n");
}
}  // namespace
