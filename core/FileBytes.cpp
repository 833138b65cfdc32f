/*
 * Turns a path into a file's whole bytes or, when that fails, into words for a message. Every read
 * or existence check first reports the path to the optional observer. ReadFileBytes then opens
 * without waiting, refuses anything but a regular file by checking the open descriptor, and reads
 * 64 KiB at a time; TFileDescriptor closes the descriptor on each return. The reason functions use
 * stat and access and never open the file, so they can explain a read after it failed.
 */
#include "core/FileBytes.h"

#include "core/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace {
std::function<void(const std::string&)>& Observer()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

void Observe(const std::string& path)
{
    // With no observer set nothing is computed. When absolute() fails the path is passed on as
    // given; otherwise it is passed in absolute, lexically normal form, so "a/../b.jpg" becomes
    // the working directory followed by "/b.jpg".
    if (Observer()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        Observer()(error ? path : absolute.lexically_normal().string());
    }
}

// Closes the descriptor when the read is over, whichever way it ends.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    ~TFileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Copying is deleted, so the descriptor is closed exactly once.
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    [[nodiscard]] int Get() const { return fd_; }

private:
    int fd_;
};

// Opening a FIFO for reading waits for a writer, and a device may never
// answer: the open does not wait, and anything but a regular file is refused
// before a byte is read.
#ifdef _WIN32
// No open waits on Windows; the bytes are read as they are (binary), and a
// spawned encoder does not inherit the descriptor.
int OpenForReading(const std::string& path)
{
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
#else
int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}
#endif

int OpenRegularFile(const std::string& path)
{
    const int fd = OpenForReading(path);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // The type is tested on the open descriptor rather than on the path, so the file checked is
    // the one that will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

void SetFileReadObserver(std::function<void(const std::string& absolutePath)> observer)
{
    Observer() = std::move(observer);
}

std::optional<std::vector<std::byte>> ReadFileBytes(const std::string& path)
{
    // The path is reported before the open, so a path that does not exist yet is still watched.
    Observe(path);
    const TFileDescriptor file(OpenRegularFile(path));
    if (file.Get() < 0) {
        return std::nullopt;
    }
    std::vector<std::byte> bytes;
    std::byte chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        // A read cut short by a signal is retried rather than counted as a failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        // A read of zero bytes means end of file, so an empty file gives an empty vector, not
        // nothing.
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

std::vector<std::byte> ReadFileBytesOrThrow(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        // The reason is worked out afterwards from stat, so it describes the path as it is at that
        // moment.
        throw EFileOpenError(path, UnreadableReason(path));
    }
    return std::move(*bytes);
}

bool FileExists(const std::string& path)
{
    Observe(path);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string UnreadableReason(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder, not a file";
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a regular file (a pipe, device or socket)";
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return std::strerror(errno);
    }
    return "it cannot be read";
}

std::string QuotedFileName(const std::string& path)
{
    std::string quoted = "\"" + path + "\"";
    if (!path.empty() && path.front() == ' ') {
        quoted += " (the name starts with a blank)";
    } else if (!path.empty() && path.back() == ' ') {
        quoted += " (the name ends in a blank)";
    }
    return quoted;
}

std::string CannotReadReason(const std::string& path)
{
    struct stat info {};
    // Only a missing path is named as such. Any other stat failure falls through to
    // UnreadableReason, which runs stat again and reports the system's own text.
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        return QuotedFileName(path) + " does not exist";
    }
    return "the file cannot be opened (" + UnreadableReason(path) + ")";
}
