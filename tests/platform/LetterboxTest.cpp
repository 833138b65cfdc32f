/*
 * Tests LetterboxRect, which fits a layout's aspect into the drawable, centred, and returns x, y,
 * width and height.
 */
#include "platform/Letterbox.h"

#include <gtest/gtest.h>

namespace {
struct TLetterboxCase {
    const char* name;
    int layoutWidth, layoutHeight, drawableWidth, drawableHeight;
    TViewRect expected;
};

void PrintTo(const TLetterboxCase& c, std::ostream* os)
{
    *os << c.name;
}

class Letterbox : public testing::TestWithParam<TLetterboxCase> {};

TEST_P(Letterbox, FitsTheLayoutCentredWithItsAspect)
{
    const TLetterboxCase& c = GetParam();
    EXPECT_EQ(LetterboxRect(c.layoutWidth, c.layoutHeight, c.drawableWidth, c.drawableHeight), c.expected);
}

// 1280 x 720 holds 960 x 720 at 4:3, leaving (1280 - 960) / 2 = 160 on each side. 640 x 480 in
// 1001 x 600 gives 800 x 600 at x 100, with the odd pixel unused. 801 wide still gives x 0. A zero
// layout size takes the whole drawable.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Letterbox,
    testing::Values(TLetterboxCase{"SameSize", 800, 600, 800, 600, {0, 0, 800, 600}},
                    TLetterboxCase{"HalfSize", 800, 600, 400, 300, {0, 0, 400, 300}},
                    TLetterboxCase{"WideScreenGetsSideBars", 800, 600, 1280, 720, {160, 0, 960, 720}},
                    TLetterboxCase{"TallWindowGetsTopAndBottomBars", 800, 600, 800, 800, {0, 100, 800, 600}},
                    TLetterboxCase{"OddPixelsRoundToEven", 640, 480, 1001, 600, {100, 0, 800, 600}},
                    TLetterboxCase{"NearlyTheAspectStillFits", 800, 600, 801, 600, {0, 0, 800, 600}},
                    TLetterboxCase{"NoLayoutTakesTheDrawable", 0, 600, 300, 200, {0, 0, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
