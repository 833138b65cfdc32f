#pragma once
// Reads the body of one 3DS chunk (the bytes after its header, up to its
// declared end) through the bounds-checked reader. Every read that would leave
// the chunk raises E3DSError naming the chunk's tag and file offset, so a
// count or string that overruns its chunk never reaches the next one.
// Non-owning: the bytes must outlive the reader.
#include "core/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TChunkReader3DS {
public:
    TChunkReader3DS(std::span<const std::byte> body, uint16_t tag, uint32_t position, const std::string& fileName);

    [[nodiscard]] uint16_t Tag() const { return tag_; }
    [[nodiscard]] size_t Position() const { return reader_.Position(); }
    [[nodiscard]] size_t Remaining() const { return reader_.Remaining(); }

    [[nodiscard]] uint8_t U8();
    [[nodiscard]] uint16_t U16();
    [[nodiscard]] int16_t I16();
    [[nodiscard]] uint32_t U32();
    [[nodiscard]] float F32();
    // A NUL-terminated string that ends inside the chunk.
    [[nodiscard]] std::string String();
    // A 16-bit count of items of itemBytes each, all of which must fit in
    // what remains of the chunk: checked before anyone allocates for them.
    [[nodiscard]] uint16_t Count(size_t itemBytes);
    [[nodiscard]] std::span<const std::byte> Rest();
    void Skip(size_t count);

    [[noreturn]] void Fail(const char* reason) const;

private:
    void Need(size_t count) const;

    std::span<const std::byte> body_;
    TByteReader reader_;
    uint16_t tag_ = 0;
    uint32_t position_ = 0;
    const std::string& fileName_;
};
