#pragma once
// GL texture names made for pictures and render targets, noted as they are
// made, so that whoever replaces a whole demo in the same GL context (edit
// mode's rebuilds) can give back the names the replaced one made instead of
// letting each rebuild take more texture memory. A plain run never gives
// any back: it ends with the process. Main thread only, GL context current.
#include <cstdint>
#include <vector>

// A new texture name (glGenTextures), noted.
[[nodiscard]] uint32_t NewTextureName();

// The names made since the last call, in the order made; forgets them.
[[nodiscard]] std::vector<uint32_t> TakeNewTextureNames();

// Deletes the textures, and what was read from them (sprite outlines).
void DeleteTextureNames(const std::vector<uint32_t>& names);
