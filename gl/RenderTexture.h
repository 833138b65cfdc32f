#pragma once
// Render to texture by copying the frame buffer: draw a scene into an n x n
// viewport, then copy that block into a texture. GL context current.
#include <cstdint>

// A new n x n RGB texture with linear filtering; its content is undefined.
[[nodiscard]] int32_t CreateRenderTexture(int n);
void SetRenderViewport(int n);
// Copies the n x n block at the bottom left of the frame buffer into the
// texture and restores the window's viewport.
void CopyToTexture(int32_t texture, int n);

// The largest n that CreateRenderTexture and SetRenderViewport take here: the
// GL limits of texture size and viewport, and at most 4096, where one
// texture's scratch and a 4096 x 4096 mosaic grid stay within memory.
[[nodiscard]] int MaxRenderTextureSide();
