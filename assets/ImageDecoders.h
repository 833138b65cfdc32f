#pragma once
// Decoders for the texture file formats: BMP (24-bit, plus 32-bit with alpha
// and 1/4/8-bit palette pictures), JPG (through libjpeg), PNG (through
// libpng) and TGA (24/32-bit, raw or run-length encoded, and 8-bit
// colour-mapped). They turn
// file bytes into a pixel buffer and know nothing of OpenGL, so they run in
// tests and fuzz targets without a window. Any thread; no shared state.
//
// A failure carries the text and caption of the message box the texture
// loaders show for it; the decoders themselves show nothing and throw
// nothing for a bad file. Every text names the file and says why it cannot
// be shown.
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

// The most decoded bytes one picture may take, whatever its format. Every
// decoder checks the size its header gives against it (ImageSizeRefusal)
// before it allocates a pixel, so a small file claiming a huge picture is
// refused at once instead of taking seconds and gigabytes; 256 MiB holds an
// 8192 x 8192 RGBA picture, larger than any texture the demo draws.
inline constexpr uint64_t kMaxImageBytes = uint64_t{256} * 1024 * 1024;

// Why a picture of width x height pixels of bytesPerPixel decoded bytes each
// cannot be taken (a side of 0, a side beyond kMaxImageSide, more than
// kMaxImageBytes in all), in words for a message; nothing when it can.
[[nodiscard]] std::optional<std::string> ImageSizeRefusal(uint64_t width, uint64_t height, unsigned bytesPerPixel);

// Captions of the loaders' message boxes.
inline constexpr const char* kBMPCaption = "BMP Unit";
inline constexpr const char* kTGANotFoundCaption = "TGA Texture";
inline constexpr const char* kTGAErrorCaption = "TGA File Error";

// BMP: 1, 4 or 8-bit palette, 24-bit and 32-bit pictures (with alpha or bit
// fields), any header version from 40 bytes on, rows bottom-up or top-down.
// Pixels are read from the offset the file header gives, each row padded to
// 4 bytes as every writer stores it. Compressed ones are refused with a
// message that names the format. Short headers, a colour table or pixel data
// that runs past the end of the file and sizes that disagree with the bytes
// fail with "Error reading palette" or "Error reading bitmap data" and why.
[[nodiscard]] TDecodeResult DecodeBMP(std::span<const std::byte> bytes, const std::string& name);

// Any PNG libpng reads (palette, grey, 16-bit included), as RGBA when it has
// alpha (or a transparent colour) and RGB otherwise. 16-bit samples come out
// as their nearest 8-bit value, not brightened as if they were linear light.
[[nodiscard]] TDecodeResult DecodePNG(std::span<const std::byte> bytes, const std::string& name);
inline constexpr const char* kPNGCaption = "PNG File Error";

// Any 8-bit JPG libjpeg reads, as RGBA with A = 255 (grey levels fill R, G
// and B; CMYK and YCCK pictures are turned into RGB). A truncated file fails
// and says so.
[[nodiscard]] TDecodeResult DecodeJPG(std::span<const std::byte> bytes, const std::string& name);

// RGB from the colour JPG and A from the blue channel of the alpha JPG. An
// alpha picture of another size fails with the JPG message for the alpha file.
[[nodiscard]] TDecodeResult DecodeJPGAlpha(std::span<const std::byte> colourBytes, const std::string& colourName,
                                           std::span<const std::byte> alphaBytes, const std::string& alphaName);

// True-colour TGA, types 2 and 10, 24 or 32 bits, and colour-mapped types 1
// and 9 with 8-bit indices into 24 or 32-bit colours. The ID field is
// skipped, and a picture stored top row first (descriptor bit 5) or right to
// left (bit 4) is turned the right way round. A file shorter than its header
// fails like one whose pixel data is cut short.
[[nodiscard]] TDecodeResult DecodeTGA(std::span<const std::byte> bytes, const std::string& name);

// The message texts, shared with the loaders that report file errors: each
// keeps its format's usual beginning, names the file and adds the reason.
[[nodiscard]] TImageFailure BMPDataFailure(const std::string& name, const std::string& reason);
[[nodiscard]] TImageFailure JPGFailure(const std::string& name, const std::string& reason);
[[nodiscard]] TImageFailure PNGDecodeFailure(const std::string& name, const std::string& reason);
[[nodiscard]] TImageFailure TGAReadFailure(const std::string& name, const std::string& reason);
