/*
 * Implements the chunk reader: each fixed-width read first calls Need, which throws through Fail
 * when fewer bytes remain than asked, and only then reads through the TByteReader over the same
 * body span. String and Count add their own checks before reading.
 */
#include "assets/ChunkReader3DS.h"

#include "assets/Const3DS.h"
#include "assets/E3DSError.h"

#include <algorithm>

TChunkReader3DS::TChunkReader3DS(std::span<const std::byte> body, uint16_t tag, uint32_t position,
                                 const std::string& fileName)
    : body_(body), reader_(body), tag_(tag), position_(position), fileName_(fileName)
{
}

uint8_t TChunkReader3DS::U8()
{
    Need(1);
    return reader_.U8();
}

uint16_t TChunkReader3DS::U16()
{
    Need(2);
    return reader_.U16();
}

int16_t TChunkReader3DS::I16()
{
    Need(2);
    return reader_.I16();
}

uint32_t TChunkReader3DS::U32()
{
    Need(4);
    return reader_.U32();
}

float TChunkReader3DS::F32()
{
    Need(4);
    return reader_.F32();
}

std::string TChunkReader3DS::String()
{
    // Searches only the bytes left in this chunk for a NUL, so CString never runs into the next
    // chunk.
    const auto rest = body_.subspan(reader_.Position());
    if (std::find(rest.begin(), rest.end(), std::byte{0}) == rest.end()) {
        Fail(Const3DS::kMsgNoNul);
    }
    return reader_.CString();
}

uint16_t TChunkReader3DS::Count(size_t itemBytes)
{
    const uint16_t count = U16();
    // In size_t: a count of 1000 items of 8 bytes needs 8000 remaining bytes, or the read fails.
    if (static_cast<size_t>(count) * itemBytes > reader_.Remaining()) {
        Fail(Const3DS::kMsgCountTooLarge);
    }
    return count;
}

std::span<const std::byte> TChunkReader3DS::Rest()
{
    // Takes exactly what remains, so it needs no check.
    return reader_.Bytes(reader_.Remaining());
}

void TChunkReader3DS::Skip(size_t count)
{
    Need(count);
    reader_.Skip(count);
}

void TChunkReader3DS::Fail(const char* reason) const
{
    // Names the chunk's tag and file offset, not the offset of the failed read.
    throw Malformed3DS(tag_, position_, fileName_, reason);
}

void TChunkReader3DS::Need(size_t count) const
{
    if (count > reader_.Remaining()) {
        Fail(Const3DS::kMsgDataPastEnd);
    }
}
