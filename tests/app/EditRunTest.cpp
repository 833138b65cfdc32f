#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A broken script does not end edit mode: its error is reported and the
// program waits for a good save, until a signal ends it in order.
TEST(EditRun, BrokenScriptWaitsForASaveUntilATermSignal)
{
    const std::string dir = MakeTempDir("edit-broken");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", "INIT\nTRACKER demo.trk\nBPM fast\n");
    const std::string command = "cd '" + dir +
                                "' && timeout --preserve-status -s TERM 3 '" QUORVANE_EXE
                                "' --edit --headless velmorak.qvn >/dev/null 2>err.txt </dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    EXPECT_NE(ReadFile(dir + "/err.txt").find("velmorak.qvn:3: 'fast' is not a valid floating point value"),
              std::string::npos)
        << ReadFile(dir + "/err.txt");
}

TEST(EditRun, EditDoesNotGoWithOfflineRuns)
{
    const TProgramResult result = RunQuorvane({"--edit", "--capture", "out"}, MakeTempDir("edit-usage"));
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("--edit plays in real time"), std::string::npos) << result.err;
}
}  // namespace
