#pragma once
// Encoders for the picture files the engine's texture loaders read. Each
// returns the whole file; the same canvas gives the same bytes every time.
#include "production/Canvas.h"

#include <cstdint>
#include <vector>

// Baseline JPG at a fixed quality with full-resolution colour (no chroma
// subsampling, so the hard edges of the light ramps stay put). One-channel
// canvases become grey-scale files. libjpeg's error exit throws
// std::runtime_error.
[[nodiscard]] std::vector<uint8_t> EncodeJPG(const TCanvas& canvas, int quality = 92);

// 24-bit uncompressed BMP, bottom row first. The width must keep rows free of
// padding (3 x width a multiple of 4), as the loader assumes.
[[nodiscard]] std::vector<uint8_t> EncodeBMP(const TCanvas& canvas);

// 32-bit run-length encoded TGA (type 10), bottom row first, from a
// four-channel canvas.
[[nodiscard]] std::vector<uint8_t> EncodeTGA(const TCanvas& canvas);
