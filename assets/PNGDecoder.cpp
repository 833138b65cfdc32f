// PNG pictures through libpng's simplified reading interface, which turns
// every PNG colour type and depth into 8-bit RGB or RGBA for us.
#include "assets/ImageDecoders.h"

#include <png.h>

namespace {
// A picture this large would not fit a texture anyway; refusing it before
// allocating keeps a tiny hostile file from asking for gigabytes.
constexpr uint64_t kMaxPNGBytes = uint64_t{256} * 1024 * 1024;

TDecodeResult PNGFailure(const std::string& name, const char* why)
{
    return TDecodeResult{std::nullopt,
                         TImageFailure{kPNGCaption, "Couldn't load PNG - \"" + name + "\": " + std::string(why)}};
}

// Frees libpng's reading state on every way out.
struct TPNGReader {
    png_image image{};
    TPNGReader() { image.version = PNG_IMAGE_VERSION; }
    ~TPNGReader() { png_image_free(&image); }
    TPNGReader(const TPNGReader&) = delete;
    TPNGReader& operator=(const TPNGReader&) = delete;
};
}  // namespace

TDecodeResult DecodePNG(std::span<const std::byte> bytes, const std::string& name)
{
    TPNGReader reader;
    png_image& image = reader.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return PNGFailure(name, image.message);
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Without a gAMA or sRGB chunk libpng takes 16-bit samples for linear
    // light and brightens them on the way to 8 bits (grey 128 comes out 186).
    // Writers that leave the chunk out, ffmpeg among them, store 16-bit
    // samples encoded like 8-bit ones: taken as sRGB, they come out as their
    // nearest 8-bit value. A file that gives its gamma is still read by it.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        uint64_t{image.width} * image.height * PNG_IMAGE_PIXEL_SIZE(image.format) > kMaxPNGBytes) {
        return PNGFailure(name, "the picture is too large");
    }
    TImage out{static_cast<int>(image.width), static_cast<int>(image.height), alpha, {}};
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A negative row stride makes libpng write the bottom row first, as the
    // upload wants it.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), stride, nullptr)) {
        return PNGFailure(name, image.message);
    }
    return TDecodeResult{std::move(out), {}};
}
