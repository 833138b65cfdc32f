#pragma once
// Writing a file so that a reader only ever sees the old bytes or the new
// ones: the new bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the old one. The previous version is kept
// as PATH.bak. No GL.
#include <cstddef>
#include <span>
#include <string>

// Throws EQuorvaneError ("Cannot save PATH: reason") when any step fails;
// the file at PATH is then as it was, and no temporary file is left.
void WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes);

// PATH.bak, where WriteFileAtomically keeps the previous version.
[[nodiscard]] std::string BackupPathOf(const std::string& path);
