#pragma once
// Whole-file reads. Readers take bytes, not paths: this is the thin wrapper
// that turns a path into the bytes they parse.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The bytes of a regular file, or nothing when it cannot be opened or read
// or is anything else (a folder, FIFO, device or socket). Never blocks.
[[nodiscard]] std::optional<std::vector<std::byte>> ReadFileBytes(const std::string& path);

// The file's bytes; throws EFileOpenError when it cannot be opened.
[[nodiscard]] std::vector<std::byte> ReadFileBytesOrThrow(const std::string& path);

// Called with the absolute path of every file a read asks for, opened or not:
// edit mode watches them. An empty function stops the calls. Main thread only.
void SetFileReadObserver(std::function<void(const std::string& absolutePath)> observer);

[[nodiscard]] bool FileExists(const std::string& path);

// Why ReadFileBytes refused the path, in words for a message ("No such file
// or directory", "it is a folder, not a file", ...). Never opens the file.
[[nodiscard]] std::string UnreadableReason(const std::string& path);

// The name between double quotes, with a note when it starts or ends in a
// blank: a script keeps the blanks before a comment, and a name that differs
// from the file's by a blank looks the same in a message.
[[nodiscard]] std::string QuotedFileName(const std::string& path);

// Why the file cannot be read, naming it: "\"x.jpg \" (the name ends in a
// blank) does not exist" when nothing has that name, else "the file cannot
// be opened (" + UnreadableReason + ")".
[[nodiscard]] std::string CannotReadReason(const std::string& path);
