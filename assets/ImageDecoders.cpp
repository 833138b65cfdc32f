#include "assets/ImageDecoders.h"

#include "core/ByteReader.h"
#include "core/PixelLoop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace {

TDecodeResult Failed(const std::string& caption, const std::string& text)
{
    return TDecodeResult{std::nullopt, TImageFailure{caption, text}};
}

TDecodeResult Failed(TImageFailure failure)
{
    return TDecodeResult{std::nullopt, std::move(failure)};
}

TDecodeResult Decoded(TImage image)
{
    return TDecodeResult{std::move(image), {}};
}

std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

std::string Size(uint64_t width, uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// The checks before each read should leave the reader nothing to throw; a
// file that still ends where no check expected it is that file's failure,
// told with its name, never the end of the demo.
template <typename Decode>
TDecodeResult UntilTheEnd(const TImageFailure& endedEarly, Decode decode)
{
    try {
        return decode();
    } catch (const EReadError&) {
        return Failed(endedEarly);
    }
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

bool ClearAlphaEverywhere(const TImage& image)
{
    for (size_t at = 3; at < image.pixels.size(); at += 4) {
        if (image.pixels[at] != 0) {
            return false;
        }
    }
    return true;
}

void SetOpaque(TImage& image)
{
    for (size_t at = 3; at < image.pixels.size(); at += 4) {
        image.pixels[at] = 255;
    }
}

constexpr size_t kBMPHeadersSize = 14 + 40;
constexpr uint64_t kBMPTableEntryBytes = 4;  // B, G, R and an unused byte

struct TBMPInfo {
    uint32_t fileOffset = 0;  // bfOffBits
    uint32_t headerSize = 0;  // biSize
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // biCompression
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;

    [[nodiscard]] uint64_t Rows() const { return static_cast<uint64_t>(std::abs(int64_t{height})); }
    // Stored bytes of a row's pixels, and of the row with its padding to 4 bytes.
    [[nodiscard]] uint64_t RowBytes() const { return (uint64_t(width) * bitCount + 7) / 8; }
    [[nodiscard]] uint64_t Stride() const { return (uint64_t(width) * bitCount + 31) / 32 * 4; }
};

constexpr uint32_t kBIRGB = 0;
constexpr uint32_t kBIBitFields = 3;
constexpr uint32_t kBIAlphaBitFields = 6;

// One colour channel under a bit mask, scaled to 0..255; an empty mask reads
// as 255 (a picture without an alpha mask is opaque).
struct TChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0;

    explicit TChannelMask(uint32_t m) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            maximum = mask >> shift;
        }
    }
    [[nodiscard]] uint8_t Of(uint32_t pixel) const
    {
        if (mask == 0) {
            return 255;
        }
        const uint32_t value = (pixel & mask) >> shift;
        return static_cast<uint8_t>(std::nearbyint(double(value) * 255.0 / double(maximum)));
    }
};

std::string BMPFormatName(const TBMPInfo& info)
{
    return std::to_string(info.bitCount) + "-bit BMP with compression " + std::to_string(info.compression);
}

TDecodeResult RefuseBMP(const TBMPInfo& info, const std::string& name)
{
    return Failed(kBMPCaption, "Couldn't load " + Quoted(name) + ": " + BMPFormatName(info) +
                                   " is not supported; save it as an uncompressed 24 or 32-bit BMP, or as PNG");
}

bool SupportedModernBMP(const TBMPInfo& info)
{
    switch (info.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24: return info.compression == kBIRGB;
    case 32:
        return info.compression == kBIRGB || info.compression == kBIBitFields || info.compression == kBIAlphaBitFields;
    default: return false;
    }
}

// Bit masks a 32-bit picture reads from byte 54 on: after a 40-byte header,
// inside a later one.
uint64_t BMPMaskCount(const TBMPInfo& info)
{
    if (info.compression == kBIRGB) {
        return 0;
    }
    return info.headerSize >= 56 || info.compression == kBIAlphaBitFields ? 4 : 3;
}

// Where the headers and their bit masks end, and the colour table begins.
uint64_t BMPHeadersEnd(const TBMPInfo& info)
{
    return std::max(14 + uint64_t{info.headerSize}, uint64_t{kBMPHeadersSize} + 4 * BMPMaskCount(info));
}

// A palette picture's colours, or the table a 24 or 32-bit picture may carry
// for displays with few colours (then not used here).
uint64_t BMPTableEntries(const TBMPInfo& info)
{
    if (info.bitCount <= 8 && info.colorsUsed == 0) {
        return uint64_t{1} << info.bitCount;
    }
    return info.colorsUsed;
}

// R, G, B, A masks of a 32-bit picture. Plain 32-bit files keep B, G, R, A
// bytes; writers that leave the fourth byte unused write it as 0, which
// DecodeModernBMP turns into opaque.
std::array<uint32_t, 4> BMPMasks(std::span<const std::byte> bytes, const TBMPInfo& info)
{
    if (info.compression == kBIRGB) {
        return {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    }
    TByteReader masks(bytes);
    masks.Seek(kBMPHeadersSize);
    std::array<uint32_t, 4> out{masks.U32(), masks.U32(), masks.U32(), 0};
    if (BMPMaskCount(info) == 4) {
        out[3] = masks.U32();
    }
    return out;
}

// The palette as R, G, B triples; entries the file does not give are black.
std::vector<uint8_t> BMPPalette(std::span<const std::byte> bytes, const TBMPInfo& info)
{
    const size_t entries = size_t{1} << info.bitCount;
    const size_t stored = static_cast<size_t>(std::min<uint64_t>(BMPTableEntries(info), entries));
    std::vector<uint8_t> palette(entries * 3, 0);
    TByteReader reader(bytes);
    reader.Seek(static_cast<size_t>(BMPHeadersEnd(info)));
    for (size_t i = 0; i < stored; ++i) {
        const auto bgra = reader.Bytes(kBMPTableEntryBytes);
        palette[i * 3 + 0] = std::to_integer<uint8_t>(bgra[2]);
        palette[i * 3 + 1] = std::to_integer<uint8_t>(bgra[1]);
        palette[i * 3 + 2] = std::to_integer<uint8_t>(bgra[0]);
    }
    return palette;
}

// One stored row into packed output pixels.
void ConvertBMPRow(std::span<const std::byte> row, const TBMPInfo& info, const std::vector<uint8_t>& palette,
                   const std::array<TChannelMask, 4>& masks, uint8_t* out)
{
    const size_t width = static_cast<size_t>(info.width);
    for (size_t x = 0; x < width; ++x) {
        if (info.bitCount == 32) {
            const uint32_t p = std::to_integer<uint32_t>(row[x * 4]) | std::to_integer<uint32_t>(row[x * 4 + 1]) << 8 |
                               std::to_integer<uint32_t>(row[x * 4 + 2]) << 16 |
                               std::to_integer<uint32_t>(row[x * 4 + 3]) << 24;
            for (size_t c = 0; c < 4; ++c) {
                out[x * 4 + c] = masks[c].Of(p);
            }
        } else if (info.bitCount == 24) {
            CopyPixelSwapped(row.data() + x * 3, out + x * 3, 3);
        } else {
            const size_t bit = x * info.bitCount;
            const unsigned byte = std::to_integer<unsigned>(row[bit / 8]);
            const unsigned index = (byte >> (8 - info.bitCount - bit % 8)) & ((1u << info.bitCount) - 1);
            std::copy_n(palette.data() + index * 3, 3, out + x * 3);
        }
    }
}

// Why the headers, colour table and pixel data of a supported picture do not
// fit the file, or nothing when they do. The last row may end without its
// padding: the decoder never reads it.
std::optional<TImageFailure> CheckBMPLayout(std::span<const std::byte> bytes, const TBMPInfo& info,
                                            const std::string& name)
{
    const uint64_t headersEnd = BMPHeadersEnd(info);
    if (headersEnd > bytes.size()) {
        return BMPDataFailure(name, "the file ends inside its headers (" + std::to_string(bytes.size()) + " of " +
                                        std::to_string(headersEnd) + " bytes)");
    }
    if (info.width < 0) {
        return BMPDataFailure(name, "the header gives a width of " + std::to_string(info.width));
    }
    if (auto refusal = ImageSizeRefusal(uint64_t(info.width), info.Rows(), info.bitCount == 32 ? 4 : 3)) {
        return BMPDataFailure(name, *refusal);
    }
    const uint64_t entries = BMPTableEntries(info);
    if (entries * kBMPTableEntryBytes > bytes.size() - headersEnd) {
        return TImageFailure{kBMPCaption, "Error reading palette - " + Quoted(name) + ": the colour table of " +
                                              std::to_string(entries) + " entries runs past the end of the file"};
    }
    if (info.fileOffset < headersEnd) {
        return BMPDataFailure(name, "the pixel data offset " + std::to_string(info.fileOffset) +
                                        " lies inside the headers, which end at byte " + std::to_string(headersEnd));
    }
    const uint64_t unpadded = info.RowBytes() * info.Rows();
    if (info.sizeImage != 0 && info.sizeImage < unpadded) {
        return BMPDataFailure(name, "the header gives " + std::to_string(info.sizeImage) +
                                        " bytes of pixel data, but " + Size(uint64_t(info.width), info.Rows()) + " " +
                                        std::to_string(info.bitCount) + "-bit pixels take " + std::to_string(unpadded));
    }
    const uint64_t needed = (info.Rows() - 1) * info.Stride() + info.RowBytes();
    const uint64_t there = bytes.size() > info.fileOffset ? bytes.size() - info.fileOffset : 0;
    if (needed > there) {
        return BMPDataFailure(name, "the file ends inside the pixel data (" + std::to_string(there) + " of " +
                                        std::to_string(needed) + " bytes from byte " + std::to_string(info.fileOffset) +
                                        ")");
    }
    return std::nullopt;
}

// Every supported depth alike: rows padded to 4 bytes, from the pixel data
// offset on, bottom row first unless the height is negative.
TDecodeResult DecodeModernBMP(std::span<const std::byte> bytes, const TBMPInfo& info, const std::string& name)
{
    if (info.headerSize < 40) {
        return Failed(kBMPCaption, "Couldn't load " + Quoted(name) +
                                       ": BMP with the old OS/2 header is not supported; save it as PNG");
    }
    if (!SupportedModernBMP(info)) {
        return RefuseBMP(info, name);
    }
    if (auto failure = CheckBMPLayout(bytes, info, name)) {
        return Failed(std::move(*failure));
    }
    const size_t width = static_cast<size_t>(info.width);
    const size_t rows = static_cast<size_t>(info.Rows());
    const bool alpha = info.bitCount == 32;
    const std::array<uint32_t, 4> m = alpha ? BMPMasks(bytes, info) : std::array<uint32_t, 4>{};
    const std::array<TChannelMask, 4> masks{TChannelMask(m[0]), TChannelMask(m[1]), TChannelMask(m[2]),
                                            TChannelMask(m[3])};
    const std::vector<uint8_t> palette = info.bitCount <= 8 ? BMPPalette(bytes, info) : std::vector<uint8_t>{};
    TImage image{info.width, static_cast<int>(rows), alpha, {}};
    const size_t outRow = width * static_cast<size_t>(image.BytesPerPixel());
    image.pixels.resize(outRow * rows);
    TByteReader reader(bytes);
    for (size_t r = 0; r < rows; ++r) {
        // Negative heights store the top row first; the upload wants the bottom first.
        const size_t to = info.height < 0 ? rows - 1 - r : r;
        reader.Seek(info.fileOffset + r * static_cast<size_t>(info.Stride()));
        ConvertBMPRow(reader.Bytes(static_cast<size_t>(info.RowBytes())), info, palette, masks,
                      image.pixels.data() + to * outRow);
    }
    if (alpha && info.compression == kBIRGB && ClearAlphaEverywhere(image)) {
        SetOpaque(image);
    }
    return Decoded(std::move(image));
}

TBMPInfo ReadBMPHeaders(TByteReader& reader)
{
    TBMPInfo info;
    reader.Skip(10);  // bfType, bfSize, reserved
    info.fileOffset = reader.U32();
    info.headerSize = reader.U32();
    info.width = reader.I32();
    info.height = reader.I32();
    reader.Skip(2);  // biPlanes
    info.bitCount = reader.U16();
    info.compression = reader.U32();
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
    bool tooManyScans = false;  // the escape was ours, not libjpeg's
};

// Progressive files with thousands of tiny scans decode for ages; real
// pictures have a dozen at most.
constexpr int kMaxJpegScans = 500;
// libjpeg's own working memory (the coefficient buffer of progressive files);
// beyond it libjpeg fails instead of allocating what a tiny file claims.
constexpr long kJpegMemoryLimit = 512L * 1024 * 1024;
// Every picture is decoded to R, G, B, A (or C, M, Y, K, turned into them).
constexpr unsigned kJpegComponents = 4;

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
        reinterpret_cast<TJpegErrors*>(info->err)->tooManyScans = true;
        EscapeJpeg(info);
    }
}

// Owns one libjpeg decompressor; destroying a never-created one is harmless.
struct TJpegDecoder {
    jpeg_decompress_struct info{};
    TJpegErrors errors;
    jpeg_progress_mgr progress{};
    std::string refusal;  // why the header was refused before decoding, if it was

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

// Bottom row first, as GL takes it; R, G, B, A (A = 255) once decoded.
struct TJpegPicture {
    int width = 0;
    int height = 0;
    size_t components = 0;
    std::vector<uint8_t> bytes;
    bool cmyk = false;           // the rows hold C, M, Y, K until turned into RGBA
    bool adobeInverted = false;  // C, M, Y, K stored as 255 - ink, as Adobe's writers do
};

void ReadJpegRows(jpeg_decompress_struct& info, TJpegPicture& picture)
{
    const size_t rowBytes = static_cast<size_t>(picture.width) * picture.components;
    while (info.output_scanline < info.output_height) {
        // Grow with the rows actually decoded, not with what the header claims.
        const size_t offset = picture.bytes.size();
        picture.bytes.resize(offset + rowBytes);
        JSAMPROW row = picture.bytes.data() + offset;
        jpeg_read_scanlines(&info, &row, 1);
    }
}

// libjpeg gives the top row first.
void FlipRows(TJpegPicture& picture)
{
    const size_t rowBytes = static_cast<size_t>(picture.width) * picture.components;
    const size_t rows = rowBytes == 0 ? 0 : picture.bytes.size() / rowBytes;
    if (rows < 2) {
        return;
    }
    std::vector<uint8_t> spare(rowBytes);
    for (size_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        uint8_t* upper = picture.bytes.data() + top * rowBytes;
        uint8_t* lower = picture.bytes.data() + bottom * rowBytes;
        std::memcpy(spare.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, spare.data(), rowBytes);
    }
}

// Between reading the header and decoding: refuses a size that cannot be
// shown before libjpeg allocates for it, and asks for RGBA, or for CMYK from
// four-colour pictures, which libjpeg does not turn into RGB itself.
bool AcceptJpegHeader(TJpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    if (auto refusal = ImageSizeRefusal(info.image_width, info.image_height, kJpegComponents)) {
        decoder.refusal = std::move(*refusal);
        return false;
    }
    const bool fourColours = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = fourColours ? JCS_CMYK : JCS_EXT_RGBA;  // grey comes out as R = G = B
    return true;
}

// Everything between setjmp and the last libjpeg call lives here, with only
// trivially destructible locals, so the jump skips no destructor.
bool RunJpegDecoder(TJpegDecoder& decoder, std::span<const std::byte> bytes, TJpegPicture& picture)
{
    jpeg_decompress_struct& info = decoder.info;
    if (setjmp(decoder.errors.escape) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    info.progress = &decoder.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!AcceptJpegHeader(decoder)) {
        return false;
    }
    jpeg_start_decompress(&info);
    picture.components = kJpegComponents;
    if (info.output_components != static_cast<int>(picture.components)) {
        decoder.refusal = "libjpeg gives its colours in an unexpected form";
        return false;
    }
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.cmyk = info.out_color_space == JCS_CMYK;
    picture.adobeInverted = info.saw_Adobe_marker != 0;
    ReadJpegRows(info, picture);
    jpeg_finish_decompress(&info);
    return true;
}

// What stopped the decoder, in words for the message.
std::string JpegFailureReason(TJpegDecoder& decoder)
{
    if (!decoder.refusal.empty()) {
        return decoder.refusal;
    }
    if (decoder.errors.tooManyScans) {
        return "it has more than " + std::to_string(kMaxJpegScans) + " scans";
    }
    const jpeg_error_mgr& errors = decoder.errors.manager;
    switch (errors.msg_code) {
    case JERR_INPUT_EMPTY: return "the file is empty";
    case JWRN_JPEG_EOF:
    case JERR_INPUT_EOF: return "the file ends inside the picture";
    case JERR_NO_SOI: return "it is not a JPEG file";
    case JERR_BAD_PRECISION:
        return "it has " + std::to_string(errors.msg_parm.i[0]) + "-bit samples, and only 8-bit JPG is read";
    case JERR_EMPTY_IMAGE:
        return ImageSizeRefusal(decoder.info.image_width, decoder.info.image_height, kJpegComponents)
            .value_or("the header gives no size");
    default: break;
    }
    std::array<char, JMSG_LENGTH_MAX> text{};
    errors.format_message(reinterpret_cast<j_common_ptr>(&decoder.info), text.data());
    return "the picture data is damaged (" + std::string(text.data()) + ")";
}

// Ink takes from the light what the black left: R = (255 - C) x (255 - K) /
// 255, and so on.
QV_PIXEL_LOOP void ConvertCMYKToRGBA(std::vector<uint8_t>& pixels, bool inverted)
{
    for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
        const unsigned light = inverted ? pixels[at + 3] : 255u - pixels[at + 3];
        for (size_t c = 0; c < 3; ++c) {
            const unsigned colour = inverted ? pixels[at + c] : 255u - pixels[at + c];
            pixels[at + c] = static_cast<uint8_t>((colour * light + 127) / 255);
        }
        pixels[at + 3] = 255;
    }
}

// A decoded picture, or why there is none.
struct TJpegResult {
    std::optional<TJpegPicture> picture;
    std::string reason;
};

TJpegResult ReadJpeg(std::span<const std::byte> bytes)
{
    if (bytes.empty()) {
        return {std::nullopt, "the file is empty"};
    }
    TJpegDecoder decoder;
    TJpegPicture picture;
    if (!RunJpegDecoder(decoder, bytes, picture)) {
        return {std::nullopt, JpegFailureReason(decoder)};
    }
    if (picture.cmyk) {
        ConvertCMYKToRGBA(picture.bytes, picture.adobeInverted);
    }
    FlipRows(picture);
    return {std::move(picture), {}};
}

// Alpha from the blue channel of an RGBA picture of the same size.
QV_PIXEL_LOOP void TakeAlphaFromBlue(std::vector<uint8_t>& rgba, const std::vector<uint8_t>& alphaRGBA)
{
    const size_t pixels = rgba.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        rgba[i * 4 + 3] = alphaRGBA[i * 4 + 2];
    }
}

// ---------------------------------------------------------------- TGA

constexpr size_t kTGAHeaderSize = 18;
constexpr size_t kMaxPixelsPerPacket = 128;

struct TTGAHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t mapFirst = 0;   // first colour-map index
    uint16_t mapLength = 0;  // colour-map entries
    uint8_t mapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t descriptor = 0;

    [[nodiscard]] bool ColourMapped() const { return (imageType == 1 || imageType == 9) && colorMapType == 1; }
    [[nodiscard]] bool TopRowFirst() const { return (descriptor & 0x20) != 0; }
    [[nodiscard]] bool RightToLeft() const { return (descriptor & 0x10) != 0; }
    [[nodiscard]] size_t MapBytes() const
    {
        return colorMapType == 1 ? size_t{mapLength} * ((mapEntryBits + 7u) / 8u) : 0;
    }
};

TTGAHeader ReadTGAHeader(TByteReader& reader)
{
    const auto fields = reader.Bytes(kTGAHeaderSize);
    TByteReader header(fields);
    TTGAHeader out;
    out.idLength = header.U8();
    out.colorMapType = header.U8();
    out.imageType = header.U8();
    out.mapFirst = header.U16();
    out.mapLength = header.U16();
    out.mapEntryBits = header.U8();
    header.Skip(4);  // x and y origin
    out.width = header.U16();
    out.height = header.U16();
    out.bitsPerPixel = header.U8();
    out.descriptor = header.U8();
    return out;
}

// The first check that fails, in the order the loader makes them.
std::optional<TImageFailure> CheckTGAHeader(const TTGAHeader& header, const std::string& name)
{
    const std::string prefix = "Couldn't load " + Quoted(name) + ". ";
    if (header.ColourMapped()) {
        if (header.bitsPerPixel != 8 || (header.mapEntryBits != 24 && header.mapEntryBits != 32)) {
            return TImageFailure{kTGAErrorCaption, prefix + "Colour-mapped TGA with " +
                                                       std::to_string(header.bitsPerPixel) + "-bit indices and " +
                                                       std::to_string(header.mapEntryBits) +
                                                       "-bit colours not supported (8-bit indices into 24 or "
                                                       "32-bit colours are)."};
        }
        return std::nullopt;
    }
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
bool ReadTGARunLength(TByteReader& reader, size_t bytesPerPixel, std::vector<uint8_t>& pixels, bool swap = true)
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
            const std::byte* from = data.data() + (isRun ? 0 : i * bytesPerPixel);
            if (swap) {
                CopyPixelSwapped(from, pixels.data() + at, bytesPerPixel);
            } else {
                std::transform(from, from + bytesPerPixel, pixels.data() + at,
                               [](std::byte b) { return std::to_integer<uint8_t>(b); });
            }
        }
    }
    return true;
}

// 8-bit indices (raw for type 1, run-length for type 9) into the colour
// map; an index outside the map is black.
bool ReadTGAColourMapped(TByteReader& reader, const TTGAHeader& header, std::vector<uint8_t>& pixels)
{
    const size_t entryBytes = header.mapEntryBits / 8u;
    const auto map = reader.Bytes(header.MapBytes());
    const size_t count = size_t{header.width} * header.height;
    std::vector<uint8_t> indices(count);
    if (header.imageType == 1) {
        if (count > reader.Remaining()) {
            return false;
        }
        const auto stored = reader.Bytes(count);
        std::transform(stored.begin(), stored.end(), indices.begin(),
                       [](std::byte b) { return std::to_integer<uint8_t>(b); });
    } else if (!ReadTGARunLength(reader, 1, indices, false)) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t index = indices[i];
        uint8_t* to = pixels.data() + i * entryBytes;
        if (index >= header.mapFirst && index - header.mapFirst < header.mapLength) {
            CopyPixelSwapped(map.data() + (index - header.mapFirst) * entryBytes, to, entryBytes);
        } else {
            std::fill_n(to, entryBytes, uint8_t{0});
        }
    }
    return true;
}

// Rows stored top first become bottom first, as the upload wants them.
void FlipRows(TImage& image)
{
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.BytesPerPixel());
    for (size_t top = 0, bottom = static_cast<size_t>(image.height); top + 1 < bottom; ++top, --bottom) {
        std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>((bottom - 1) * rowBytes));
    }
}

// Rows stored right to left become left to right.
void MirrorRows(TImage& image)
{
    const size_t bpp = static_cast<size_t>(image.BytesPerPixel());
    const size_t width = static_cast<size_t>(image.width);
    for (size_t row = 0; row < static_cast<size_t>(image.height); ++row) {
        uint8_t* first = image.pixels.data() + row * width * bpp;
        for (size_t left = 0, right = width; left + 1 < right; ++left, --right) {
            std::swap_ranges(first + left * bpp, first + (left + 1) * bpp, first + (right - 1) * bpp);
        }
    }
}

// Whether the bytes left could hold the picture at all: raw data needs every
// pixel, a run packet of 1 + b bytes yields at most 128 pixels.
bool TGADataCanHold(const TTGAHeader& header, size_t bytesPerPixel, size_t remaining)
{
    const uint64_t pixelCount = uint64_t{header.width} * header.height;
    if (header.imageType == 2 || header.imageType == 1) {
        return pixelCount * bytesPerPixel <= remaining;
    }
    return pixelCount <= uint64_t{remaining / (1 + bytesPerPixel)} * kMaxPixelsPerPacket;
}

constexpr const char* kTGAPixelDataEnds = "the file ends inside the pixel data";

// Why the bytes after the header cannot hold the picture it gives, or
// nothing when they can; leaves the reader at the colour map or the pixels.
std::optional<TImageFailure> CheckTGALayout(TByteReader& reader, const TTGAHeader& header, size_t bytesPerPixel,
                                            const std::string& name)
{
    if (auto refusal = ImageSizeRefusal(header.width, header.height, static_cast<unsigned>(bytesPerPixel))) {
        return TGAReadFailure(name, *refusal);
    }
    // The ID field and a colour map come before the pixels.
    if (size_t{header.idLength} + (header.ColourMapped() ? header.MapBytes() : 0) > reader.Remaining()) {
        return TGAReadFailure(name, "the file ends inside its ID field or colour map");
    }
    reader.Skip(header.idLength);
    const size_t dataBytes = reader.Remaining() - (header.ColourMapped() ? header.MapBytes() : 0);
    if (!TGADataCanHold(header, header.ColourMapped() ? 1 : bytesPerPixel, dataBytes)) {
        return TGAReadFailure(name, kTGAPixelDataEnds);
    }
    return std::nullopt;
}

// The pixels, turned to the upload's bottom-up, left-to-right order.
TDecodeResult ReadTGAPicture(TByteReader& reader, const TTGAHeader& header, size_t bytesPerPixel,
                             const std::string& name)
{
    TImage image{header.width, header.height, bytesPerPixel == 4, {}};
    image.pixels.resize(size_t{header.width} * header.height * bytesPerPixel);
    const bool read = header.ColourMapped()   ? ReadTGAColourMapped(reader, header, image.pixels)
                      : header.imageType == 2 ? ReadTGARaw(reader, bytesPerPixel, image.pixels)
                                              : ReadTGARunLength(reader, bytesPerPixel, image.pixels);
    if (!read) {
        return Failed(TGAReadFailure(name, kTGAPixelDataEnds));
    }
    if (header.TopRowFirst()) {
        FlipRows(image);
    }
    if (header.RightToLeft()) {
        MirrorRows(image);
    }
    return Decoded(std::move(image));
}

TDecodeResult DecodeTGAFields(std::span<const std::byte> bytes, const std::string& name)
{
    if (bytes.empty()) {
        return Failed(TGAReadFailure(name, "the file is empty"));
    }
    if (bytes.size() < kTGAHeaderSize) {
        return Failed(
            TGAReadFailure(name, "the file ends inside its " + std::to_string(kTGAHeaderSize) + "-byte header"));
    }
    TByteReader reader(bytes);
    const TTGAHeader header = ReadTGAHeader(reader);
    if (auto failure = CheckTGAHeader(header, name)) {
        return Failed(std::move(*failure));
    }
    const size_t bytesPerPixel = header.ColourMapped() ? header.mapEntryBits / 8u : header.bitsPerPixel / 8u;
    if (auto failure = CheckTGALayout(reader, header, bytesPerPixel, name)) {
        return Failed(std::move(*failure));
    }
    return ReadTGAPicture(reader, header, bytesPerPixel, name);
}

TDecodeResult DecodeBMPFields(std::span<const std::byte> bytes, const std::string& name)
{
    if (bytes.empty()) {
        return Failed(BMPDataFailure(name, "the file is empty"));
    }
    if (bytes.size() < kBMPHeadersSize) {
        return Failed(BMPDataFailure(name, "the file ends inside its headers (" + std::to_string(bytes.size()) +
                                               " of " + std::to_string(kBMPHeadersSize) + " bytes)"));
    }
    TByteReader reader(bytes);
    return DecodeModernBMP(bytes, ReadBMPHeaders(reader), name);
}

}  // namespace

std::optional<std::string> ImageSizeRefusal(uint64_t width, uint64_t height, unsigned bytesPerPixel)
{
    if (width == 0 || height == 0) {
        return "the header gives a size of " + Size(width, height) + " pixels";
    }
    const std::string picture = "the picture is " + Size(width, height) + " pixels";
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return picture + ", and a side may be at most " + std::to_string(kMaxImageSide);
    }
    const uint64_t bytes = width * height * bytesPerPixel;
    if (bytes > kMaxImageBytes) {
        return picture + ", which take " + std::to_string(bytes) + " bytes decoded, more than the limit of " +
               std::to_string(kMaxImageBytes) + " bytes (" + std::to_string(kMaxImageBytes >> 20) + " MiB)";
    }
    return std::nullopt;
}

TImageFailure BMPDataFailure(const std::string& name, const std::string& reason)
{
    return TImageFailure{kBMPCaption, "Error reading bitmap data - " + Quoted(name) + ": " + reason};
}

TImageFailure JPGFailure(const std::string& name, const std::string& reason)
{
    return TImageFailure{kBMPCaption, "Couldn't load JPG - " + Quoted(name) + ": " + reason};
}

TImageFailure PNGDecodeFailure(const std::string& name, const std::string& reason)
{
    return TImageFailure{kPNGCaption, "Couldn't load PNG - " + Quoted(name) + ": " + reason};
}

TImageFailure TGAReadFailure(const std::string& name, const std::string& reason)
{
    return TImageFailure{kTGAErrorCaption, "Couldn't read file " + Quoted(name) + ": " + reason};
}

TDecodeResult DecodeBMP(std::span<const std::byte> bytes, const std::string& name)
{
    return UntilTheEnd(BMPDataFailure(name, "the file ends early"), [&] { return DecodeBMPFields(bytes, name); });
}

TDecodeResult DecodeJPG(std::span<const std::byte> bytes, const std::string& name)
{
    auto read = ReadJpeg(bytes);
    if (!read.picture) {
        return Failed(JPGFailure(name, read.reason));
    }
    TJpegPicture& picture = *read.picture;
    return Decoded(TImage{picture.width, picture.height, true, std::move(picture.bytes)});
}

TDecodeResult DecodeJPGAlpha(std::span<const std::byte> colourBytes, const std::string& colourName,
                             std::span<const std::byte> alphaBytes, const std::string& alphaName)
{
    auto colour = ReadJpeg(colourBytes);
    if (!colour.picture) {
        return Failed(JPGFailure(colourName, colour.reason));
    }
    const auto alpha = ReadJpeg(alphaBytes);
    if (!alpha.picture) {
        return Failed(JPGFailure(alphaName, alpha.reason));
    }
    // An alpha picture of another size has no pixel for some colour pixels.
    TJpegPicture& rgba = *colour.picture;
    const TJpegPicture& mask = *alpha.picture;
    if (mask.width != rgba.width || mask.height != rgba.height) {
        return Failed(JPGFailure(alphaName, "it is " + Size(uint64_t(mask.width), uint64_t(mask.height)) +
                                                " pixels, and the colour picture " + Quoted(colourName) + " is " +
                                                Size(uint64_t(rgba.width), uint64_t(rgba.height))));
    }
    TakeAlphaFromBlue(rgba.bytes, mask.bytes);
    return Decoded(TImage{rgba.width, rgba.height, true, std::move(rgba.bytes)});
}

TDecodeResult DecodeTGA(std::span<const std::byte> bytes, const std::string& name)
{
    return UntilTheEnd(TGAReadFailure(name, kTGAPixelDataEnds), [&] { return DecodeTGAFields(bytes, name); });
}
