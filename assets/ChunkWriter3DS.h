#pragma once
// Writes 3DS chunks: little-endian fields into a growing byte array, with
// chunks opened by Begin and closed by End, which patches the size into the
// header. Header writes a header with any size at all, so fixtures can hold
// the malformed chunks a reader must survive. Owns its bytes; no GL.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class TChunkWriter3DS {
public:
    // Opens a chunk; its size is written when it is closed.
    void Begin(uint16_t tag);
    void End();
    // A header with the size given, counted by nobody.
    void Header(uint16_t tag, uint32_t size);

    void U8(uint8_t value);
    void U16(uint16_t value);
    void I16(int16_t value);
    void U32(uint32_t value);
    void F32(float value);
    // The text and its terminating NUL.
    void String(std::string_view text);
    void Bytes(std::span<const std::byte> bytes);

    // Closes every chunk still open and hands the bytes over.
    [[nodiscard]] std::vector<std::byte> Take();

private:
    std::vector<std::byte> bytes_;
    std::vector<size_t> open_;
};
