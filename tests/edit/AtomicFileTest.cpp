/*
 * Tests WriteFileAtomically, which replaces a file's bytes, keeps the previous contents at
 * BackupPathOf's path and reports failures as EQuorvaneError. FileNames lists a folder in sorted
 * order, so a test can check that nothing is left beside the target and its backup. The last test
 * makes the write fail part way by running the save in a forked child under a file size limit.
 */
#include "core/Errors.h"
#include "core/FileBytes.h"
#include "edit/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::vector<std::byte> Bytes(size_t count, uint8_t value)
{
    return std::vector<std::byte>(count, std::byte{value});
}

std::vector<std::string> FileNames(const TTempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order, so sorting makes the comparison stable.
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(AtomicSave, ReplacesTheFileAndKeepsThePreviousVersion)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.dtk", Bytes(10, 1));
    chmod(path.c_str(), 0640);
    WriteFileAtomically(path, Bytes(20, 2));
    EXPECT_EQ(ReadFileBytes(path), Bytes(20, 2));
    EXPECT_EQ(ReadFileBytes(BackupPathOf(path)), Bytes(10, 1));
    WriteFileAtomically(path, Bytes(5, 3));
    EXPECT_EQ(ReadFileBytes(BackupPathOf(path)), Bytes(20, 2));
    // Two saves leave one backup, holding the contents from before the latest save, and no other
    // file.
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"demo.dtk", "demo.dtk.bak"}));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The permission bits set before the saves carry over to the replaced file.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(AtomicSave, ANewFileHasNoBackup)
{
    const TTempDir dir;
    WriteFileAtomically(dir.File("new.dtk"), Bytes(3, 7));
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"new.dtk"}));
}

TEST(AtomicSave, AFolderThatCannotBeWrittenIsReportedWithThePath)
{
    const TTempDir dir;
    const std::string path = dir.File("missing/demo.dtk");
    try {
        WriteFileAtomically(path, Bytes(3, 7));
        FAIL() << "no error";
    } catch (const EQuorvaneError& error) {
        // rfind from position 0 is a prefix test: the message must begin with the path, and
        // whatever follows the colon is not checked.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot save " + path + ": ", 0), 0u) << error.what();
    }
}

// The write runs out of room half way (a file size limit, as a full disk
// would): the old file and its backup stay as they were, nothing is left.
TEST(AtomicSave, AWriteThatFailsHalfWayLeavesTheOldFileIntact)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.dtk", Bytes(100, 1));
    dir.Write("demo.dtk.bak", Bytes(50, 9));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child, so the save can report it.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        // Because of the fork, the 4096-byte limit applies only inside the child, and the test
        // process can still write.
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(path, Bytes(64 * 1024, 2));
        } catch (const EQuorvaneError&) {
            // Exit code 3 tells the parent the failure was thrown; 0 would mean the save claimed
            // success.
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the failed save was reported as success";
    EXPECT_EQ(ReadFileBytes(path), Bytes(100, 1));
    EXPECT_EQ(ReadFileBytes(BackupPathOf(path)), Bytes(50, 9));
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"demo.dtk", "demo.dtk.bak"}));
}
