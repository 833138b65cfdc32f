/*
 * Tests TStatusLine::ErrorLines, which splits an error text at newlines into the lines the status
 * line shows. The lines keep their order, an empty text gives none, and at most eight are kept.
 */
#include "edit/TStatusLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct LinesCase {
    const char* name;
    std::string error;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusLineErrors : public testing::TestWithParam<LinesCase> {};

TEST_P(StatusLineErrors, ShowsTheFirstLinesOfTheError)
{
    // With nine lines the first eight stay and the ninth is dropped.
    EXPECT_EQ(TStatusLine::ErrorLines(GetParam().error), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, StatusLineErrors,
    testing::Values(
        LinesCase{"NoErrorNoLines", "", {}},
        LinesCase{"OneLine", "demo.qvn:3: no such effect", {"demo.qvn:3: no such effect"}},
        LinesCase{"TwoLinesInOrder", "a.qvn:1: first\na.qvn:9: second", {"a.qvn:1: first", "a.qvn:9: second"}},
        LinesCase{"NineLinesShowEight", "1\n2\n3\n4\n5\n6\n7\n8\n9", {"1", "2", "3", "4", "5", "6", "7", "8"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });
}  // namespace
