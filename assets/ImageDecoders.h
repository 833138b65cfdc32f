#pragma once
// Decoders for the texture file formats: BMP (24-bit, plus 32-bit with alpha
// and 1/4/8-bit palette pictures), JPG (through libjpeg), PNG (through
// libpng) and TGA (24/32-bit, raw or run-length encoded, and 8-bit
// colour-mapped). They turn
// file bytes into a pixel buffer and know nothing of OpenGL, so they run in
// tests and fuzz targets without a window. Any thread; no shared state.
//
// A failure carries the text and caption of the message box the texture
// loaders show for it; the decoders themselves show nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Decoded pixels: tightly packed rows, bottom row first (OpenGL's texture
// origin), R,G,B or R,G,B,A bytes per pixel.
struct TImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // 4 bytes per pixel (GL_RGBA) instead of 3 (GL_RGB)
    std::vector<uint8_t> pixels;

    [[nodiscard]] int BytesPerPixel() const { return hasAlpha ? 4 : 3; }
};

// What the user is told when a picture cannot be decoded.
struct TImageFailure {
    std::string caption;
    std::string text;
};

// Either an image or the failure that stopped the decoder.
struct TDecodeResult {
    std::optional<TImage> image;
    TImageFailure failure;  // meaningful only when image is empty

    [[nodiscard]] bool Ok() const { return image.has_value(); }
};

// Sides beyond this do not fit the 16-bit sizes of the upload.
inline constexpr int kMaxImageSide = 65535;

// Captions of the loaders' message boxes.
inline constexpr const char* kBMPCaption = "BMP Unit";
inline constexpr const char* kTGANotFoundCaption = "TGA Texture";
inline constexpr const char* kTGAErrorCaption = "TGA File Error";

// BMP. The classic 24-bit file with a 40-byte information header is read as
// it always was: pixels right after the headers, no row padding. Other
// pictures (1, 4 or 8-bit palette, 32-bit with alpha, newer header versions,
// top-down rows) are read from their pixel offset with padded rows;
// compressed ones are refused with a message that names the format. Short
// headers and too little pixel data fail with "Error reading bitmap data".
[[nodiscard]] TDecodeResult DecodeBMP(std::span<const std::byte> bytes, const std::string& name);

// Any PNG libpng reads (palette, grey, 16-bit included), as RGBA when it has
// alpha (or a transparent colour) and RGB otherwise.
[[nodiscard]] TDecodeResult DecodePNG(std::span<const std::byte> bytes, const std::string& name);
inline constexpr const char* kPNGCaption = "PNG File Error";

// Any JPG libjpeg reads, as RGBA with A = 255 (grey levels fill R, G and B).
// A truncated file fails like any other corrupt one.
[[nodiscard]] TDecodeResult DecodeJPG(std::span<const std::byte> bytes, const std::string& name);

// RGB from the colour JPG and A from the blue channel of the alpha JPG. An
// alpha picture of another size fails with the JPG message for the alpha file.
[[nodiscard]] TDecodeResult DecodeJPGAlpha(std::span<const std::byte> colourBytes,
                                           const std::string& colourName,
                                           std::span<const std::byte> alphaBytes,
                                           const std::string& alphaName);

// True-colour TGA, types 2 and 10, 24 or 32 bits, and colour-mapped type 1
// with 8-bit indices into 24 or 32-bit colours. The ID field is skipped and
// a picture stored top row first (descriptor bit 5) is turned upright. A
// header shorter than 18 bytes throws EReadError: the loader lets I/O errors
// reach its caller.
[[nodiscard]] TDecodeResult DecodeTGA(std::span<const std::byte> bytes, const std::string& name);

// The message texts, shared with the loaders that report file errors.
[[nodiscard]] TImageFailure JPGFailure(const std::string& name);
[[nodiscard]] TImageFailure TGAReadFailure(const std::string& name);
