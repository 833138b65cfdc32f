/*
 * Both overloads end in one binary write that truncates any existing file; the uint8_t overload
 * only views its span as bytes and forwards it.
 */
#include "production/FileOutput.h"

#include <fstream>
#include <stdexcept>

void WriteBytes(const std::filesystem::path& path, std::span<const std::byte> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this single check covers both opening and
    // writing.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes)
{
    WriteBytes(path, std::as_bytes(bytes));
}
