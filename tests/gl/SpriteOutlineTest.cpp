/*
 * Checks TSpriteOutline::Of, which turns a picture's lit texels into a convex outline in the
 * quad's -1..1 units, read back through Corners and AreaFraction. Disc builds a lit disc as the
 * input, and Inside tests points against the returned corners, which must wind counter-clockwise
 * for it to work. A black picture gives no corners, while a fully lit picture or a buffer too
 * short for its stated size gives the whole quad.
 */
#include "gl/TSpriteOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// A width x width RGB picture lit (grey 200) within radius r of the centre,
// in the quad's units.
std::vector<uint8_t> Disc(int width, float r)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(width) * 3, 0);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Texel centres map into -1..1: with width 64, x = 0 gives 1/64 - 1 = -0.984 and x =
            // 63 gives 127/64 - 1 = 0.984.
            const float px = (2.0f * static_cast<float>(x) + 1.0f) / static_cast<float>(width) - 1.0f;
            const float py = (2.0f * static_cast<float>(y) + 1.0f) / static_cast<float>(width) - 1.0f;
            if (px * px + py * py <= r * r) {
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
                rgb[at] = rgb[at + 1] = rgb[at + 2] = 200;
            }
        }
    }
    return rgb;
}

// True when (x, y) lies inside the convex polygon (counter-clockwise).
bool Inside(const std::vector<TOutlinePoint>& corners, float x, float y)
{
    for (size_t i = 0; i < corners.size(); ++i) {
        const TOutlinePoint& a = corners[i];
        const TOutlinePoint& b = corners[(i + 1) % corners.size()];
        // Cross product of edge a->b with a->point; below zero, the point lies right of that edge
        // and so outside a counter-clockwise polygon. The small tolerance counts points on an edge
        // as inside.
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < -1e-5f) {
            return false;
        }
    }
    return true;
}

TEST(SpriteOutline, HoldsEveryLitTexelOfADiscAndLeavesTheCornersOut)
{
    const int width = 64;
    const std::vector<uint8_t> rgb = Disc(width, 0.7f);
    const TSpriteOutline outline = TSpriteOutline::Of(rgb, width, width, 3);
    ASSERT_EQ(outline.Corners().size(), 8u);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            if (rgb[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3] == 0) {
                continue;
            }
            // Every corner of a lit texel is inside.
            for (const int cx : {0, 1}) {
                for (const int cy : {0, 1}) {
                    // These are texel corners rather than centres: x + cx runs 0..64, so x = 63
                    // with cx = 1 lands exactly on 1.
                    const float px = 2.0f * static_cast<float>(x + cx) / width - 1.0f;
                    const float py = 2.0f * static_cast<float>(y + cy) / width - 1.0f;
                    EXPECT_TRUE(Inside(outline.Corners(), px, py)) << x << "," << y;
                }
            }
        }
    }
    EXPECT_FALSE(Inside(outline.Corners(), 0.7f, 0.7f));
    EXPECT_FALSE(Inside(outline.Corners(), 0.0f, 0.9f));
    // An octagon round a disc of 0.7 and the margin of 2.5 texels (0.11 on
    // the diagonal): 0.83 x 0.81^2 of the quad.
    EXPECT_NEAR(outline.AreaFraction(), 0.54f, 0.03f);
}

TEST(SpriteOutline, FullyLitPictureKeepsTheWholeQuad)
{
    const std::vector<uint8_t> rgba(16 * 16 * 4, 255);
    const TSpriteOutline outline = TSpriteOutline::Of(rgba, 16, 16, 4);
    EXPECT_NEAR(outline.AreaFraction(), 1.0f, 1e-5f);
}

TEST(SpriteOutline, BlackPictureHasNothingToDraw)
{
    const std::vector<uint8_t> rgb(8 * 8 * 3, 0);
    EXPECT_TRUE(TSpriteOutline::Of(rgb, 8, 8, 3).Corners().empty());
}

TEST(SpriteOutline, PictureThatCannotBeReadKeepsTheWholeQuad)
{
    // 10 bytes is far short of the 8 x 8 x 3 = 192 that the size asks for.
    const std::vector<uint8_t> rgb(10, 0);
    EXPECT_NEAR(TSpriteOutline::Of(rgb, 8, 8, 3).AreaFraction(), 1.0f, 1e-5f);
}
}  // namespace
