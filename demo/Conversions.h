#pragma once
// Number conversions for script arguments. A text that is not a number throws
// EConvertError with the message the author sees.
#include <cstdint>
#include <string>

// Optional sign and decimal digits, the whole text, within the int32 range.
// Throws "'<text>' is not a valid integer value".
[[nodiscard]] int32_t StrToInt(const std::string& text);

// Optional sign, digits, optional fraction, optional exponent; blanks around
// the number are allowed. Throws "'<text>' is not a valid floating point value".
[[nodiscard]] double StrToFloat(const std::string& text);
