#pragma once
// The one way to read a field from file bytes: a bounds-checked little-endian
// cursor over a span it does not own. A read past the end throws EReadError
// ("Stream read error"); TryRead* variants report it instead.
#include "core/Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

class TByteReader {
public:
    explicit TByteReader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    [[nodiscard]] size_t Position() const { return pos_; }
    [[nodiscard]] size_t Size() const { return bytes_.size(); }
    [[nodiscard]] size_t Remaining() const { return bytes_.size() - pos_; }
    [[nodiscard]] bool AtEnd() const { return pos_ >= bytes_.size(); }

    // Moves the cursor; a position past the end throws.
    void Seek(size_t position)
    {
        if (position > bytes_.size()) {
            throw EReadError();
        }
        pos_ = position;
    }
    void Skip(size_t count) { Seek(Checked(count)); }

    [[nodiscard]] uint8_t U8() { return Read<uint8_t>(); }
    [[nodiscard]] uint16_t U16() { return Read<uint16_t>(); }
    [[nodiscard]] uint32_t U32() { return Read<uint32_t>(); }
    [[nodiscard]] int16_t I16() { return static_cast<int16_t>(Read<uint16_t>()); }
    [[nodiscard]] int32_t I32() { return static_cast<int32_t>(Read<uint32_t>()); }
    [[nodiscard]] float F32()
    {
        const uint32_t bits = Read<uint32_t>();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The next count bytes; throws when fewer remain.
    [[nodiscard]] std::span<const std::byte> Bytes(size_t count)
    {
        const size_t end = Checked(count);
        const auto out = bytes_.subspan(pos_, count);
        pos_ = end;
        return out;
    }

    // Up to count bytes: as many as remain (a short read, not an error).
    [[nodiscard]] std::span<const std::byte> BytesUpTo(size_t count)
    {
        const size_t n = count < Remaining() ? count : Remaining();
        const auto out = bytes_.subspan(pos_, n);
        pos_ += n;
        return out;
    }

    // A NUL-terminated string; throws when the NUL is missing.
    [[nodiscard]] std::string CString()
    {
        for (size_t i = pos_; i < bytes_.size(); ++i) {
            if (bytes_[i] == std::byte{0}) {
                std::string s(reinterpret_cast<const char*>(bytes_.data()) + pos_, i - pos_);
                pos_ = i + 1;
                return s;
            }
        }
        throw EReadError();
    }

private:
    [[nodiscard]] size_t Checked(size_t count) const
    {
        if (count > Remaining()) {
            throw EReadError();
        }
        return pos_ + count;
    }

    template <typename T>
    [[nodiscard]] T Read()
    {
        const size_t end = Checked(sizeof(T));
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            value = static_cast<T>(value | (static_cast<T>(std::to_integer<uint8_t>(bytes_[pos_ + i])) << (8 * i)));
        }
        pos_ = end;
        return value;
    }

    std::span<const std::byte> bytes_;
    size_t pos_ = 0;
};
