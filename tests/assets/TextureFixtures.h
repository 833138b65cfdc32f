#pragma once
#include "support/TempDir.h"
// Picture files made on the spot for texture tests and benchmarks: BMP, TGA
// and PNG byte builders, JPG and PNG encoders on libjpeg and libpng and a
// temporary directory. Header-only so the benchmarks can share it without
// linking the tests.
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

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

// A JPG of top-row-first pixels of `components` bytes in colour space
// `space`; `setUp` may change libjpeg's settings after its defaults.
inline TBytes EncodeJPGWith(int width, int height, int components, J_COLOR_SPACE space,
                            const std::vector<uint8_t>& pixels, const std::function<void(jpeg_compress_struct&)>& setUp)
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
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    setUp(info);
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

// A JPG of top-row-first pixels with 3 (RGB) or 1 (grey) components.
inline TBytes EncodeJPG(int width, int height, int components, const std::vector<uint8_t>& pixels, int quality = 95)
{
    return EncodeJPGWith(width, height, components, components == 3 ? JCS_RGB : JCS_GRAYSCALE, pixels,
                         [quality](jpeg_compress_struct& info) { jpeg_set_quality(&info, quality, TRUE); });
}

// A JPG of top-row-first C, M, Y, K bytes, stored as they are (JCS_CMYK) or
// turned into YCCK by libjpeg (JCS_YCCK). libjpeg writes the Adobe marker
// for both unless `adobeMarker` is false.
inline TBytes EncodeCMYKJPG(int width, int height, const std::vector<uint8_t>& cmyk, J_COLOR_SPACE stored,
                            bool adobeMarker)
{
    return EncodeJPGWith(width, height, 4, JCS_CMYK, cmyk, [stored, adobeMarker](jpeg_compress_struct& info) {
        jpeg_set_colorspace(&info, stored);
        jpeg_set_quality(&info, 100, TRUE);
        info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    });
}

// The offset of the first FF xx marker of the given kind; the file's size
// when there is none.
inline size_t FindJPGMarker(const TBytes& file, uint8_t kind)
{
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == std::byte{0xFF} && file[i + 1] == std::byte{kind}) {
            return i;
        }
    }
    return file.size();
}

// Writes a PNG of big-endian rows; false when libpng fails. libpng jumps back
// here on an error, so nothing in this frame needs destroying.
inline bool WritePNGRows(png_structp png, png_infop info, int width, int height, int colourType, int bitDepth,
                         const double* gamma, const uint8_t* rows, size_t rowBytes)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (gamma != nullptr) {
        png_set_gAMA(png, info, *gamma);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows + size_t(y) * rowBytes);
    }
    png_write_end(png, info);
    return true;
}

// A PNG written by libpng, top row first, of 8 or 16-bit samples (16-bit
// ones as 0..65535; libpng stores them big-endian). It carries a gAMA chunk
// only when `gamma` is given, as writers such as ffmpeg leave it out. Empty
// when libpng fails.
inline TBytes EncodePNG(int width, int height, int colourType, int bitDepth, const std::vector<uint16_t>& samples,
                        std::optional<double> gamma = std::nullopt)
{
    const size_t perPixel = colourType == PNG_COLOR_TYPE_GRAY         ? 1
                            : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                            : colourType == PNG_COLOR_TYPE_RGB        ? 3
                                                                      : 4;
    const size_t bytesPerSample = bitDepth == 16 ? 2 : 1;
    std::vector<uint8_t> rows;
    for (const uint16_t sample : samples) {
        if (bytesPerSample == 2) {
            rows.push_back(static_cast<uint8_t>(sample >> 8));
        }
        rows.push_back(static_cast<uint8_t>(sample & 0xFF));
    }
    TBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t size) {
            auto* to = static_cast<TBytes*>(png_get_io_ptr(p));
            const auto* from = reinterpret_cast<const std::byte*>(data);
            to->insert(to->end(), from, from + size);
        },
        nullptr);
    const bool written = WritePNGRows(png, info, width, height, colourType, bitDepth, gamma ? &*gamma : nullptr,
                                      rows.data(), size_t(width) * perPixel * bytesPerSample);
    png_destroy_write_struct(&png, &info);
    return written ? out : TBytes{};
}

// The CRC-32 that closes every PNG chunk.
inline uint32_t PNGChunkCRC(std::span<const std::byte> typeAndData)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const std::byte b : typeAndData) {
        crc ^= std::to_integer<uint32_t>(b);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void PutU32BigEndian(TBytes& out, uint32_t value)
{
    PutBytes(out, {value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF});
}

// A PNG made of chunks given here, with a right CRC: the signature, an IHDR
// of the given size (8-bit RGB), one IDAT of `data` and IEND. libpng checks
// the header before it reads a byte of the pixel data.
inline TBytes PNGWithHeader(uint32_t width, uint32_t height, const TBytes& data = TBytes(8, std::byte{0}))
{
    TBytes out;
    PutBytes(out, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    const auto chunk = [&out](const char* type, const TBytes& body) {
        PutU32BigEndian(out, static_cast<uint32_t>(body.size()));
        TBytes typed;
        PutBytes(typed, {unsigned(type[0]), unsigned(type[1]), unsigned(type[2]), unsigned(type[3])});
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        PutU32BigEndian(out, PNGChunkCRC(typed));
    };
    TBytes header;
    PutU32BigEndian(header, width);
    PutU32BigEndian(header, height);
    PutBytes(header, {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", data);
    chunk("IEND", {});
    return out;
}

// A width x height RGB picture, top row first, of one colour per half:
// the top half `top`, the bottom half `bottom`.
inline std::vector<uint8_t> TwoBands(int width, int height, std::array<uint8_t, 3> top, std::array<uint8_t, 3> bottom)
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
