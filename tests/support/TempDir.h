#pragma once
// A fresh folder of its own under the system's temporary directory, removed
// with everything in it when the object goes. Safe for tests that run side by
// side.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes the bytes to the named file in the folder; returns its path.
    std::string Write(const std::string& name, std::span<const std::byte> bytes) const;

private:
    std::filesystem::path path_;
};
