#pragma once
// The lit part of a sprite picture: an octagon, in the quad's own units
// (-1..1 across, centre 0), outside which every texel is black. Additive
// sprites add nothing there, so they can be drawn as the octagon instead of
// the whole quad. Computed once from the picture's bytes; no GL.
// SpriteOutlineOf (Billboards.h) reads a texture's bytes back and keeps its
// outline.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct TOutlinePoint {
    float x = 0.0f;
    float y = 0.0f;
};

class TSpriteOutline {
public:
    // pixels: width x height texels of `channels` bytes (the first three are
    // colour), rows bottom first. marginTexels widens the octagon for the
    // reach of the texture filter.
    [[nodiscard]] static TSpriteOutline Of(std::span<const uint8_t> pixels, int width, int height, int channels,
                                           float marginTexels = 2.0f);

    // The corners in order round the centre; none when nothing is lit, the
    // quad's own four when the picture could not be read.
    [[nodiscard]] const std::vector<TOutlinePoint>& Corners() const { return corners_; }
    // Area as a fraction of the whole quad.
    [[nodiscard]] float AreaFraction() const;
    // The picture's larger side in texels: drawn smaller than that, the
    // texture is shrunk through its mipmaps, whose coarse texels reach
    // past the outline.
    [[nodiscard]] int Texels() const { return texels_; }

private:
    std::vector<TOutlinePoint> corners_;
    int texels_ = 0;
};
