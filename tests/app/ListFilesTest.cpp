// `quorvane --list-files`: the dry pass as a release tool reads it, a line
// number, a tab and an absolute path per file, and a missing file named with
// its script line.
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
constexpr const char* Script =
    "LOADINGSCREEN wait.bmp\n"
    "INIT\n"
    "LOADMUSIC song.ogg\n"
    "TRACKER sync.trk\n"
    "BPM 120\n";

TEST(ListFiles, PrintsLineTabAndAbsolutePath)
{
    const std::string dir = MakeTempDir("list-files");
    WriteTextFile(dir + "/demo.qvn", Script);
    WriteTextFile(dir + "/wait.bmp", "x");
    WriteTextFile(dir + "/song.ogg", "x");
    WriteZeroDemotrack(dir + "/sync.trk", 1, 64);
    const TProgramResult result = RunQuorvane({"--list-files", "demo.qvn"}, dir);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    const std::string folder = fs::path(dir).lexically_normal().string();
    EXPECT_EQ(result.out, "0\t" + folder + "/demo.qvn\n2\t" + folder + "/wait.bmp\n3\t" + folder + "/song.ogg\n4\t" +
                              folder + "/sync.trk\n");
}

TEST(ListFiles, AMissingFileStopsWithItsLine)
{
    const std::string dir = MakeTempDir("list-files-missing");
    WriteTextFile(dir + "/demo.qvn", Script);
    WriteTextFile(dir + "/wait.bmp", "x");
    WriteZeroDemotrack(dir + "/sync.trk", 1, 64);
    const TProgramResult result = RunQuorvane({"--list-files", "demo.qvn"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    const std::string folder = fs::path(dir).lexically_normal().string();
    EXPECT_NE(result.err.find("demo.qvn:3: \"" + folder + "/song.ogg\" does not exist"), std::string::npos)
        << result.err;
}
}  // namespace
