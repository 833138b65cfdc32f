#pragma once
#include "support/TempDir.h"
// Picture files made on the spot for texture tests and benchmarks: BMP and
// TGA byte builders, a JPG encoder on libjpeg and a temporary directory.
// Header-only so the benchmarks can share it without linking the tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

using TBytes = std::vector<std::byte>;

inline void PutU8(TBytes& out, unsigned value)
{
    out.push_back(static_cast<std::byte>(value & 0xFF));
}

inline void PutU16(TBytes& out, unsigned value)
{
    PutU8(out, value);
    PutU8(out, value >> 8);
}

inline void PutU32(TBytes& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline void PutBytes(TBytes& out, std::initializer_list<unsigned> values)
{
    for (const unsigned v : values) {
        PutU8(out, v);
    }
}

// BMP headers for a 24-bit picture; the caller appends colour bytes and
// pixel data (B,G,R, bottom row first).
inline TBytes BMPHeaders(int32_t width, int32_t height, uint32_t sizeImage = 0, uint32_t colorsUsed = 0,
                         uint16_t bitCount = 24)
{
    TBytes out;
    PutBytes(out, {'B', 'M'});
    PutU32(out, 0);   // file size, unused
    PutU32(out, 0);   // reserved
    PutU32(out, 54);  // bfOffBits, unused by the loader
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, bitCount);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, sizeImage);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, colorsUsed);
    PutU32(out, 0);
    return out;
}

// An 18-byte TGA header.
inline TBytes TGAHeader(unsigned imageType, unsigned colorMapType, unsigned width, unsigned height,
                        unsigned bitsPerPixel)
{
    TBytes out;
    PutBytes(out, {0, colorMapType, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutU16(out, width);
    PutU16(out, height);
    PutBytes(out, {bitsPerPixel, 0});
    return out;
}

// A JPG of top-row-first pixels with 3 (RGB) or 1 (grey) components.
inline TBytes EncodeJPG(int width, int height, int components, const std::vector<uint8_t>& pixels,
                        int quality = 95)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const auto* first = reinterpret_cast<const std::byte*>(buffer);
    TBytes out(first, first + size);
    std::free(buffer);
    return out;
}

// A width x height RGB picture, top row first, of one colour per half:
// the top half `top`, the bottom half `bottom`.
inline std::vector<uint8_t> TwoBands(int width, int height, std::array<uint8_t, 3> top,
                                     std::array<uint8_t, 3> bottom)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& c = y < height / 2 ? top : bottom;
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    }
    return pixels;
}

using ::TTempDir;


}  // namespace fixtures
