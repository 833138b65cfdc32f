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

std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FileNames(const TTempDir& dir)
{
    return FileNames(dir.Path());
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
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"demo.dtk", "demo.dtk.bak"}));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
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
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(path, Bytes(64 * 1024, 2));
        } catch (const EQuorvaneError&) {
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

// A version that came from elsewhere gets a name of its own: no later save,
// of either kind, writes over it.
TEST(AtomicSave, NumberedBackupsNeverReplaceAnEarlierOne)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.dtk", Bytes(10, 1));
    EXPECT_EQ(WriteFileAtomically(path, Bytes(20, 2), TBackupKind::Numbered), path + ".bak1");
    EXPECT_EQ(WriteFileAtomically(path, Bytes(30, 3), TBackupKind::Numbered), path + ".bak2");
    EXPECT_EQ(WriteFileAtomically(path, Bytes(40, 4)), BackupPathOf(path));
    EXPECT_EQ(ReadFileBytes(path), Bytes(40, 4));
    EXPECT_EQ(ReadFileBytes(path + ".bak1"), Bytes(10, 1));
    EXPECT_EQ(ReadFileBytes(path + ".bak2"), Bytes(20, 2));
    EXPECT_EQ(ReadFileBytes(BackupPathOf(path)), Bytes(30, 3));
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"demo.dtk", "demo.dtk.bak", "demo.dtk.bak1", "demo.dtk.bak2"}));
}

struct LinkCase {
    const char* name;
    TBackupKind kind;
    const char* backup;
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtomicSaveThroughALink : public testing::TestWithParam<LinkCase> {};

// A demotrack shared through a symbolic link: the save changes what the link
// names, the link stays, and the backup is a plain copy of the old content.
TEST_P(AtomicSaveThroughALink, WritesTheTargetAndKeepsTheLink)
{
    const TTempDir dir;
    std::filesystem::create_directory(dir.Path() / "shared");
    const std::string target = dir.Write("shared/beat.trk", Bytes(10, 1));
    const std::string link = dir.File("beat.trk");
    std::filesystem::create_symlink("shared/../shared/beat.trk", link);

    const std::string kept = WriteFileAtomically(link, Bytes(20, 2), GetParam().kind);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "shared/../shared/beat.trk");
    EXPECT_EQ(ReadFileBytes(target), Bytes(20, 2));
    const std::filesystem::path backup = dir.Path() / "shared" / GetParam().backup;
    ASSERT_TRUE(std::filesystem::exists(backup));
    EXPECT_TRUE(std::filesystem::equivalent(kept, backup)) << kept;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(backup)));
    EXPECT_EQ(ReadFileBytes(backup.string()), Bytes(10, 1));
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"beat.trk", "shared"}));
    EXPECT_EQ(FileNames(dir.Path() / "shared"), (std::vector<std::string>{"beat.trk", GetParam().backup}));
}

INSTANTIATE_TEST_SUITE_P(Backups, AtomicSaveThroughALink,
                         testing::Values(LinkCase{"Replace", TBackupKind::Replace, "beat.trk.bak"},
                                         LinkCase{"Numbered", TBackupKind::Numbered, "beat.trk.bak1"}),
                         [](const testing::TestParamInfo<LinkCase>& info) { return info.param.name; });
