#pragma once
// Whole-file reads. Readers take bytes, not paths: this is the thin wrapper
// that turns a path into the bytes they parse.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The file's bytes, or nothing when it cannot be opened or read.
[[nodiscard]] std::optional<std::vector<std::byte>> ReadFileBytes(const std::string& path);

// The file's bytes; throws EFileOpenError when it cannot be opened.
[[nodiscard]] std::vector<std::byte> ReadFileBytesOrThrow(const std::string& path);

// Called with the absolute path of every file a read asks for, opened or not:
// edit mode watches them. An empty function stops the calls. Main thread only.
void SetFileReadObserver(std::function<void(const std::string& absolutePath)> observer);

[[nodiscard]] bool FileExists(const std::string& path);
