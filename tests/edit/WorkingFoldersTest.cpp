/*
 * Checks how TWorkingFolders handles the process's current folder across builds. A TBuildScope
 * moves to the start folder when it opens. If Keep is called, the process stays where the build
 * ended; otherwise the scope's end returns it to the folder of the last kept build. Names tells
 * whether a texture name, read from that folder or from the start folder, names a given file.
 */
#include "edit/TWorkingFolders.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
namespace fs = std::filesystem;

// Each test starts in a folder of its own, with a data/ folder in it for a
// DATADIR to move into, and leaves the process where it was.
class WorkingFolders : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(temp_.Path() / "data");
        fs::current_path(temp_.Path());
        // start_ is read back after the change, so it is spelled as current_path reports it, which
        // the path comparisons rely on.
        start_ = fs::current_path();
    }
    // Restores the folder current before the test, so no test leaves its folder to the next one.
    void TearDown() override { fs::current_path(before_); }

    // A build that moves into data/ and is kept.
    static void BuildIntoData(TWorkingFolders& folders)
    {
        TWorkingFolders::TBuildScope scope(folders);
        fs::current_path("data");
        scope.Keep();
    }

    const fs::path before_ = fs::current_path();
    TTempDir temp_;
    fs::path start_;
};

TEST_F(WorkingFolders, KeptBuildLeavesTheProcessInTheFolderItEndedIn)
{
    TWorkingFolders folders;
    BuildIntoData(folders);
    EXPECT_EQ(fs::current_path(), start_ / "data");
}

TEST_F(WorkingFolders, EveryBuildStartsInTheStartFolder)
{
    TWorkingFolders folders;
    BuildIntoData(folders);
    // The kept build left the process in data/, yet the new scope opens in start_.
    TWorkingFolders::TBuildScope scope(folders);
    EXPECT_EQ(fs::current_path(), start_);
}

TEST_F(WorkingFolders, BuildNotKeptReturnsToThePlayingDemosFolder)
{
    TWorkingFolders folders;
    BuildIntoData(folders);
    {
        TWorkingFolders::TBuildScope scope(folders);
        fs::current_path("..");
    }
    // This build moved up to start_ and was not kept, so the scope's end brings the process back
    // to data/.
    EXPECT_EQ(fs::current_path(), start_ / "data");
}

struct NameCase {
    const char* name;
    const char* textureName;
    const char* path;  // relative to the start folder
    bool names;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkingFolderNames : public WorkingFolders, public testing::WithParamInterface<NameCase> {};

TEST_P(WorkingFolderNames, TakeANameFromTheDemosFolderOrTheStartFolder)
{
    const NameCase& c = GetParam();
    TWorkingFolders folders;
    BuildIntoData(folders);
    // data/ is the demos folder here. "wall.png" matches there or in start_, "data/wall.png"
    // matches from start_, and "../wall.png" normalises from data/ to start_/wall.png.
    EXPECT_EQ(folders.Names(c.textureName, (start_ / c.path).string()), c.names);
}

INSTANTIATE_TEST_SUITE_P(Names, WorkingFolderNames,
                         testing::Values(NameCase{"FromTheDemosFolder", "wall.png", "data/wall.png", true},
                                         NameCase{"FromTheStartFolder", "wall.png", "wall.png", true},
                                         NameCase{"WithAFolderFromTheStart", "data/wall.png", "data/wall.png", true},
                                         NameCase{"NormalisedUpward", "../wall.png", "wall.png", true},
                                         NameCase{"ElsewhereIsNotIt", "wall.png", "other/wall.png", false},
                                         NameCase{"AnotherNameIsNotIt", "sky.png", "data/wall.png", false}),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });
}  // namespace
