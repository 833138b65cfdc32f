/*
 * Table-driven checks of ToUtf8. Input that is valid UTF-8 passes through unchanged. Any other
 * input is read byte by byte in the single-byte code page, as the 0x80 to euro and 0x93/0x94 to
 * curly quote cases show. Undefined bytes and control bytes such as 0x01 and 0x7F become U+FFFD,
 * while tab is kept.
 */
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// name becomes the generated test's name; in and out are raw bytes, not characters.
struct EncodingCase {
    const char* name;
    std::string in;
    std::string out;
};

class TextToUtf8 : public testing::TestWithParam<EncodingCase> {};

TEST_P(TextToUtf8, GivesValidUtf8)
{
    EXPECT_EQ(ToUtf8(GetParam().in), GetParam().out);
}

// The last three cases show that invalid UTF-8 is not repaired in place. The whole string falls
// back to the code-page reading, so a cut "\xC3" comes out as C3 83, and the surrogate's 0x80
// comes out as the euro sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToUtf8,
    testing::Values(EncodingCase{"Ascii", "sky & sea", "sky & sea"},
                    EncodingCase{"Utf8KeptAsItIs", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5",
                                 "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
                    EncodingCase{"Latin1", "caf\xE9", "caf\xC3\xA9"},
                    EncodingCase{"Cp1252Extras", "\x80 \x93quoted\x94", "\xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"},
                    EncodingCase{"UndefinedByteReplaced", "a\x81z", "a\xEF\xBF\xBDz"},
                    EncodingCase{"ControlCharactersReplaced", std::string("a\x01\x7F\tb", 5),
                                 "a\xEF\xBF\xBD\xEF\xBF\xBD\tb"},
                    EncodingCase{"CutSequenceIsNotUtf8", "caf\xC3", "caf\xC3\x83"},
                    EncodingCase{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                    EncodingCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });
}  // namespace
