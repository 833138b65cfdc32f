/*
 * Checks the line parser and the number conversions. TParser splits a line at blanks into tokens,
 * RestOfLine joins tokens from an index back together, and BoolArg reads a token as a flag.
 * ApplyMacros rewrites a line from parallel lists of names and values and stops when the result
 * grows too long, and StrToInt and StrToFloat convert text or throw EConvertError quoting it.
 */
#include "core/Errors.h"
#include "demo/Conversions.h"
#include "demo/TParser.h"

#include <gtest/gtest.h>

namespace {
TSDemoCommand Tokens(const std::string& line)
{
    TParser parser;
    parser.ParseLine(line);
    // Each call uses a fresh parser, so tokens never carry over from an earlier line.
    return parser.Tokens();
}

struct TokenCase {
    const char* name;
    const char* line;
    TSDemoCommand tokens;
};

void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptTokenizer : public testing::TestWithParam<TokenCase> {};

TEST_P(ScriptTokenizer, SplitsAtBlanksOnly)
{
    EXPECT_EQ(Tokens(GetParam().line), GetParam().tokens);
}

// Runs of blanks collapse and a leading blank gives no empty token, but a // comment leaves one
// empty token at the end, and an empty or comment-only line yields a single empty token.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptTokenizer,
    testing::Values(TokenCase{"Plain", "X 1.5", {"X", "1.5"}}, TokenCase{"TwoBlanks", "X  1.5", {"X", "1.5"}},
                    TokenCase{"LeadingBlank", " X 1.5", {"X", "1.5"}},
                    TokenCase{"BlankInName", "A my file.jpg", {"A", "my", "file.jpg"}},
                    TokenCase{"CommentLeavesEmptyLast", "A file.jpg // texture", {"A", "file.jpg", ""}},
                    TokenCase{"EmptyLine", "", {""}}, TokenCase{"OnlyComment", "// nothing", {""}},
                    TokenCase{"TabIsNoSeparator", "A\tB C", {"A\tB", "C"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptArguments, RestOfLineJoinsAndKeepsTrailingBlank)
{
    TParser parser;
    parser.ParseLine("A my file.jpg");
    // Tokens are joined with single blanks; an index past the end gives an empty string, and the
    // empty token a comment leaves adds a trailing blank.
    EXPECT_EQ(parser.RestOfLine(1), "my file.jpg");
    EXPECT_EQ(parser.RestOfLine(5), "");
    parser.ParseLine("A file.jpg // texture");
    EXPECT_EQ(parser.RestOfLine(1), "file.jpg ");
    EXPECT_EQ(parser.Token(1), "file.jpg");
}

TEST(ScriptArguments, BoolArgIsTrueOnlyForTrueInAnyCase)
{
    TParser parser;
    for (const char* yes : {"F TRUE", "F True", "F true"}) {
        parser.ParseLine(yes);
        // Only the word true, in any case, reads as true.
        EXPECT_TRUE(parser.BoolArg(1)) << yes;
    }
    for (const char* no : {"F 1", "F yes", "F", "F true // on"}) {
        parser.ParseLine(no);
        // A missing token reads as false, and so does F true // on, so a trailing comment changes
        // the answer.
        EXPECT_FALSE(parser.BoolArg(1)) << no;
    }
}

TEST(ScriptMacros, FirstOccurrenceOfEachNameInRegistrationOrder)
{
    const std::vector<std::string> names = {"$b", "$a"};
    const std::vector<std::string> values = {"$a $a", "1"};
    // Each name is replaced once, at its first occurrence, in registration order: $b becomes "$a
    // $a", then the first $a becomes 1, leaving "X 1 $a". An unregistered name stays as it is.
    EXPECT_EQ(ApplyMacros("X $b", names, values), "X 1 $a");
    EXPECT_EQ(ApplyMacros("X $a $a", {"$a"}, {"2"}), "X 2 $a");
    EXPECT_EQ(ApplyMacros("X $c", names, values), "X $c");
}

// Found by fuzzing: macros that feed each other double a line at every step.
TEST(ScriptMacros, GrowthPastTheLineLimitIsAnError)
{
    std::vector<std::string> names = {"$a"};
    // One value of half the limit still fits; two such values, with "X " and the blank between
    // them, go past MaxExpandedLineLength and throw.
    std::vector<std::string> values = {std::string(MaxExpandedLineLength / 2, 'x')};
    EXPECT_NO_THROW((void)ApplyMacros("X $a", names, values));
    names.push_back("$b");
    values.push_back(values[0]);
    EXPECT_THROW((void)ApplyMacros("X $a $b", names, values), EQuorvaneError);
}

struct ConversionCase {
    const char* name;
    const char* text;
    bool integerOk;
    int32_t integer;
    bool floatOk;
    double number;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptNumbers : public testing::TestWithParam<ConversionCase> {};

TEST_P(ScriptNumbers, ConvertOrReportTheText)
{
    const ConversionCase& c = GetParam();
    if (c.integerOk) {
        EXPECT_EQ(StrToInt(c.text), c.integer);
    } else {
        try {
            (void)StrToInt(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
    if (c.floatOk) {
        EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.number);
    } else {
        try {
            (void)StrToFloat(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
}

// Integers take only an optional sign and digits and must fit int32; floats also take a fraction,
// an exponent and a trailing blank, but not an empty string, letters or a lone dot. 2147483648 is
// one past INT32_MAX, so only the float conversion accepts it.
INSTANTIATE_TEST_SUITE_P(Texts, ScriptNumbers,
                         testing::Values(ConversionCase{"Integer", "42", true, 42, true, 42.0},
                                         ConversionCase{"Negative", "-7", true, -7, true, -7.0},
                                         ConversionCase{"Plus", "+3", true, 3, true, 3.0},
                                         ConversionCase{"Fraction", "1.5", false, 0, true, 1.5},
                                         ConversionCase{"Exponent", "2e3", false, 0, true, 2000.0},
                                         ConversionCase{"TrailingBlank", "12 ", false, 0, true, 12.0},
                                         ConversionCase{"Empty", "", false, 0, false, 0.0},
                                         ConversionCase{"Letters", "12a", false, 0, false, 0.0},
                                         ConversionCase{"Int32Min", "-2147483648", true, INT32_MIN, true,
                                                        -2147483648.0},
                                         ConversionCase{"IntOverflow", "2147483648", false, 0, true, 2147483648.0},
                                         ConversionCase{"LoneDot", ".", false, 0, false, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
