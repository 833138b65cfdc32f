#pragma once
// Switches for the drawing shortcuts that save the rasteriser work without
// changing the picture: culling faces that point away, trimming additive
// sprites to the lit part of their texture, sampling only a texture's base
// level where it is drawn at least at its own size (a mipmapped filter gives
// the same texels there, at a higher price), drawing opaque objects that hide
// one another nearest first (only exact depth ties may fall the other way),
// sampling shading ramps (rows all alike) as 1D textures where t stays put,
// drawing a pattern that is the same every frame from a copy made the first
// time, and not filling a rectangle with no alpha (a flash at rest), which
// the blend leaves as it was. All are on; tests turn one off to draw the
// plain way and compare the two pictures, and --plain-drawing turns them all
// off for a capture to compare with.
// Process-wide, main thread.

#include <array>
#include <bit>

struct TDrawShortcuts {
    // Every switch off. Made from zero bytes rather than a list of members,
    // so that a switch added later is off here too without anyone
    // remembering it.
    [[nodiscard]] static constexpr TDrawShortcuts None();

    bool cullHiddenFaces = true;
    bool trimSprites = true;
    bool baseLevelWhenMagnified = true;
    bool copiedPatterns = true;
    bool nearestFirst = true;
    bool oneDimensionalRamps = true;
    bool skipEmptyFills = true;
};

constexpr TDrawShortcuts TDrawShortcuts::None()
{
    return std::bit_cast<TDrawShortcuts>(std::array<bool, sizeof(TDrawShortcuts)>{});
}

inline TDrawShortcuts& DrawShortcuts()
{
    static TDrawShortcuts shortcuts;
    return shortcuts;
}
