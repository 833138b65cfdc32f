// PNG pictures through libpng's simplified reading interface, which turns
// every PNG colour type and depth into 8-bit RGB or RGBA for us.
#include "assets/ImageDecoders.h"

#include "core/ByteReader.h"

#include <algorithm>
#include <array>
#include <png.h>

namespace {
TDecodeResult PNGFailure(const std::string& name, const std::string& why)
{
    return TDecodeResult{std::nullopt, PNGDecodeFailure(name, why)};
}

// PNG keeps its numbers big-endian.
uint32_t BigEndian(uint32_t littleEndian)
{
    return (littleEndian >> 24) | ((littleEndian >> 8) & 0xFF00u) | ((littleEndian << 8) & 0xFF0000u) |
           (littleEndian << 24);
}

// libpng refuses a header with a side of 0 as "Invalid IHDR data"; the size
// itself says more, in the words every format uses for it.
std::string BeginFailureReason(std::span<const std::byte> bytes, const char* libpngMessage)
{
    constexpr std::array<uint8_t, 16> kStart{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < kStart.size() + 8 ||
        !std::equal(kStart.begin(), kStart.end(), bytes.begin(),
                    [](uint8_t want, std::byte got) { return std::to_integer<uint8_t>(got) == want; })) {
        return libpngMessage;
    }
    TByteReader reader(bytes);
    reader.Seek(kStart.size());
    const uint32_t width = BigEndian(reader.U32());
    const uint32_t height = BigEndian(reader.U32());
    if (width != 0 && height != 0) {
        return libpngMessage;
    }
    return ImageSizeRefusal(width, height, 3).value_or(libpngMessage);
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
    if (bytes.empty()) {
        return PNGFailure(name, "the file is empty");
    }
    TPNGReader reader;
    png_image& image = reader.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return PNGFailure(name, BeginFailureReason(bytes, image.message));
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Without a gAMA or sRGB chunk libpng takes 16-bit samples for linear
    // light and brightens them on the way to 8 bits (grey 128 comes out 186).
    // Writers that leave the chunk out, ffmpeg among them, store 16-bit
    // samples encoded like 8-bit ones: taken as sRGB, they come out as their
    // nearest 8-bit value. A file that gives its gamma is still read by it.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (auto refusal = ImageSizeRefusal(image.width, image.height, PNG_IMAGE_PIXEL_SIZE(image.format))) {
        return PNGFailure(name, *refusal);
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
