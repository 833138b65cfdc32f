// Where the pixels of a BMP or TGA lie in the file: row padding, the pixel
// data offset, colour tables, ID fields and the origin. Each case builds a
// small picture whose every pixel differs, with junk wherever the decoder must
// not look, and compares every decoded pixel.
#include "assets/ImageDecoders.h"

#include "tests/assets/TextureFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace fixtures;

namespace {

constexpr unsigned kJunk = 0xEE;

// The colour of the pixel x, y (y counted from the bottom row) of a direct
// colour picture, R, G, B, A.
std::array<uint8_t, 4> ColourAt(int x, int y)
{
    return {static_cast<uint8_t>(17 + 29 * x + 3 * y), static_cast<uint8_t>(101 + 7 * x + 41 * y),
            static_cast<uint8_t>(211 + 13 * x + 5 * y), static_cast<uint8_t>(64 + 11 * x + 23 * y)};
}

void PutBGR(TBytes& out, const std::array<uint8_t, 4>& colour, bool alpha)
{
    PutBytes(out, {colour[2], colour[1], colour[0]});
    if (alpha) {
        PutU8(out, colour[3]);
    }
}

// Rows bottom first, as the decoders give them.
std::vector<uint8_t> ExpectedPixels(int width, int height, bool alpha,
                                    const std::function<std::array<uint8_t, 4>(int, int)>& colour)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x, y);
            out.insert(out.end(), c.begin(), c.begin() + (alpha ? 4 : 3));
        }
    }
    return out;
}

void SetU32(TBytes& file, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        file[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
    }
}

// ---------------------------------------------------------------- BMP

struct TBMPLayoutCase {
    const char* label;
    uint16_t bits;  // 1, 4, 8 (palette), 24 or 32
    int32_t width;
    int32_t height;       // negative: stored top row first
    uint32_t colorsUsed;  // colour table entries, 0 for as many as the depth has
    uint32_t gap = 0;     // junk between the colour table and the pixels
};

void PrintTo(const TBMPLayoutCase& c, std::ostream* out)
{
    *out << c.label;
}

size_t TableEntries(const TBMPLayoutCase& c)
{
    if (c.bits <= 8 && c.colorsUsed == 0) {
        return size_t{1} << c.bits;
    }
    return c.colorsUsed;
}

std::array<uint8_t, 4> PaletteColour(size_t index)
{
    return {static_cast<uint8_t>(index * 37 + 5), static_cast<uint8_t>(index * 91 + 17),
            static_cast<uint8_t>(255 - index * 13), 255};
}

unsigned PaletteIndex(const TBMPLayoutCase& c, int x, int y)
{
    return static_cast<unsigned>((3 * x + 5 * y + 1) % static_cast<int>(TableEntries(c)));
}

std::array<uint8_t, 4> BMPColour(const TBMPLayoutCase& c, int x, int y)
{
    return c.bits <= 8 ? PaletteColour(PaletteIndex(c, x, y)) : ColourAt(x, y);
}

// One stored row of the picture's row y, padded with junk to 4 bytes.
void PutBMPRow(TBytes& file, const TBMPLayoutCase& c, int y)
{
    const size_t start = file.size();
    if (c.bits <= 8) {
        unsigned byte = 0;
        int filled = 0;
        for (int x = 0; x < c.width; ++x) {
            byte = (byte << c.bits) | PaletteIndex(c, x, y);
            filled += c.bits;
            if (filled == 8) {
                PutU8(file, byte);
                byte = 0;
                filled = 0;
            }
        }
        if (filled != 0) {
            PutU8(file, byte << (8 - filled));
        }
    } else {
        for (int x = 0; x < c.width; ++x) {
            PutBGR(file, ColourAt(x, y), c.bits == 32);
        }
    }
    while ((file.size() - start) % 4 != 0) {
        PutU8(file, kJunk);
    }
}

TBytes BMPFile(const TBMPLayoutCase& c)
{
    const int rows = c.height < 0 ? -c.height : c.height;
    TBytes file = BMPHeaders(c.width, c.height, 0, c.colorsUsed, c.bits);
    for (size_t i = 0; i < TableEntries(c); ++i) {
        PutBGR(file, PaletteColour(i), false);
        PutU8(file, 0);
    }
    file.resize(file.size() + c.gap, std::byte{kJunk});
    SetU32(file, 10, static_cast<uint32_t>(file.size()));  // bfOffBits
    const size_t pixelStart = file.size();
    for (int r = 0; r < rows; ++r) {
        PutBMPRow(file, c, c.height < 0 ? rows - 1 - r : r);
    }
    SetU32(file, 34, static_cast<uint32_t>(file.size() - pixelStart));  // biSizeImage
    return file;
}

class BMPLayout : public testing::TestWithParam<TBMPLayoutCase> {};

TEST_P(BMPLayout, EveryPixelComesFromItsPlace)
{
    const TBMPLayoutCase& c = GetParam();
    const TDecodeResult result = DecodeBMP(BMPFile(c), "layout.bmp");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    const int rows = c.height < 0 ? -c.height : c.height;
    EXPECT_EQ(result.image->width, c.width);
    EXPECT_EQ(result.image->height, rows);
    ASSERT_EQ(result.image->hasAlpha, c.bits == 32);
    EXPECT_EQ(result.image->pixels,
              ExpectedPixels(c.width, rows, c.bits == 32, [&c](int x, int y) { return BMPColour(c, x, y); }));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BMPLayout,
    testing::Values(TBMPLayoutCase{"Rgb24Width1", 24, 1, 3, 0}, TBMPLayoutCase{"Rgb24Width2", 24, 2, 2, 0},
                    TBMPLayoutCase{"Rgb24Width3", 24, 3, 2, 0}, TBMPLayoutCase{"Rgb24Width62", 24, 62, 4, 0},
                    TBMPLayoutCase{"Rgb24Width4", 24, 4, 2, 0}, TBMPLayoutCase{"Rgb24TopDown", 24, 5, -3, 0},
                    TBMPLayoutCase{"Rgb24AfterAGap", 24, 3, 2, 0, 10},
                    TBMPLayoutCase{"Rgb24WithColourTable", 24, 3, 2, 2}, TBMPLayoutCase{"Palette8Width3", 8, 3, 2, 0},
                    TBMPLayoutCase{"Palette8TopDown", 8, 5, -3, 0},
                    TBMPLayoutCase{"Palette8SixteenColoursAfterAGap", 8, 3, 3, 16, 6},
                    TBMPLayoutCase{"Palette4Width3", 4, 3, 2, 0}, TBMPLayoutCase{"Palette1Width9", 1, 9, 2, 0},
                    TBMPLayoutCase{"Rgba32AfterAGap", 32, 3, 2, 0, 6}, TBMPLayoutCase{"Rgba32TopDown", 32, 2, -3, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- TGA

constexpr int kTGAWidth = 3;
constexpr int kTGAHeight = 2;
constexpr unsigned kMapFirst = 2;  // the colour map starts at this index

struct TTGALayoutCase {
    const char* label;
    unsigned imageType;   // 2 raw, 10 run-length, 1 colour-mapped, 9 colour-mapped run-length
    unsigned bits;        // of a stored colour: 24 or 32
    unsigned descriptor;  // bit 4: right to left; bit 5: top row first
    unsigned idLength;
};

void PrintTo(const TTGALayoutCase& c, std::ostream* out)
{
    *out << c.label;
}

bool Mapped(const TTGALayoutCase& c)
{
    return c.imageType == 1 || c.imageType == 9;
}

TBytes TGAFile(const TTGALayoutCase& c)
{
    const bool alpha = c.bits == 32;
    const unsigned mapLength = kTGAWidth * kTGAHeight;
    TBytes file;
    PutBytes(file, {c.idLength, Mapped(c) ? 1u : 0u, c.imageType});
    PutU16(file, Mapped(c) ? kMapFirst : 0);
    PutU16(file, Mapped(c) ? mapLength : 0);
    PutBytes(file, {Mapped(c) ? c.bits : 0u, 0, 0, 0, 0});
    PutU16(file, kTGAWidth);
    PutU16(file, kTGAHeight);
    PutBytes(file, {Mapped(c) ? 8u : c.bits, c.descriptor});
    file.resize(file.size() + c.idLength, std::byte{kJunk});
    if (Mapped(c)) {
        // Entry i holds the colour of the i-th pixel, counted from the bottom left.
        for (unsigned i = 0; i < mapLength; ++i) {
            PutBGR(file, ColourAt(static_cast<int>(i) % kTGAWidth, static_cast<int>(i) / kTGAWidth), alpha);
        }
    }
    if (c.imageType >= 9) {
        PutU8(file, kTGAWidth * kTGAHeight - 1);  // one raw packet of every pixel
    }
    const bool rightToLeft = (c.descriptor & 0x10) != 0;
    const bool topFirst = (c.descriptor & 0x20) != 0;
    for (int row = 0; row < kTGAHeight; ++row) {
        for (int column = 0; column < kTGAWidth; ++column) {
            const int x = rightToLeft ? kTGAWidth - 1 - column : column;
            const int y = topFirst ? kTGAHeight - 1 - row : row;
            if (Mapped(c)) {
                PutU8(file, kMapFirst + static_cast<unsigned>(y * kTGAWidth + x));
            } else {
                PutBGR(file, ColourAt(x, y), alpha);
            }
        }
    }
    PutBytes(file, {kJunk, kJunk, kJunk, kJunk});  // a footer the decoder does not read
    return file;
}

class TGALayout : public testing::TestWithParam<TTGALayoutCase> {};

TEST_P(TGALayout, EveryPixelComesFromItsPlace)
{
    const TTGALayoutCase& c = GetParam();
    const TDecodeResult result = DecodeTGA(TGAFile(c), "layout.tga");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_EQ(result.image->width, kTGAWidth);
    EXPECT_EQ(result.image->height, kTGAHeight);
    ASSERT_EQ(result.image->hasAlpha, c.bits == 32);
    EXPECT_EQ(result.image->pixels, ExpectedPixels(kTGAWidth, kTGAHeight, c.bits == 32, ColourAt));
}

INSTANTIATE_TEST_SUITE_P(Files, TGALayout,
                         testing::Values(TTGALayoutCase{"RawBottomLeft", 2, 24, 0x00, 0},
                                         TTGALayoutCase{"RawTopLeft", 2, 24, 0x20, 0},
                                         TTGALayoutCase{"RawBottomRight", 2, 24, 0x10, 0},
                                         TTGALayoutCase{"RawTopRightWithId", 2, 32, 0x38, 5},
                                         TTGALayoutCase{"RunLengthBottomLeftWithId", 10, 24, 0x00, 7},
                                         TTGALayoutCase{"RunLengthTopRightWithId", 10, 32, 0x38, 3},
                                         TTGALayoutCase{"MappedTopLeftWithId", 1, 24, 0x20, 4},
                                         TTGALayoutCase{"MappedRunLengthBottomRightWithId", 9, 32, 0x10, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
