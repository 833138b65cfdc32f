/*
 * Converts script argument text to numbers by scanning by hand for the accepted shape. Any text
 * that does not match throws EConvertError, with the whole text quoted in the message.
 */
#include "demo/Conversions.h"

#include "core/Errors.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void BadInteger(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void BadFloat(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

// Length of a decimal number starting at pos (sign, digits, fraction,
// exponent), or 0 when there is none there.
size_t DecimalNumberLength(const std::string& s, size_t pos)
{
    // At least one digit is needed before or after the point: "5." and ".5" count, while "." and
    // "-" do not. An exponent is taken only when digits follow, so "1e" stops at the e.
    size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i - pos;
}
}  // namespace

int32_t StrToInt(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // An empty text or a bare sign has no digits and is refused.
    if (i == text.size()) {
        BadInteger(text);
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) {
            BadInteger(text);
        }
        value = value * 10 + (text[i] - '0');
        // Allowing one past the int32 maximum lets "-2147483648" through, and stopping at that
        // limit keeps long digit strings from overflowing int64.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            BadInteger(text);
        }
    }
    value = negative ? -value : value;
    // "2147483648" gets through the loop at max + 1 but, being positive, is refused here.
    if (value > std::numeric_limits<int32_t>::max()) {
        BadInteger(text);
    }
    return static_cast<int32_t>(value);
}

double StrToFloat(const std::string& text)
{
    size_t start = 0;
    // Only blanks are trimmed, so a tab before or after the number is refused.
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    const size_t length = DecimalNumberLength(text, start);
    size_t end = start + length;
    while (end < text.size() && text[end] == ' ') {
        ++end;
    }
    if (length == 0 || end != text.size()) {
        BadFloat(text);
    }
    const char* first = text.data() + start;
    // from_chars does not accept a leading plus, so it is stepped over.
    if (*first == '+') {
        ++first;
    }
    double value = 0.0;
    const auto result = std::from_chars(first, text.data() + start + length, value);
    // A value beyond double's range, such as "1e400", is refused.
    if (result.ec != std::errc{} && result.ec != std::errc::result_out_of_range) {
        BadFloat(text);
    }
    if (result.ec == std::errc::result_out_of_range) {
        BadFloat(text);
    }
    return value;
}
