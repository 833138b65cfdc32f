/*
 * Fits an octagon with sides every 45 degrees around the texels whose colour bytes are not all
 * zero. Each lit texel centre is projected onto the eight side normals, and each side is pushed
 * out to its furthest projection plus a padding. Neighbouring sides are then intersected to give
 * the corners. AreaFraction compares the resulting polygon with the 2 x 2 quad.
 */
#include "gl/TSpriteOutline.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSides = 8;
constexpr float kSqrtHalf = 0.70710678f;

// Unit directions of the octagon's sides, counter-clockwise from +x.
constexpr std::array<TOutlinePoint, kSides> kNormals{{{1.0f, 0.0f},
                                                      {kSqrtHalf, kSqrtHalf},
                                                      {0.0f, 1.0f},
                                                      {-kSqrtHalf, kSqrtHalf},
                                                      {-1.0f, 0.0f},
                                                      {-kSqrtHalf, -kSqrtHalf},
                                                      {0.0f, -1.0f},
                                                      {kSqrtHalf, -kSqrtHalf}}};

// Only the first three bytes of the texel are read; any further channel is ignored.
bool Lit(std::span<const uint8_t> pixels, size_t texel, int channels)
{
    const size_t at = texel * static_cast<size_t>(channels);
    return pixels[at] != 0 || pixels[at + 1] != 0 || pixels[at + 2] != 0;
}

// Where the side lines a and b meet.
TOutlinePoint Meet(const std::array<float, kSides>& reach, int a, int b)
{
    const TOutlinePoint& n = kNormals[static_cast<size_t>(a)];
    const TOutlinePoint& m = kNormals[static_cast<size_t>(b)];
    // Solves n·p = reach[a] and m·p = reach[b] by Cramer's rule; sides 0 and 1 with reaches 1 and
    // 1.2 meet at (1, 0.697).
    const float det = n.x * m.y - n.y * m.x;
    const float ha = reach[static_cast<size_t>(a)];
    const float hb = reach[static_cast<size_t>(b)];
    return {(ha * m.y - hb * n.y) / det, (n.x * hb - m.x * ha) / det};
}
}  // namespace

TSpriteOutline TSpriteOutline::Of(std::span<const uint8_t> pixels, int width, int height, int channels,
                                  float marginTexels)
{
    TSpriteOutline outline;
    // Set before the checks, so an unreadable or all-dark picture still reports its size.
    outline.texels_ = std::max(width, height);
    if (width <= 0 || height <= 0 || channels < 3 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        outline.corners_ = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};  // unknown: all of it
        return outline;
    }
    // How far along each side's normal the lit texels reach, texel edges and
    // the margin included.
    std::array<float, kSides> reach{};
    reach.fill(-1e9f);
    const float halfTexel = 1.0f / static_cast<float>(std::min(width, height));
    // The pad is half a texel plus the margin, times √2, in quad units: for 64 x 64 with margin 2,
    // 2.5 × 2/64 × 1.414 ≈ 0.11.
    const float pad = (0.5f + marginTexels) * 2.0f * halfTexel * 1.4142136f;
    bool any = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!Lit(pixels, static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x), channels)) {
                continue;
            }
            any = true;
            // Texel centres in quad units: for width 4, x = 0..3 maps to -0.75, -0.25, 0.25 and
            // 0.75.
            const float px = (2.0f * static_cast<float>(x) + 1.0f) / static_cast<float>(width) - 1.0f;
            const float py = (2.0f * static_cast<float>(y) + 1.0f) / static_cast<float>(height) - 1.0f;
            for (size_t k = 0; k < kSides; ++k) {
                reach[k] = std::max(reach[k], px * kNormals[k].x + py * kNormals[k].y);
            }
        }
    }
    if (!any) {
        // When nothing is lit, the corners stay empty and AreaFraction gives 0.
        return outline;
    }
    // Never past the quad itself.
    for (size_t k = 0; k < kSides; k += 2) {
        reach[k] = std::min(reach[k] + pad, 1.0f);
    }
    // A diagonal side that would cut no corner of the box the other four make
    // goes through that corner, so that every side stays on the outline.
    for (size_t k = 1; k < kSides; k += 2) {
        // √½ × (r[k-1] + r[k+1]) projects onto the diagonal's normal the corner where its two
        // neighbouring axis sides meet; with all axis reaches at 1 it is 1.414, the quad's corner
        // (1, 1).
        reach[k] = std::min(reach[k] + pad, kSqrtHalf * (reach[k - 1] + reach[(k + 1) % kSides]));
    }
    for (int k = 0; k < kSides; ++k) {
        outline.corners_.push_back(Meet(reach, k, (k + 1) % kSides));
    }
    return outline;
}

float TSpriteOutline::AreaFraction() const
{
    float twiceArea = 0.0f;
    for (size_t i = 0; i < corners_.size(); ++i) {
        const TOutlinePoint& a = corners_[i];
        const TOutlinePoint& b = corners_[(i + 1) % corners_.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // Shoelace area divided by the quad's area of 4: the fallback square gives twice-area 8, area
    // 4 and fraction 1.
    return 0.5f * std::fabs(twiceArea) / 4.0f;
}
