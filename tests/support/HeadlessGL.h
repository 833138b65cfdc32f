#pragma once
// A headless GL context for picture tests: SDL's offscreen driver on Mesa.
// One context per test process, created on first use and kept current.
#include <array>
#include <cstdint>

// Makes a width x height compatibility context current (recreated when the
// size changes) and sets CurrentWindow to that size.
void UseHeadlessGL(int width = 800, int height = 600);

// RGBA of the pixel at (x, y), window pixels with the origin bottom left,
// read from the back buffer.
std::array<uint8_t, 4> ReadPixel(int x, int y);

// UseHeadlessGL, then a known plain state: identity matrices, no lighting,
// texturing, depth test, culling or blending, and the frame cleared to opaque
// black. Picture tests start from here.
void UseCleanHeadlessGL(int width = 800, int height = 600);
