#pragma once
// Writes a generated file in one go; every writer of the generator ends here.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

// Throws std::runtime_error naming the file when it cannot be written.
void WriteBytes(const std::filesystem::path& path, std::span<const std::byte> bytes);
void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
