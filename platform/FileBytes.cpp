/*
 * Reads whole regular files into byte vectors through stdio. Each path asked for is first passed
 * to an optional process-wide observer, held in a function-local static that SetFileReadObserver
 * replaces, so paths that do not exist are reported too. ReadFileBytes and FileExists call the
 * observer directly, and ReadFileBytesOrThrow reaches it through ReadFileBytes.
 */
#include "platform/FileBytes.h"

#include "platform/Errors.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
std::function<void(const std::string&)>& Observer()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

void Observe(const std::string& path)
{
    if (Observer()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        // When the path cannot be made absolute, the observer gets it as given.
        Observer()(error ? path : absolute.lexically_normal().string());
    }
}
}  // namespace

void SetFileReadObserver(std::function<void(const std::string& absolutePath)> observer)
{
    Observer() = std::move(observer);
}

std::optional<std::vector<std::byte>> ReadFileBytes(const std::string& path)
{
    Observe(path);
    struct stat info {};
    // Directories and other non-regular files count as unreadable, the same as missing ones.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::byte> bytes;
    std::byte chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means end of file or an error, and ferror below tells the two apart; a file
        // of exactly 65536 bytes takes a second, empty read.
        if (got < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::byte> ReadFileBytesOrThrow(const std::string& path)
{
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        throw EFileOpenError(path);
    }
    return std::move(*bytes);
}

bool FileExists(const std::string& path)
{
    Observe(path);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
