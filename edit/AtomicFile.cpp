#include "edit/AtomicFile.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {
// What saving needs of the system: the Windows side has no hard-link call
// of the POSIX kind, no file modes, and a rename that does not replace.
#ifdef _WIN32
bool LinkFile(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) {
        errno = error == std::errc::file_exists ? EEXIST : EIO;
    }
    return !error;
}

void CopyMode(int, mode_t) {}

int FlushFile(int fd)
{
    return _commit(fd);
}

// MOVEFILE_WRITE_THROUGH returns once the move is on the disk: the folder
// needs no flush of its own.
bool RenameOver(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

void FlushFolder(const std::string&) {}
#else
bool LinkFile(const std::string& from, const std::string& to)
{
    return link(from.c_str(), to.c_str()) == 0;
}

void CopyMode(int fd, mode_t mode)
{
    fchmod(fd, mode & 07777);
}

int FlushFile(int fd)
{
    return fsync(fd);
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

// The rename itself survives a crash only once the folder is flushed.
void FlushFolder(const std::string& folder)
{
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}
#endif

constexpr int MaxNumberedBackups = 9999;
constexpr int MaxLinkHops = 40;  // as the kernel allows

// Owns a temporary file until it is renamed into place.
class TTempFile {
public:
    explicit TTempFile(const std::string& path) : name_(path + ".saving-XXXXXX")
    {
        std::vector<char> pattern(name_.begin(), name_.end());
        pattern.push_back('\0');
        fd_ = mkstemp(pattern.data());
        name_.assign(pattern.data());
    }
    ~TTempFile()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
        if (!renamed_) {
            unlink(name_.c_str());
        }
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    [[nodiscard]] int Fd() const { return fd_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }
    void Renamed() { renamed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw EQuorvaneError("Cannot save " + path + ": " + reason);
}

std::string Reason()
{
    return std::strerror(errno);
}

void WriteAll(int fd, std::span<const std::byte> bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail(path, n < 0 ? Reason() : "nothing written");
        }
        done += static_cast<size_t>(n);
    }
}

// The old file becomes PATH.bak by a second name for the same bytes, so the
// backup costs no copy and exists before the new file replaces the old one.
std::string KeepBackup(const std::string& path)
{
    const std::string backup = BackupPathOf(path);
    const std::string fresh = backup + ".new";
    unlink(fresh.c_str());
    if (!LinkFile(path, fresh)) {
        std::error_code error;
        std::filesystem::copy_file(path, fresh, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            Fail(path, "cannot keep a backup: " + error.message());
        }
    }
    if (!RenameOver(fresh, backup)) {
        const std::string reason = Reason();
        unlink(fresh.c_str());
        Fail(path, "cannot keep a backup: " + reason);
    }
    return backup;
}

// link() and a copy without overwrite both refuse a name that is taken, so
// an earlier backup survives even one made meanwhile by another program.
std::string KeepNumberedBackup(const std::string& path)
{
    for (int number = 1; number <= MaxNumberedBackups; ++number) {
        const std::string backup = BackupPathOf(path) + std::to_string(number);
        if (LinkFile(path, backup)) {
            return backup;
        }
        if (errno == EEXIST) {
            continue;
        }
        std::error_code error;
        if (std::filesystem::copy_file(path, backup, std::filesystem::copy_options::none, error)) {
            return backup;
        }
        if (error != std::errc::file_exists) {
            Fail(path, "cannot keep a backup: " + error.message());
        }
    }
    Fail(path, "cannot keep a backup: every name up to " + BackupPathOf(path) + std::to_string(MaxNumberedBackups) +
                   " is taken");
}

// The file a save replaces: the end of a chain of symbolic links, so the
// links stay links and the backups are copies of the content, not of a link.
std::string Resolved(const std::string& path)
{
    std::filesystem::path file(path);
    bool followed = false;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(file, error)) {
            break;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) {
            break;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
        followed = true;
    }
    if (!followed) {
        return path;
    }
    // ".." in a link's target is taken from the real folder, as the kernel takes it.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(file.parent_path(), error);
    return error ? file.string() : (folder / file.filename()).string();
}
}  // namespace

std::string BackupPathOf(const std::string& path)
{
    return path + ".bak";
}

std::string WriteFileAtomically(const std::string& named, std::span<const std::byte> bytes, TBackupKind backup)
{
    const std::string path = Resolved(named);
    TTempFile temp(path);
    if (temp.Fd() < 0) {
        Fail(path, Reason());
    }
    struct stat old {};
    const bool existed = stat(path.c_str(), &old) == 0;
    if (existed) {
        CopyMode(temp.Fd(), old.st_mode);
    }
    WriteAll(temp.Fd(), bytes, path);
    if (FlushFile(temp.Fd()) != 0 || !temp.Close()) {
        Fail(path, Reason());
    }
    std::string kept;
    if (existed) {
        kept = backup == TBackupKind::Numbered ? KeepNumberedBackup(path) : KeepBackup(path);
    }
    if (!RenameOver(temp.Name(), path)) {
        Fail(path, Reason());
    }
    temp.Renamed();
    FlushFolder(std::filesystem::path(path).parent_path().string());
    return kept;
}
