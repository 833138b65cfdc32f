/*
 * Converts script text to UTF-8. The whole text is checked as UTF-8 once; then each byte is either
 * kept as part of a valid sequence or mapped through cp1252 and re-encoded, with disallowed codes
 * replaced by U+FFFD.
 */
#include "core/TextEncoding.h"

namespace {
// 128 to 159: the typographic extras; 0 where the code page has no character.
constexpr uint16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
constexpr uint32_t Replacement = 0xFFFD;

// The length of the valid UTF-8 sequence at text[at], or 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
size_t Utf8SequenceAt(std::string_view text, size_t at)
{
    // The lead byte fixes the sequence length, its payload bits and the least code that length may
    // carry. Leads 0x80 to 0xBF and 0xF8 and above start no sequence.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    uint32_t code = 0;
    uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    // The least code rejects overlong forms: C3 A9 gives 0xE9 and is kept, but C0 80 gives 0,
    // which is below 0x80, and fails.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= least && code <= 0x10FFFF && !surrogate ? length : 0;
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceAt(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t code)
{
    // Three bytes are always enough here, because every code that arrives is a cp1252 code point
    // or U+FFFD, all below 0x10000. U+FFFD becomes EF BF BD.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool AllowedControl(uint32_t code)
{
    return code == '\t' || code == '\n' || code == '\r';
}
}  // namespace

uint32_t Cp1252CodePoint(unsigned char byte)
{
    if (byte >= 128 && byte < 160) {
        return Cp1252High[byte - 128];
    }
    return byte;
}

std::string ToUtf8(std::string_view text)
{
    // The choice covers the whole text: a single invalid byte, as in "caf\xE9", sends every byte
    // through cp1252, so E9 becomes C3 A9.
    const bool utf8 = IsValidUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (utf8 && byte >= 0x80) {
            out += c;  // part of a valid sequence: kept as it is
            continue;
        }
        uint32_t code = Cp1252CodePoint(byte);
        // ASCII bytes are checked in both modes, so a NUL or another control character becomes
        // U+FFFD even in valid UTF-8.
        if (code == 0 || code == 0x7F || (code < 0x20 && !AllowedControl(code))) {
            code = Replacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}
