#pragma once
// What the greetings scene (quorvane::greetings, TDotPixel) does at t seconds
// into its bar: the dot grid's resolution and the closing zoom, the flower's
// twist and light, and the rising sparks. Plain arithmetic, no GL; the
// sparks draw from the demo's generator.
#include "core/TRandomSequence.h"
#include "render/VectorMath.h"

#include <cstdint>

// The grid resolution the program starts with.
inline constexpr int32_t InitialGridResolution = 128;

struct TGridStep {
    int32_t resolution = InitialGridResolution;  // dots along each side
    float zoom = 0;                              // degrees added to the view
};
// On a fixed beat pattern the grid coarsens 128 -> 64 -> 32 -> 64 and is
// back at 128 after t = 26.28, when the zoom starts; before t = 24.6375 the
// previous resolution stays, so it carries over from an earlier run.
[[nodiscard]] TGridStep NextGridResolution(float seconds, int32_t previous);

// 42 degrees plus the zoom, kept below a half turn.
[[nodiscard]] float DotPixelFieldOfView(float zoom);

[[nodiscard]] Vec3 DotPixelTwistAngles(float seconds);
// (100, 100, 100) tumbled by (120t, 150t, 80t) degrees.
[[nodiscard]] Vec3 DotPixelLightPosition(float seconds);

inline constexpr int SparkCount = 200;
// The sparks' start: five draws each, x, -y, z spread over 40 units.
void SeedSparks(TVertexArray& sparks);
// One step of frameSeconds at t: each spark rises by |sin(i + t)| * 60 per
// second; one above 50 restarts at a height between -50 and 0 drawn from
// numbers.
void MoveSparks(TVertexArray& sparks, float seconds, float frameSeconds, TRandomSequence& numbers);
