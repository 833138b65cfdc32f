#include "assets/ImageDecoders.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>

namespace {

TDecodeResult Failed(const std::string& caption, const std::string& text)
{
    return TDecodeResult{std::nullopt, TImageFailure{caption, text}};
}

TDecodeResult Decoded(TImage image)
{
    return TDecodeResult{std::move(image), {}};
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

// Files keep pixels as B,G,R[,A]; the upload wants R,G,B[,A].
void CopyPixelSwapped(const std::byte* from, uint8_t* to, size_t bytesPerPixel)
{
    for (size_t i = 0; i < bytesPerPixel; ++i) {
        to[i] = std::to_integer<uint8_t>(from[i]);
    }
    std::swap(to[0], to[2]);
}

// ---------------------------------------------------------------- BMP

constexpr size_t kBMPHeadersSize = 14 + 40;

struct TBMPInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
};

TBMPInfo ReadBMPHeaders(TByteReader& reader)
{
    TBMPInfo info;
    reader.Skip(14 + 4);  // file header, then biSize
    info.width = reader.I32();
    info.height = reader.I32();
    reader.Skip(2);  // biPlanes
    info.bitCount = reader.U16();
    reader.Skip(4);  // biCompression: never looked at, 24-bit raw is assumed
    info.sizeImage = reader.U32();
    reader.Skip(8);  // resolution
    info.colorsUsed = reader.U32();
    reader.Skip(4);  // biClrImportant
    return info;
}

// ---------------------------------------------------------------- JPG

// libjpeg reports fatal errors by calling error_exit, which must not return;
// we jump back to the decode call instead of letting it end the process.
struct TJpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf escape{};
};

// Progressive files with thousands of tiny scans decode for ages; real
// pictures have a dozen at most.
constexpr int kMaxJpegScans = 500;
// libjpeg's own working memory (the coefficient buffer of progressive files);
// beyond it libjpeg fails instead of allocating what a tiny file claims.
constexpr long kJpegMemoryLimit = 512L * 1024 * 1024;

[[noreturn]] void EscapeJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->escape, 1);
}

// Warnings stay quiet, except running out of data: libjpeg would invent grey
// pixels for the rest of the picture, so a tiny file with huge dimensions
// would fill gigabytes. A truncated file counts as corrupt.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0) {
        return;
    }
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        EscapeJpeg(info);
    }
    info->err->num_warnings++;
}

void SilenceJpegOutput(j_common_ptr) {}

void LimitJpegScans(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxJpegScans) {
        EscapeJpeg(info);
    }
}

// Owns one libjpeg decompressor; destroying a never-created one is harmless.
struct TJpegDecoder {
    jpeg_decompress_struct info{};
    TJpegErrors errors;
    jpeg_progress_mgr progress{};

    TJpegDecoder()
    {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = EscapeJpeg;
        errors.manager.emit_message = OnJpegMessage;
        errors.manager.output_message = SilenceJpegOutput;
        progress.progress_monitor = LimitJpegScans;
    }
    ~TJpegDecoder() { jpeg_destroy_decompress(&info); }
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;
};

// Top row first, 3 bytes per pixel.
struct TRgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

void ReadJpegRows(jpeg_decompress_struct& info, TRgbPicture& picture)
{
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    while (info.output_scanline < info.output_height) {
        // Grow with the rows actually decoded, not with what the header claims.
        const size_t offset = picture.rgb.size();
        picture.rgb.resize(offset + rowBytes);
        JSAMPROW row = picture.rgb.data() + offset;
        jpeg_read_scanlines(&info, &row, 1);
    }
}

// Everything between setjmp and the last libjpeg call lives here, with only
// trivially destructible locals, so the jump skips no destructor.
bool RunJpegDecoder(TJpegDecoder& decoder, std::span<const std::byte> bytes, TRgbPicture& picture)
{
    jpeg_decompress_struct& info = decoder.info;
    if (setjmp(decoder.errors.escape) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    info.progress = &decoder.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;  // grey-scale pictures come out as R = G = B
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        return false;
    }
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    ReadJpegRows(info, picture);
    jpeg_finish_decompress(&info);
    return true;
}

std::optional<TRgbPicture> ReadJpegRgb(std::span<const std::byte> bytes)
{
    TJpegDecoder decoder;
    TRgbPicture picture;
    if (!RunJpegDecoder(decoder, bytes, picture)) {
        return std::nullopt;
    }
    return picture;
}

// RGBA, bottom row first, alpha from the blue channel of alphaSource (which
// has the same size as colour).
TImage ToRGBA(const TRgbPicture& colour, const TRgbPicture* alphaSource)
{
    TImage image{colour.width, colour.height, true, {}};
    const size_t width = static_cast<size_t>(colour.width);
    image.pixels.resize(width * static_cast<size_t>(colour.height) * 4);
    for (size_t r = 0; r < static_cast<size_t>(colour.height); ++r) {
        const size_t from = (static_cast<size_t>(colour.height) - 1 - r) * width * 3;
        uint8_t* to = image.pixels.data() + r * width * 4;
        for (size_t x = 0; x < width; ++x) {
            const size_t p = from + x * 3;
            to[x * 4 + 0] = colour.rgb[p + 0];
            to[x * 4 + 1] = colour.rgb[p + 1];
            to[x * 4 + 2] = colour.rgb[p + 2];
            to[x * 4 + 3] = alphaSource ? alphaSource->rgb[p + 2] : 255;
        }
    }
    return image;
}

// ---------------------------------------------------------------- TGA

constexpr size_t kTGAHeaderSize = 18;
constexpr size_t kMaxPixelsPerPacket = 128;

struct TTGAHeader {
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
};

TTGAHeader ReadTGAHeader(TByteReader& reader)
{
    const auto fields = reader.Bytes(kTGAHeaderSize);  // short: EReadError
    TByteReader header(fields);
    TTGAHeader out;
    header.Skip(1);  // ID length: the ID field is not skipped, pixels start at 18
    out.colorMapType = header.U8();
    out.imageType = header.U8();
    header.Skip(9);  // colour-map fields and origin
    out.width = header.U16();
    out.height = header.U16();
    out.bitsPerPixel = header.U8();
    return out;
}

// The first check that fails, in the order the loader makes them.
std::optional<TImageFailure> CheckTGAHeader(const TTGAHeader& header, const std::string& name)
{
    const std::string prefix = "Couldn't load " + Quoted(name) + ". ";
    if (header.imageType != 2 && header.imageType != 10) {
        return TImageFailure{kTGAErrorCaption, prefix + "Only 24 and 32bit TGA supported."};
    }
    if (header.colorMapType != 0) {
        return TImageFailure{kTGAErrorCaption, prefix + "Colormapped TGA files not supported."};
    }
    // Other depths above 24 would leave pixel strides and buffer sizes that
    // disagree; the message already promises 24 and 32 only.
    if (header.bitsPerPixel != 24 && header.bitsPerPixel != 32) {
        return TImageFailure{kTGAErrorCaption, prefix + "Only 24 and 32 bit TGA files supported."};
    }
    return std::nullopt;
}

bool ReadTGARaw(TByteReader& reader, size_t bytesPerPixel, std::vector<uint8_t>& pixels)
{
    if (pixels.size() > reader.Remaining()) {
        return false;
    }
    const auto data = reader.Bytes(pixels.size());
    for (size_t at = 0; at < pixels.size(); at += bytesPerPixel) {
        CopyPixelSwapped(data.data() + at, pixels.data() + at, bytesPerPixel);
    }
    return true;
}

// Packets that would overrun the picture are cut at its last pixel; data that
// ends before the picture is full fails.
bool ReadTGARunLength(TByteReader& reader, size_t bytesPerPixel, std::vector<uint8_t>& pixels)
{
    size_t at = 0;
    while (at < pixels.size()) {
        if (reader.AtEnd()) {
            return false;
        }
        const uint8_t packet = reader.U8();
        const bool isRun = packet >= 128;
        const size_t wanted = isRun ? packet - 127u : packet + 1u;
        const size_t count = std::min(wanted, (pixels.size() - at) / bytesPerPixel);
        const size_t dataBytes = (isRun ? 1 : count) * bytesPerPixel;
        if (dataBytes > reader.Remaining()) {
            return false;
        }
        const auto data = reader.Bytes(dataBytes);
        for (size_t i = 0; i < count; ++i, at += bytesPerPixel) {
            CopyPixelSwapped(data.data() + (isRun ? 0 : i * bytesPerPixel), pixels.data() + at, bytesPerPixel);
        }
    }
    return true;
}

// Whether the bytes left could hold the picture at all: raw data needs every
// pixel, a run packet of 1 + b bytes yields at most 128 pixels.
bool TGADataCanHold(const TTGAHeader& header, size_t bytesPerPixel, size_t remaining)
{
    const uint64_t pixelCount = uint64_t{header.width} * header.height;
    if (header.imageType == 2) {
        return pixelCount * bytesPerPixel <= remaining;
    }
    return pixelCount <= uint64_t{remaining / (1 + bytesPerPixel)} * kMaxPixelsPerPacket;
}

}  // namespace

TImageFailure JPGFailure(const std::string& name)
{
    return TImageFailure{kBMPCaption, "Couldn't load JPG - " + Quoted(name)};
}

TImageFailure TGAReadFailure(const std::string& name)
{
    return TImageFailure{kTGAErrorCaption, "Couldn't read file " + Quoted(name) + "."};
}

TDecodeResult DecodeBMP(std::span<const std::byte> bytes, const std::string& /*name*/)
{
    const std::string dataError = "Error reading bitmap data";
    TByteReader reader(bytes);
    if (reader.Remaining() < kBMPHeadersSize) {
        return Failed(kBMPCaption, dataError);
    }
    const TBMPInfo info = ReadBMPHeaders(reader);
    if (info.colorsUsed > reader.Remaining()) {
        return Failed(kBMPCaption, "Error reading palette");
    }
    reader.Skip(info.colorsUsed);  // the colour count is skipped as bytes, not entries
    if (info.width < 0 || info.height < 0 || info.width > kMaxImageSide || info.height > kMaxImageSide) {
        return Failed(kBMPCaption, dataError);
    }
    const uint64_t pixelCount = uint64_t(info.width) * uint64_t(info.height);
    const uint64_t byteCount = info.sizeImage != 0 ? info.sizeImage : pixelCount * info.bitCount / 8;
    // Fewer bytes than width x height x 3 cannot be converted as 24-bit pixels.
    if (byteCount > reader.Remaining() || byteCount < pixelCount * 3) {
        return Failed(kBMPCaption, dataError);
    }
    TImage image{info.width, info.height, false, std::vector<uint8_t>(pixelCount * 3)};
    const auto data = reader.Bytes(image.pixels.size());
    for (size_t at = 0; at < image.pixels.size(); at += 3) {
        CopyPixelSwapped(data.data() + at, image.pixels.data() + at, 3);
    }
    return Decoded(std::move(image));
}

TDecodeResult DecodeJPG(std::span<const std::byte> bytes, const std::string& name)
{
    const auto picture = ReadJpegRgb(bytes);
    if (!picture) {
        return TDecodeResult{std::nullopt, JPGFailure(name)};
    }
    return Decoded(ToRGBA(*picture, nullptr));
}

TDecodeResult DecodeJPGAlpha(std::span<const std::byte> colourBytes, const std::string& colourName,
                             std::span<const std::byte> alphaBytes, const std::string& alphaName)
{
    const auto colour = ReadJpegRgb(colourBytes);
    if (!colour) {
        return TDecodeResult{std::nullopt, JPGFailure(colourName)};
    }
    const auto alpha = ReadJpegRgb(alphaBytes);
    // An alpha picture of another size has no pixel for some colour pixels.
    if (!alpha || alpha->width != colour->width || alpha->height != colour->height) {
        return TDecodeResult{std::nullopt, JPGFailure(alphaName)};
    }
    return Decoded(ToRGBA(*colour, &*alpha));
}

TDecodeResult DecodeTGA(std::span<const std::byte> bytes, const std::string& name)
{
    TByteReader reader(bytes);
    const TTGAHeader header = ReadTGAHeader(reader);
    if (auto failure = CheckTGAHeader(header, name)) {
        return TDecodeResult{std::nullopt, std::move(*failure)};
    }
    const size_t bytesPerPixel = header.bitsPerPixel / 8u;
    if (!TGADataCanHold(header, bytesPerPixel, reader.Remaining())) {
        return TDecodeResult{std::nullopt, TGAReadFailure(name)};
    }
    TImage image{header.width, header.height, bytesPerPixel == 4, {}};
    image.pixels.resize(size_t{header.width} * header.height * bytesPerPixel);
    const bool read = header.imageType == 2 ? ReadTGARaw(reader, bytesPerPixel, image.pixels)
                                            : ReadTGARunLength(reader, bytesPerPixel, image.pixels);
    if (!read) {
        return TDecodeResult{std::nullopt, TGAReadFailure(name)};
    }
    return Decoded(std::move(image));
}
