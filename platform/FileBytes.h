#pragma once
// Whole-file reads. Readers take bytes, not paths: this is the thin wrapper
// that turns a path into the bytes they parse.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The file's bytes, or nothing when it cannot be opened or read.
[[nodiscard]] std::optional<std::vector<std::byte>> ReadFileBytes(const std::string& path);

// The file's bytes; throws EFileOpenError when it cannot be opened.
[[nodiscard]] std::vector<std::byte> ReadFileBytesOrThrow(const std::string& path);

[[nodiscard]] bool FileExists(const std::string& path);
