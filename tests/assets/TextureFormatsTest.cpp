// Pictures written by another program (ffmpeg, at test time) in the formats
// people have: the decoders must give them upright, in their colours, with
// their alpha.
#include "assets/ImageDecoders.h"

#include "core/FileBytes.h"
#include "support/TempDir.h"
#include "tests/assets/TextureFixtures.h"
#include "tests/assets/TextureGLFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace fixtures;

namespace {
using TDecoder = TDecodeResult (*)(std::span<const std::byte>, const std::string&);

struct TFormatCase {
    const char* label;
    const char* file;
    const char* pixelFormat;  // ffmpeg's name for the stored pixels
    TDecoder decode;
    bool hasAlpha;    // decoded as RGBA
    int bottomAlpha;  // 127 where the format keeps the bottom's half opacity
    int tolerance;    // lossy or palette formats round the colours
};

void PrintTo(const TFormatCase& c, std::ostream* os)
{
    *os << c.label;
}

constexpr std::array<int, 3> kTop{0xC8, 0x1E, 0x28};
constexpr std::array<int, 3> kBottom{0x14, 0x28, 0xD2};

// An 8 x 8 picture written by ffmpeg: the top half opaque red, the bottom
// half blue at half opacity; palette pictures get an opaque bottom and a
// palette of exactly those colours.
std::string WriteWithFfmpeg(const TTempDir& dir, const TFormatCase& c)
{
    const bool palette = std::string(c.pixelFormat) == "pal8";
    const std::string graph =
        palette ? "color=c=0xC81E28:s=8x4:d=1[t];color=c=0x1428D2:s=8x4:d=1[b];[t][b]vstack,split[a][c];"
                  "[a]palettegen=max_colors=4[p];[c][p]paletteuse=dither=none"
                : "color=c=0xC81E28:s=8x4:d=1,format=rgba[t];color=c=0x1428D2@0.5:s=8x4:d=1,format=rgba[b];"
                  "[t][b]vstack";
    const std::string path = dir.File(c.file);
    const std::string command = "ffmpeg -v error -y -filter_complex '" + graph + "' -frames:v 1 -pix_fmt " +
                                std::string(c.pixelFormat) + " '" + path + "' < /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

std::array<int, 4> PixelAt(const TImage& image, int x, int row)
{
    const size_t bpp = static_cast<size_t>(image.BytesPerPixel());
    const size_t at = (static_cast<size_t>(row) * image.width + x) * bpp;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], bpp == 4 ? image.pixels[at + 3] : 255};
}

void ExpectColour(const std::array<int, 4>& got, const std::array<int, 3>& rgb, int alpha, int tolerance)
{
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LE(std::abs(got[i] - rgb[i]), tolerance) << "channel " << i << " is " << got[i];
    }
    EXPECT_LE(std::abs(got[3] - alpha), 1) << "alpha is " << got[3];
}

class TextureFormats : public testing::TestWithParam<TFormatCase> {};

TEST_P(TextureFormats, DecodeUprightInTheirColours)
{
    const TFormatCase& c = GetParam();
    TTempDir dir;
    const auto bytes = ReadFileBytes(WriteWithFfmpeg(dir, c));
    ASSERT_TRUE(bytes.has_value());
    const TDecodeResult result = c.decode(*bytes, c.file);
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    const TImage& image = *result.image;
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 8);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    // Row 0 is the bottom of the picture.
    ExpectColour(PixelAt(image, 1, 0), kBottom, c.bottomAlpha, c.tolerance);
    ExpectColour(PixelAt(image, 6, 7), kTop, 255, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(WrittenByFfmpeg, TextureFormats,
                         testing::Values(TFormatCase{"PngWithAlpha", "a.png", "rgba", DecodePNG, true, 127, 0},
                                         TFormatCase{"PngPalette", "p.png", "pal8", DecodePNG, true, 255, 2},
                                         TFormatCase{"PngWithoutAlpha", "o.png", "rgb24", DecodePNG, false, 255, 0},
                                         // ffmpeg's 16-bit samples lie within one 8-bit level of the colour
                                         // (0xC800 for 200, 0x27EB for 40), so either rounding is off by one.
                                         TFormatCase{"Png16Bit", "d.png", "rgb48be", DecodePNG, false, 255, 1},
                                         TFormatCase{"Png16BitWithAlpha", "e.png", "rgba64be", DecodePNG, true, 127, 1},
                                         TFormatCase{"Bmp32WithAlpha", "a.bmp", "bgra", DecodeBMP, true, 127, 0},
                                         TFormatCase{"BmpPalette", "p.bmp", "pal8", DecodeBMP, false, 255, 2},
                                         TFormatCase{"TgaTopRowFirst", "a.tga", "bgra", DecodeTGA, true, 127, 0},
                                         TFormatCase{"TgaPalette", "p.tga", "pal8", DecodeTGA, true, 255, 2},
                                         TFormatCase{"Jpeg", "a.jpeg", "yuvj444p", DecodeJPG, true, 255, 12}),
                         [](const auto& info) { return std::string(info.param.label); });

// ffmpeg, ImageMagick's BMP3: and paint programs pad each 24-bit row to 4
// bytes: at 62 pixels, 186 bytes of pixels and 2 of padding.
TEST(TextureFormatRows, TwentyFourBitBmpOfAnOddWidthIsReadRowByRow)
{
    TTempDir dir;
    const std::string path = dir.File("w.bmp");
    const std::string command =
        "ffmpeg -v error -y -filter_complex 'color=c=0xC81E28:s=62x32:d=1,format=rgba[t];"
        "color=c=0x1428D2:s=62x32:d=1,format=rgba[b];[t][b]vstack' -frames:v 1 -pix_fmt bgr24 '" +
        path + "' < /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes.has_value());
    const TDecodeResult result = DecodeBMP(*bytes, "w.bmp");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    ASSERT_EQ(result.image->width, 62);
    ASSERT_EQ(result.image->height, 64);
    int wrong = 0;
    for (int row = 0; row < 64; ++row) {
        for (int x = 0; x < 62; ++x) {
            const auto& want = row < 32 ? kBottom : kTop;
            const auto got = PixelAt(*result.image, x, row);
            wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
        }
    }
    EXPECT_EQ(wrong, 0) << "of 62 x 64 pixels";
}

// Formats the decoders do not read say which format it was.
TEST(TextureFormatRefusals, CompressedBmpNamesItsFormat)
{
    TBytes file = BMPHeaders(2, 2, 0, 0, 8);
    file[30] = std::byte{1};  // biCompression: 8-bit run-length
    PutBytes(file, {0, 0, 0, 0, 0, 0, 0, 0});
    const TDecodeResult result = DecodeBMP(file, "logo.bmp");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, "BMP Unit");
    EXPECT_EQ(result.failure.text,
              "Couldn't load \"logo.bmp\": 8-bit BMP with compression 1 is not supported; save "
              "it as an uncompressed 24 or 32-bit BMP, or as PNG");
}

TEST(TextureFormatRefusals, SixteenBitIndexedTgaNamesItsFormat)
{
    TBytes file = TGAHeader(1, 1, 1, 1, 16);
    file[7] = std::byte{24};  // colour-map entry size
    const TDecodeResult result = DecodeTGA(file, "x.tga");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.text,
              "Couldn't load \"x.tga\". Colour-mapped TGA with 16-bit indices and 24-bit "
              "colours not supported (8-bit indices into 24 or 32-bit colours are).");
}

TEST(TextureFormatRefusals, BrokenPngSaysWhy)
{
    TBytes file;
    PutBytes(file, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0});
    const TDecodeResult result = DecodePNG(file, "x.png");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, "PNG File Error");
    EXPECT_EQ(result.failure.text.rfind("Couldn't load PNG - \"x.png\": ", 0), 0u) << result.failure.text;
}

// A 32-bit BMP whose fourth bytes are all 0 was written without alpha: it
// shows opaque, not invisible.
TEST(TextureFormatRefusals, ThirtyTwoBitBmpWithoutAlphaIsOpaque)
{
    TBytes file = BMPHeaders(1, 1, 0, 0, 32);
    PutBytes(file, {10, 20, 30, 0});
    const TDecodeResult result = DecodeBMP(file, "x.bmp");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{30, 20, 10, 255}));
}
}  // namespace

namespace {
using PngTexture = TextureGLTest;

// A PNG reaches the GL texture with its alpha, in any letter case.
TEST_F(PngTexture, LoadsAsAnRGBATexture)
{
    const TFormatCase c{"Png", "LOGO.Png", "rgba", DecodePNG, true, 127, 0};
    TTempDir files;
    const std::string path = WriteWithFfmpeg(files, c);
    int32_t id = -1;
    LoadTextureFile(path, id);
    ASSERT_NE(id, -1);
    EXPECT_TRUE(messages.empty());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    GLint width = 0;
    GLint alphaBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
    EXPECT_EQ(width, 8);
    EXPECT_GT(alphaBits, 0);
}
}  // namespace
