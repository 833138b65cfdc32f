/*
 * Encodes a TCanvas as JPG, BMP or TGA bytes, and each encoder starts from ToBytes' top-first
 * interleaved bytes. JPG goes through libjpeg into a memory buffer, one row at a time from the
 * top. BMP and TGA write their headers by hand and emit rows bottom first, with BgrPixel
 * reordering each pixel to blue, green, red and alpha.
 */
#include "production/ImageWriters.h"

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>

namespace {
// Replaces libjpeg's default error exit, so an encoder error becomes a std::runtime_error carrying
// the library's formatted message.
[[noreturn]] void ThrowJpegError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, message);
    throw std::runtime_error(std::string("JPG encoder: ") + message);
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        // Low byte first: 54 written in 4 bytes becomes 36 00 00 00.
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Pixel x of row y (0 = top) as B, G, R[, A].
std::vector<uint8_t> BgrPixel(const std::vector<uint8_t>& rgb, int width, int channels, int x, int y)
{
    const size_t at =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(channels);
    // The source offset is (y*width + x)*channels, and the first three bytes there are read as R,
    // G, B.
    std::vector<uint8_t> bgr{rgb[at + 2], rgb[at + 1], rgb[at]};
    if (channels == 4) {
        bgr.push_back(rgb[at + 3]);
    }
    return bgr;
}
}  // namespace

std::vector<uint8_t> EncodeJPG(const TCanvas& canvas, int quality)
{
    const std::vector<uint8_t> pixels = canvas.ToBytes();
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowJpegError;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(canvas.Width());
    info.image_height = static_cast<JDIMENSION>(canvas.Height());
    info.input_components = canvas.Channels();
    info.in_color_space = canvas.Channels() == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // A sampling factor of 1 on every component keeps colour at full resolution, where libjpeg's
    // defaults would halve the chroma.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(canvas.Width()) * static_cast<size_t>(canvas.Channels());
    while (info.next_scanline < info.image_height) {
        // Rows are taken straight from the byte buffer, top first; the const_cast only fits the
        // API's non-const row type.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The result is copied out before the compressor is destroyed, and the buffer that
    // jpeg_mem_dest allocated is released with free.
    std::vector<uint8_t> file(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return file;
}

std::vector<uint8_t> EncodeBMP(const TCanvas& canvas)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    // Only 3-channel canvases whose width is a multiple of 4 pass, so each 3w-byte row is already
    // 4-byte aligned (width 640 gives 1920) and no padding is written.
    if ((3 * w) % 4 != 0 || canvas.Channels() != 3) {
        throw std::invalid_argument("BMP rows would need padding");
    }
    const std::vector<uint8_t> rgb = canvas.ToBytes();
    const uint32_t imageSize = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 3u;
    std::vector<uint8_t> out{'B', 'M'};
    PutLE(out, 54 + imageSize, 4);
    PutLE(out, 0, 4);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header.
    PutLE(out, 54, 4);
    PutLE(out, 40, 4);
    PutLE(out, static_cast<uint32_t>(w), 4);
    // A positive height means rows are stored bottom first, which is why the loop below starts at
    // the last row.
    PutLE(out, static_cast<uint32_t>(h), 4);
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4);  // no compression
    PutLE(out, imageSize, 4);
    PutLE(out, 2835, 4);  // 72 dots per inch
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::vector<uint8_t> p = BgrPixel(rgb, w, 3, x, y);
            out.insert(out.end(), p.begin(), p.end());
        }
    }
    return out;
}

std::vector<uint8_t> EncodeTGA(const TCanvas& canvas)
{
    const int w = canvas.Width();
    const int h = canvas.Height();
    const std::vector<uint8_t> rgba = canvas.ToBytes();
    // The canvas must have 4 channels; the header is 18 bytes, with width and height stored as
    // 16-bit little-endian values.
    std::vector<uint8_t> out(18, 0);
    out[2] = 10;  // run-length encoded true colour
    out[12] = static_cast<uint8_t>(w);
    out[13] = static_cast<uint8_t>(w >> 8);
    out[14] = static_cast<uint8_t>(h);
    out[15] = static_cast<uint8_t>(h >> 8);
    out[16] = 32;
    out[17] = 8;  // eight alpha bits, origin lower left
    for (int y = h - 1; y >= 0; --y) {
        // Packets stay within one row, as the format's writers customarily do.
        int x = 0;
        while (x < w) {
            const std::vector<uint8_t> first = BgrPixel(rgba, w, 4, x, y);
            int run = 1;
            while (x + run < w && run < 128 && BgrPixel(rgba, w, 4, x + run, y) == first) {
                ++run;
            }
            if (run > 1) {
                // A run packet sets the high bit and adds the count minus one, so a run of 5
                // writes 132 followed by a single pixel.
                out.push_back(static_cast<uint8_t>(127 + run));
                out.insert(out.end(), first.begin(), first.end());
                x += run;
                continue;
            }
            int raw = 1;
            // A raw packet grows while each pixel differs from the one before it, and stops at 128
            // or at the row's end; three raw pixels write 2 followed by 12 bytes.
            while (x + raw < w && raw < 128 &&
                   BgrPixel(rgba, w, 4, x + raw, y) != BgrPixel(rgba, w, 4, x + raw - 1, y)) {
                ++raw;
            }
            out.push_back(static_cast<uint8_t>(raw - 1));
            for (int i = 0; i < raw; ++i) {
                const std::vector<uint8_t> p = BgrPixel(rgba, w, 4, x + i, y);
                out.insert(out.end(), p.begin(), p.end());
            }
            x += raw;
        }
    }
    return out;
}
