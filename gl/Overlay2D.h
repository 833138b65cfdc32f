#pragma once
// Screen-space drawing helpers: the overlay matrix, the pixel-exact
// orthographic projection and filled or textured rectangles. Coordinates are
// window pixels of CurrentWindow, origin bottom left, y up. Each helper sets
// the GL state it needs and leaves the state its comment says; the next
// drawing code finds that state. GL context current, main thread.
#include "core/Types.h"

#include <cstdint>

// Push the current matrix, load identity, step back one unit.
void BeginOverlay();
void EndOverlay();

// Projection: 0..W by 0..H, near -1, far 100; model-view identity.
void BeginOrtho();
// Projection back to a 45-degree, 4:3 perspective; model-view kept as it is.
void EndOrtho();

// Untextured rectangle blended by alpha; every attribute as it was after.
void FillRect(const TColor4& colour, float x, float y, float width, float height);
// Alpha-blended textured rectangle; texturing stays on, blending off, lighting
// and depth test on, default material.
void DrawTexture(int32_t texture, float x, float y, float width, float height);
// The state DrawTexture draws in, for callers with quads of their own:
// texturing with white, colour material, alpha blending, window pixels. End
// leaves what DrawTexture leaves.
void BeginAlphaTexturedOverlay(int32_t texture);
void EndAlphaTexturedOverlay();
// Additive textured rectangle in a colour; blending off, lighting and depth on.
void DrawTextureAdditive(int32_t texture, const TColor4& colour, float x, float y, float width, float height);
// Rectangle with texture coordinates 0..1 in the caller's texture, colour and
// blending; lighting and depth test stay off.
void DrawQuad(float x, float y, float height, float width);
