/*
 * Tests DockedPanels over several window sizes and pixel densities. Each of its six rects is
 * turned into frame-buffer pixels by ToDrawable and counted into a per-pixel coverage grid, and
 * every pixel must end with a count of exactly one. The test then checks where the picture sits
 * next to the tracker and the timeline, and when the keys panel gets a width.
 */
#include "edit/TPanelLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
struct WindowCase {
    const char* name;
    float width;
    float height;
    float scale;  // frame-buffer pixels per window unit
    // Whether the layout is asked for a keys panel; it defaults to off, so the older cases need
    // not give it.
    bool keys = false;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelLayout : public testing::TestWithParam<WindowCase> {};

// The panels and the picture tile the window, with no gap and no overlap,
// whatever its size: nothing of the demo hides under a panel.
TEST_P(PanelLayout, TilesTheWindowAroundThePicture)
{
    const WindowCase& c = GetParam();
    const TPanelLayout layout = DockedPanels(c.width, c.height, c.keys);
    const std::array<TPanelRect, 6> rects{layout.tracker, layout.picture, layout.timeline,
                                          layout.script,  layout.status,  layout.keys};
    const auto drawableWidth = static_cast<int>(c.width * c.scale);
    const auto drawableHeight = static_cast<int>(c.height * c.scale);
    // One counter per drawable pixel, in row-major order; HighDensity, for example, gives 1280 by
    // 960 counters.
    std::vector<int> covered(static_cast<size_t>(drawableWidth) * static_cast<size_t>(drawableHeight), 0);
    for (const TPanelRect& rect : rects) {
        const TViewRect pixels = ToDrawable(rect, c.height, c.scale, c.scale);
        for (int y = pixels.y; y < pixels.y + pixels.height; ++y) {
            for (int x = pixels.x; x < pixels.x + pixels.width; ++x) {
                // The ASSERT stops at the first pixel that falls outside the drawable, before it
                // could index past covered.
                ASSERT_TRUE(x >= 0 && x < drawableWidth && y >= 0 && y < drawableHeight) << x << "," << y;
                ++covered[static_cast<size_t>(y) * static_cast<size_t>(drawableWidth) + static_cast<size_t>(x)];
            }
        }
    }
    for (size_t i = 0; i < covered.size(); ++i) {
        // A count of zero is a gap and two or more is an overlap; the message turns the index back
        // into x,y.
        ASSERT_EQ(covered[i], 1) << "pixel " << i % static_cast<size_t>(drawableWidth) << ","
                                 << i / static_cast<size_t>(drawableWidth);
    }
    // The picture's area is the largest of them, beside the tracker and above the timeline.
    EXPECT_EQ(layout.picture.x, layout.tracker.width);
    EXPECT_EQ(layout.picture.y, 0.0f);
    EXPECT_EQ(layout.timeline.y, layout.picture.height);
    // The keys panel has a width only when asked for and the window is at least 5 units wide;
    // every case here is 200 or wider, so c.keys alone decides.
    EXPECT_EQ(layout.keys.width > 0.0f, c.keys && c.width >= 5.0f);
}

// The lambda names each instance after its case, such as .../OddSize.
INSTANTIATE_TEST_SUITE_P(Windows, PanelLayout,
                         testing::Values(WindowCase{"Default", 800.0f, 600.0f, 1.0f},
                                         WindowCase{"WideResized", 1200.0f, 500.0f, 1.0f},
                                         WindowCase{"OddSize", 333.0f, 217.0f, 1.0f},
                                         WindowCase{"HighDensity", 640.0f, 480.0f, 2.0f},
                                         WindowCase{"ShorterThanTheStatus", 200.0f, 12.0f, 1.0f},
                                         WindowCase{"WithKeys", 800.0f, 600.0f, 1.0f, true},
                                         WindowCase{"WideWithKeys", 1200.0f, 500.0f, 2.0f, true}),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });
}  // namespace
