#pragma once
// Script text is single-byte: the Windows western code page (cp1252), whose
// 160 to 255 match Latin-1. A script saved by a modern editor may be UTF-8
// instead. Files written for other programs (SVG, Markdown) must be UTF-8,
// so text from the script passes through here on the way out. Plain
// functions; no allocation beyond the result.
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of a cp1252 byte; 0 for the five bytes the code
// page leaves undefined.
[[nodiscard]] uint32_t Cp1252CodePoint(unsigned char byte);

// The text as UTF-8 for an XML or Markdown file: text that already is valid
// UTF-8 comes back unchanged, anything else is read as cp1252. Control
// characters other than tab and line breaks, which XML does not allow, and
// cp1252's undefined bytes become U+FFFD.
[[nodiscard]] std::string ToUtf8(std::string_view text);

// The text without the UTF-8 byte-order mark (EF BB BF) some editors put at
// the start of a file: read as cp1252 it would be three letters glued to the
// first word. Only a mark at the very start is one.
[[nodiscard]] std::string_view WithoutByteOrderMark(std::string_view text);
