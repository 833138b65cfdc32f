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

namespace {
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
void KeepBackup(const std::string& path)
{
    const std::string backup = BackupPathOf(path);
    const std::string fresh = backup + ".new";
    unlink(fresh.c_str());
    if (link(path.c_str(), fresh.c_str()) != 0) {
        std::error_code error;
        std::filesystem::copy_file(path, fresh, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            Fail(path, "cannot keep a backup: " + error.message());
        }
    }
    if (rename(fresh.c_str(), backup.c_str()) != 0) {
        const std::string reason = Reason();
        unlink(fresh.c_str());
        Fail(path, "cannot keep a backup: " + reason);
    }
}
}  // namespace

std::string BackupPathOf(const std::string& path)
{
    return path + ".bak";
}

void WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes)
{
    TTempFile temp(path);
    if (temp.Fd() < 0) {
        Fail(path, Reason());
    }
    struct stat old {};
    const bool existed = stat(path.c_str(), &old) == 0;
    if (existed) {
        fchmod(temp.Fd(), old.st_mode & 07777);
    }
    WriteAll(temp.Fd(), bytes, path);
    if (fsync(temp.Fd()) != 0 || !temp.Close()) {
        Fail(path, Reason());
    }
    if (existed) {
        KeepBackup(path);
    }
    if (rename(temp.Name().c_str(), path.c_str()) != 0) {
        Fail(path, Reason());
    }
    temp.Renamed();
    // The rename itself survives a crash only once the folder is flushed.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}
