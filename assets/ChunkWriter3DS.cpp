/*
 * Writes little-endian 3DS chunk data into bytes_, with open_ holding the start offset of each
 * chunk not yet closed. Begin pushes the current end and writes a header of size 0. End pops the
 * innermost offset and patches the four size bytes that follow the tag, so chunks must be closed
 * innermost first. Take closes whatever is still open and leaves the writer empty.
 */
#include "assets/ChunkWriter3DS.h"

#include <cstring>
#include <utility>

void TChunkWriter3DS::Begin(uint16_t tag)
{
    open_.push_back(bytes_.size());
    Header(tag, 0);
}

void TChunkWriter3DS::End()
{
    if (open_.empty()) {
        return;
    }
    const size_t start = open_.back();
    open_.pop_back();
    // The size includes the 6-byte header, so a chunk holding a single U32 gets a size of 10.
    auto size = static_cast<uint32_t>(bytes_.size() - start);
    for (size_t i = 0; i < 4; ++i) {
        bytes_[start + 2 + i] = static_cast<std::byte>(size & 0xFFu);
        size >>= 8;
    }
}

void TChunkWriter3DS::Header(uint16_t tag, uint32_t size)
{
    U16(tag);
    U32(size);
}

void TChunkWriter3DS::U8(uint8_t value)
{
    bytes_.push_back(static_cast<std::byte>(value));
}

void TChunkWriter3DS::U16(uint16_t value)
{
    U8(static_cast<uint8_t>(value & 0xFFu));
    U8(static_cast<uint8_t>(value >> 8));
}

void TChunkWriter3DS::I16(int16_t value)
{
    U16(static_cast<uint16_t>(value));
}

void TChunkWriter3DS::U32(uint32_t value)
{
    U16(static_cast<uint16_t>(value & 0xFFFFu));
    U16(static_cast<uint16_t>(value >> 16));
}

void TChunkWriter3DS::F32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void TChunkWriter3DS::String(std::string_view text)
{
    for (const char c : text) {
        U8(static_cast<uint8_t>(c));
    }
    U8(0);
}

void TChunkWriter3DS::Bytes(std::span<const std::byte> bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

std::vector<std::byte> TChunkWriter3DS::Take()
{
    while (!open_.empty()) {
        End();
    }
    return std::exchange(bytes_, {});
}
