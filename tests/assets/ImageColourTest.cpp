// Pictures whose samples need more than copying to become 8-bit RGB: 16-bit
// PNGs (with and without a gAMA chunk) and CMYK or YCCK JPGs. Each must come
// out in the colour it was written in.
#include "assets/ImageDecoders.h"

#include "tests/assets/TextureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

using namespace fixtures;

namespace {

constexpr int kSide = 4;

// The first pixel, R, G, B, A (-1 when the picture has no alpha).
std::array<int, 4> FirstPixel(const TImage& image)
{
    return {image.pixels[0], image.pixels[1], image.pixels[2], image.hasAlpha ? image.pixels[3] : -1};
}

// Every pixel equals the first one.
bool AllPixelsAlike(const TImage& image)
{
    const size_t bpp = static_cast<size_t>(image.BytesPerPixel());
    for (size_t at = bpp; at < image.pixels.size(); ++at) {
        if (image.pixels[at] != image.pixels[at % bpp]) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- PNG

struct TPNGDepthCase {
    const char* label;
    int colourType;
    int bitDepth;
    std::vector<uint16_t> samples;  // of one pixel, repeated over the picture
    std::optional<double> gamma;    // a gAMA chunk's file gamma
    std::array<int, 4> want;
};

void PrintTo(const TPNGDepthCase& c, std::ostream* out)
{
    *out << c.label;
}

class PNGDepth : public testing::TestWithParam<TPNGDepthCase> {};

TEST_P(PNGDepth, ComesOutInTheColourItWasWrittenIn)
{
    const TPNGDepthCase& c = GetParam();
    std::vector<uint16_t> samples;
    for (int i = 0; i < kSide * kSide; ++i) {
        samples.insert(samples.end(), c.samples.begin(), c.samples.end());
    }
    const TBytes file = EncodePNG(kSide, kSide, c.colourType, c.bitDepth, samples, c.gamma);
    ASSERT_FALSE(file.empty());
    const TDecodeResult result = DecodePNG(file, "deep.png");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_EQ(FirstPixel(*result.image), c.want);
    EXPECT_TRUE(AllPixelsAlike(*result.image));
}

// 16-bit levels as writers make them from 8-bit ones (v * 257).
constexpr uint16_t Deep(unsigned level)
{
    return static_cast<uint16_t>(level * 257);
}

constexpr double kSRGBLikeGamma = 1 / 2.2;

INSTANTIATE_TEST_SUITE_P(
    Samples, PNGDepth,
    testing::Values(
        TPNGDepthCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, {Deep(200), Deep(50), Deep(30)}, {}, {200, 50, 30, -1}},
        TPNGDepthCase{
            "Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, {Deep(200), Deep(50), Deep(30), Deep(128)}, {}, {200, 50, 30, 128}},
        TPNGDepthCase{"Grey16", PNG_COLOR_TYPE_GRAY, 16, {Deep(128)}, {}, {128, 128, 128, -1}},
        TPNGDepthCase{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, {Deep(128), Deep(64)}, {}, {128, 128, 128, 64}},
        // Between two 8-bit levels: the top 8 bits and the nearest level agree.
        TPNGDepthCase{"Rgb16BetweenLevels", PNG_COLOR_TYPE_RGB, 16, {0xC880, 0x3210, 0x1E7F}, {}, {200, 50, 30, -1}},
        TPNGDepthCase{"Rgb16WithGamma",
                      PNG_COLOR_TYPE_RGB,
                      16,
                      {Deep(200), Deep(50), Deep(30)},
                      kSRGBLikeGamma,
                      {200, 50, 30, -1}},
        TPNGDepthCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, {200, 50, 30}, {}, {200, 50, 30, -1}},
        TPNGDepthCase{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 50, 30, 128}, {}, {200, 50, 30, 128}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- JPG

struct TCMYKCase {
    const char* label;
    J_COLOR_SPACE stored;
    bool adobeMarker;
    std::array<uint8_t, 4> cmyk;  // as stored: inverted (255 = no ink) under the Adobe marker
};

void PrintTo(const TCMYKCase& c, std::ostream* out)
{
    *out << c.label;
}

class CMYKJPG : public testing::TestWithParam<TCMYKCase> {};

// Cyan, magenta and yellow take from red, green and blue what black has
// left: (255 - 5) x (255 - 51) / 255 = 200 and so on.
constexpr std::array<int, 4> kInkColour{200, 80, 40, 255};

TEST_P(CMYKJPG, IsShownInRGB)
{
    const TCMYKCase& c = GetParam();
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) {
        pixels.insert(pixels.end(), c.cmyk.begin(), c.cmyk.end());
    }
    const TDecodeResult result = DecodeJPG(EncodeCMYKJPG(16, 16, pixels, c.stored, c.adobeMarker), "print.jpg");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_EQ(result.image->width, 16);
    ASSERT_TRUE(result.image->hasAlpha);
    const std::array<int, 4> got = FirstPixel(*result.image);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(got[i] - kInkColour[i]), 3) << "channel " << i << " is " << got[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CMYKJPG,
                         testing::Values(TCMYKCase{"AdobeCMYK", JCS_CMYK, true, {250, 100, 50, 204}},
                                         TCMYKCase{"AdobeYCCK", JCS_YCCK, true, {250, 100, 50, 204}},
                                         TCMYKCase{"PlainCMYK", JCS_CMYK, false, {5, 155, 205, 51}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CMYKJPGAlpha, AlphaComesFromTheBlueOfACMYKAlphaPicture)
{
    const std::vector<uint8_t> colour(16 * 16 * 3, 90);
    std::vector<uint8_t> alpha;
    for (int i = 0; i < 16 * 16; ++i) {
        alpha.insert(alpha.end(), {250, 100, 50, 204});
    }
    const TDecodeResult result =
        DecodeJPGAlpha(EncodeJPG(16, 16, 3, colour), "c.jpg", EncodeCMYKJPG(16, 16, alpha, JCS_CMYK, true), "a.jpg");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_NEAR(result.image->pixels[3], kInkColour[2], 3);
}

}  // namespace
