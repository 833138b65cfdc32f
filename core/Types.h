#pragma once
// The small value types shared by meshes, effects and the demo object.
#include <cstdint>

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct TColor4 {
    float r = 0, g = 0, b = 0, a = 0;
};

// Three vertex indices; counter-clockwise corners face the viewer.
struct TFace {
    int32_t a = 0, b = 0, c = 0;
};

struct TTexCoord {
    float u = 0, v = 0;
};
