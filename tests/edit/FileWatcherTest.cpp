/*
 * Checks that TFileWatcher reports a watched file once its change has settled past a quiet time,
 * by polling TakeChanged with explicit clock values instead of sleeping. Each test makes files in
 * a temporary folder, gives the watcher its list with SetFiles, changes files, then polls through
 * Settled. The parameterized test runs the same check for three ways an editor can save. The other
 * tests check that unwatched files in the folder are ignored, that a file created after SetFiles
 * is seen, and that a file dropped from the list is no longer reported.
 */
#include "edit/TFileWatcher.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
using namespace std::chrono_literals;

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next poll.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A frame's poll now, then one past the quiet time, without sleeping.
std::set<std::string> Settled(TFileWatcher& watcher)
{
    // The first poll happens at the current time; the second is stamped one second later so
    // anything still pending is reported; merge keeps a path reported by both polls only once.
    std::set<std::string> changed = watcher.TakeChanged(TFileWatcher::TClock::now());
    changed.merge(watcher.TakeChanged(TFileWatcher::TClock::now() + 1s));
    return changed;
}

// One way of saving, with the name that gtest puts into the instantiated test's name.
struct SaveCase {
    const char* name;
    void (*save)(const std::string& path);
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileWatcherSave : public testing::TestWithParam<SaveCase> {};

TEST_P(FileWatcherSave, ReportsTheFileOnceAfterItSettles)
{
    const TTempDir dir;
    const std::string watched = dir.File("scene.qvn");
    Write(watched, "INIT\n");
    Write(dir.File("other.txt"), "x");
    TFileWatcher watcher;
    ASSERT_TRUE(watcher.Working());
    watcher.SetFiles({watched});

    GetParam().save(watched);
    // Right after the save, a poll at the current time must return nothing yet.
    EXPECT_TRUE(watcher.TakeChanged(TFileWatcher::TClock::now()).empty()) << "reported before it settled";
    EXPECT_EQ(Settled(watcher), std::set<std::string>{watched});
    // A second Settled finds nothing, so each change is reported exactly once.
    EXPECT_TRUE(Settled(watcher).empty()) << "reported twice";
}

INSTANTIATE_TEST_SUITE_P(Editors, FileWatcherSave,
                         testing::Values(SaveCase{"WriteInPlace",
                                                  [](const std::string& path) { Write(path, "INIT\nBPM 120\n"); }},
                                         SaveCase{"RenameOver",
                                                  [](const std::string& path) {
                                                      // Renaming over the path replaces its directory
                                                      // entry, so the watcher must follow the path and not
                                                      // the file it first saw.
                                                      Write(path + ".tmp", "INIT\nBPM 120\n");
                                                      std::filesystem::rename(path + ".tmp", path);
                                                  }},
                                         SaveCase{"DeleteAndCreate",
                                                  [](const std::string& path) {
                                                      std::filesystem::remove(path);
                                                      Write(path, "INIT\nBPM 120\n");
                                                  }}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST(FileWatcher, IgnoresOtherFilesOfTheFolder)
{
    const TTempDir dir;
    TFileWatcher watcher;
    watcher.SetFiles({dir.File("scene.qvn")});
    Write(dir.File("other.txt"), "x");
    // A name that only begins with the watched name must not match it.
    Write(dir.File("scene.qvn.swp"), "x");
    EXPECT_TRUE(Settled(watcher).empty());
}

TEST(FileWatcher, SeesAFileThatDidNotExistYet)
{
    const TTempDir dir;
    // The folder exists but the watched file does not.
    std::filesystem::create_directory(dir.Path() / "data");
    const std::string missing = dir.File("data/wall.jpg");
    TFileWatcher watcher;
    watcher.SetFiles({missing});
    Write(missing, "jpeg");
    EXPECT_EQ(Settled(watcher), std::set<std::string>{missing});
}

TEST(FileWatcher, StopsWatchingFilesNoLongerAsked)
{
    const TTempDir dir;
    const std::string first = dir.File("a.qvn");
    TFileWatcher watcher;
    watcher.SetFiles({first});
    // An empty list drops every file watched before.
    watcher.SetFiles({});
    Write(first, "x");
    EXPECT_TRUE(Settled(watcher).empty());
}
}  // namespace
