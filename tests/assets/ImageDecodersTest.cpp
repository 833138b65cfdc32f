/*
 * Checks the BMP, TGA and JPG decoders on pictures built in memory by the fixture helpers. Each
 * decoder takes the bytes and a file name and returns a TDecodeResult that holds either an image
 * of 8-bit RGB or RGBA pixels, or a failure with a caption and a text naming the file. Good files
 * are checked pixel by pixel, with a tolerance for lossy JPG. The failure suites patch header
 * bytes or cut files short to reach each message, and share one case type and naming function.
 */
#include "assets/ImageDecoders.h"

#include "core/Errors.h"
#include "tests/assets/TextureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace fixtures;

namespace {

// Rows are width x bpp bytes with no padding: in a 16-wide RGBA image, x 3 in row 1 starts at (16
// + 3) x 4 = 76. Alpha is -1 for 3-byte pixels so that the same four-value array can be compared.
std::array<int, 4> PixelAt(const TImage& image, int x, int row)
{
    const size_t bpp = static_cast<size_t>(image.BytesPerPixel());
    const size_t at = (static_cast<size_t>(row) * image.width + x) * bpp;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], bpp == 4 ? image.pixels[at + 3] : -1};
}

// A -1 alpha on both sides counts as equal, so RGB images go through the same check.
void ExpectNear(const std::array<int, 4>& got, const std::array<int, 4>& want, int tolerance)
{
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(got[i] - want[i]), tolerance) << "channel " << i;
    }
}

struct TFailureCase {
    const char* label;
    TBytes bytes;
    const char* caption;
    const char* text;
};

void PrintTo(const TFailureCase& c, std::ostream* out)
{
    *out << c.label;
}

// Names each instance after its label, so that failures identify the case.
std::string CaseName(const testing::TestParamInfo<TFailureCase>& info)
{
    return info.param.label;
}

}  // namespace

// ---------------------------------------------------------------- BMP

// Rows are padded to 4 bytes and start where the file header says, after
// the colour table a 24-bit picture may carry.
TEST(BMPDecoding, ZeroImageSizeReadsPaddedRowsFromTheDataOffset)
{
    // With an image size of 0 the decoder must work out the row length itself: 2 pixels x 3 bytes
    // = 6, padded to 8.
    TBytes file = BMPHeaders(2, 2, 0, 3);
    file[10] = std::byte{54 + 12};  // bfOffBits: after three colour entries
    // The three 4-byte colour entries have to be skipped by the data offset, not read as pixels.
    PutBytes(file, {9, 9, 9, 0, 9, 9, 9, 0, 9, 9, 9, 0});
    // Two rows of 6 pixel bytes plus 2 padding bytes. The 0xEE padding must not reach the output,
    // and each stored BGR triple comes out as RGB.
    PutBytes(file, {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE});
    const TDecodeResult result = DecodeBMP(file, "a.bmp");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    const TImage& image = *result.image;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

// A picture stored top row first comes out bottom row first, as every depth.
TEST(BMPDecoding, TwentyFourBitTopDownRowsAreTurnedUpright)
{
    // A negative height marks top-down storage. Each 3-byte row carries one padding byte, and the
    // rows come out reversed.
    TBytes file = BMPHeaders(1, -2);
    PutBytes(file, {1, 2, 3, 0xEE, 4, 5, 6, 0xEE});
    const TDecodeResult result = DecodeBMP(file, "a.bmp");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_EQ(result.image->height, 2);
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
}

TEST(BMPDecoding, PaddedImageSizeReadsOnlyThePixelsItNeeds)
{
    // The image size of 4 counts the row's padding byte; only the 3 pixel bytes are kept.
    TBytes file = BMPHeaders(1, 1, 4);
    PutBytes(file, {10, 20, 30, 0});
    const TDecodeResult result = DecodeBMP(file, "a.bmp");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{30, 20, 10}));
}

class BMPFailure : public testing::TestWithParam<TFailureCase> {};

TEST_P(BMPFailure, IsReportedWithItsMessage)
{
    // Failures come back in the result, never as an exception, and both caption and text are
    // checked.
    const TDecodeResult result = DecodeBMP(GetParam().bytes, "x.bmp");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, GetParam().caption);
    EXPECT_EQ(result.failure.text, GetParam().text);
}

TBytes WithPixels(TBytes file, size_t count)
{
    // Appends count bytes of value 7 as palette or pixel data.
    file.resize(file.size() + count, std::byte{7});
    return file;
}

TBytes WithDataOffset(TBytes file, uint8_t offset)
{
    // Byte 10 is the low byte of the pixel data offset.
    file[10] = std::byte{offset};
    return file;
}

TBytes WithBitFields(TBytes file)
{
    file[30] = std::byte{3};  // biCompression: BI_BITFIELDS, whose masks follow the header
    return file;
}

// Worked sizes: 100 palette entries need 400 bytes and get 10. A 3 x 2 24-bit picture has 9-byte
// rows padded to 12, and the last row needs no padding, so 12 + 9 = 21. BI_BITFIELDS adds 12 mask
// bytes, so the headers end at 66, and 8 mask bytes stop them at 62. Also 60000 x 60000 x 3 =
// 10800000000, over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BMPFailure,
    testing::Values(
        TFailureCase{"ShortPalette", WithPixels(BMPHeaders(1, 1, 0, 100), 10), "BMP Unit",
                     "Error reading palette - \"x.bmp\": the colour table of 100 entries runs past the end of the "
                     "file"},
        TFailureCase{"ShortPaletteOfAnEightBitPicture", WithPixels(BMPHeaders(1, 1, 0, 0, 8), 1020), "BMP Unit",
                     "Error reading palette - \"x.bmp\": the colour table of 256 entries runs past the end of the "
                     "file"},
        TFailureCase{"ShortPixelData", WithPixels(BMPHeaders(4, 4), 47), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the file ends inside the pixel data (47 of 48 bytes "
                     "from byte 54)"},
        TFailureCase{"ShortPaddedPixelData", WithPixels(BMPHeaders(3, 2), 17), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the file ends inside the pixel data (17 of 21 bytes "
                     "from byte 54)"},
        TFailureCase{"ImageSizeBelowPixels", WithPixels(BMPHeaders(4, 4, 20), 48), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the header gives 20 bytes of pixel data, but 4 x 4 "
                     "24-bit pixels take 48"},
        TFailureCase{"DataOffsetInsideTheHeaders", WithDataOffset(WithPixels(BMPHeaders(1, 1), 4), 20), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the pixel data offset 20 lies inside the headers, "
                     "which end at byte 54"},
        TFailureCase{"DataOffsetInsideTheMasks",
                     WithDataOffset(WithBitFields(WithPixels(BMPHeaders(1, 1, 0, 0, 32), 16)), 54), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the pixel data offset 54 lies inside the headers, "
                     "which end at byte 66"},
        TFailureCase{"DataOffsetPastTheEnd", WithDataOffset(WithPixels(BMPHeaders(1, 1), 4), 200), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the file ends inside the pixel data (0 of 3 bytes "
                     "from byte 200)"},
        TFailureCase{"SixteenBitDepth", WithPixels(BMPHeaders(4, 4, 0, 0, 16), 32), "BMP Unit",
                     "Couldn't load \"x.bmp\": 16-bit BMP with compression 0 is not supported; save it as an "
                     "uncompressed 24 or 32-bit BMP, or as PNG"},
        TFailureCase{"Empty", {}, "BMP Unit", "Error reading bitmap data - \"x.bmp\": the file is empty"},
        TFailureCase{"ShortHeader", WithPixels({}, 30), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the file ends inside its headers (30 of 54 bytes)"},
        TFailureCase{"MasksCutShort", WithBitFields(WithPixels(BMPHeaders(1, 1, 0, 0, 32), 8)), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the file ends inside its headers (62 of 66 bytes)"},
        TFailureCase{"NegativeWidth", WithPixels(BMPHeaders(-4, 4), 48), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the header gives a width of -4"},
        TFailureCase{"HugeDimensions", WithPixels(BMPHeaders(60000, 60000), 64), "BMP Unit",
                     "Error reading bitmap data - \"x.bmp\": the picture is 60000 x 60000 pixels, which take "
                     "10800000000 bytes decoded, more than the limit of 268435456 bytes (256 MiB)"}),
    CaseName);

// ---------------------------------------------------------------- TGA

TEST(TGADecoding, TwentyFourBitIsRGBInStoredRowOrder)
{
    // Type 2 is uncompressed true colour. The BGR triples of the 1 x 2 picture come out as RGB,
    // with the rows left in stored order.
    TBytes file = TGAHeader(2, 0, 1, 2, 24);
    PutBytes(file, {1, 2, 3, 4, 5, 6});
    const TDecodeResult result = DecodeTGA(file, "a.tga");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    EXPECT_FALSE(result.image->hasAlpha);
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(TGADecoding, ThirtyTwoBitKeepsAlpha)
{
    // The fourth stored byte becomes the alpha, and hasAlpha is set.
    TBytes file = TGAHeader(2, 0, 1, 1, 32);
    PutBytes(file, {1, 2, 3, 77});
    const TDecodeResult result = DecodeTGA(file, "a.tga");
    ASSERT_TRUE(result.Ok());
    EXPECT_TRUE(result.image->hasAlpha);
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{3, 2, 1, 77}));
}

TEST(TGARunLength, RunOf255Yields128IdenticalPixels)
{
    // Type 10 is run-length. A packet byte with its top bit set is a run of (byte & 0x7F) + 1 =
    // 128 copies of the next pixel, exactly enough to fill 16 x 8.
    TBytes file = TGAHeader(10, 0, 16, 8, 24);
    PutBytes(file, {255, 10, 20, 30});
    const TDecodeResult result = DecodeTGA(file, "a.tga");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    ASSERT_EQ(result.image->pixels.size(), 128u * 3);
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(PixelAt(*result.image, i % 16, i / 16), (std::array<int, 4>{30, 20, 10, -1})) << i;
    }
}

TEST(TGARunLength, RawAndRunPacketsMixWithAlpha)
{
    TBytes file = TGAHeader(10, 0, 3, 1, 32);
    // Packet 0 is a raw packet of one pixel, 1 2 3 4. Packet 129 is a run of two copies of 5 6 7
    // 8.
    PutBytes(file, {0, 1, 2, 3, 4, 129, 5, 6, 7, 8});
    const TDecodeResult result = DecodeTGA(file, "a.tga");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 7, 6, 5, 8}));
}

TEST(TGARunLength, OverlongPacketsStopAtTheLastPixel)
{
    TBytes file = TGAHeader(10, 0, 2, 1, 24);
    // The first run of 128 already fills the 2-pixel picture, so decoding stops there and the raw
    // packet after it is never used.
    PutBytes(file, {255, 1, 2, 3, 127, 4, 5, 6});
    const TDecodeResult result = DecodeTGA(file, "a.tga");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.image->pixels, (std::vector<uint8_t>{3, 2, 1, 3, 2, 1}));
}

class TGAFailure : public testing::TestWithParam<TFailureCase> {};

TEST_P(TGAFailure, IsReportedWithItsMessage)
{
    TDecodeResult result;
    // Decoding must report a failure and not throw, so the call is wrapped and the result is
    // assigned inside the wrapper.
    ASSERT_NO_THROW(result = DecodeTGA(GetParam().bytes, "x.tga"));
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, GetParam().caption);
    EXPECT_EQ(result.failure.text, GetParam().text);
}

TBytes WithData(TBytes file, std::initializer_list<unsigned> data)
{
    PutBytes(file, data);
    return file;
}

// The first and third texts differ only in "32bit" against "32 bit": one is for an unsupported
// image type, the other for an unsupported depth.
constexpr const char* kTypeText = "Couldn't load \"x.tga\". Only 24 and 32bit TGA supported.";
constexpr const char* kColorMapText = "Couldn't load \"x.tga\". Colormapped TGA files not supported.";
constexpr const char* kDepthText = "Couldn't load \"x.tga\". Only 24 and 32 bit TGA files supported.";
constexpr const char* kPixelDataText = "Couldn't read file \"x.tga\": the file ends inside the pixel data";
constexpr const char* kHeaderText = "Couldn't read file \"x.tga\": the file ends inside its 18-byte header";

TBytes Cut(TBytes file, size_t size)
{
    file.resize(size);
    return file;
}

TBytes WithIdField(TBytes file, unsigned length)
{
    // Byte 0 is the ID field length, and 200 runs past the small file.
    file[0] = static_cast<std::byte>(length);
    return file;
}

// A colour map of `length` 24-bit entries from index 0.
TBytes WithColourMap(TBytes file, unsigned length)
{
    // Byte 5 is the low byte of the colour map length, and byte 7 is its entry size in bits.
    file[5] = static_cast<std::byte>(length);
    file[7] = std::byte{24};
    return file;
}

// Worked sizes: a 2 x 2 raw 24-bit picture needs 12 bytes and gets 3. Four 24-bit map entries need
// 12 bytes. 255 x 2 = 510 pixels get a single run of 128. 65535 x 65535 x 4 = 17179344900 is over
// the 256 MiB limit, while 4000 x 4000 x 4 = 64000000 is under it, so those small files fail on
// pixel data instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, TGAFailure,
    testing::Values(
        TFailureCase{"SixteenBit", WithData(TGAHeader(2, 0, 1, 1, 16), {1, 2}), "TGA File Error", kDepthText},
        TFailureCase{"FortyBit", WithData(TGAHeader(2, 0, 1, 1, 40), {1, 2, 3, 4, 5}), "TGA File Error", kDepthText},
        TFailureCase{"ColorMappedTrueColor", WithData(TGAHeader(2, 1, 1, 1, 24), {1, 2, 3}), "TGA File Error",
                     kColorMapText},
        TFailureCase{"GreyScaleType3", WithData(TGAHeader(3, 0, 1, 1, 8), {1}), "TGA File Error", kTypeText},
        TFailureCase{"ColorMappedRunLengthType9WithoutColours", WithData(TGAHeader(9, 1, 1, 1, 8), {1}),
                     "TGA File Error",
                     "Couldn't load \"x.tga\". Colour-mapped TGA with 8-bit indices and 0-bit colours not "
                     "supported (8-bit indices into 24 or 32-bit colours are)."},
        TFailureCase{"TruncatedRaw", WithData(TGAHeader(2, 0, 2, 2, 24), {1, 2, 3}), "TGA File Error", kPixelDataText},
        TFailureCase{"TruncatedRunLength", WithData(TGAHeader(10, 0, 2, 1, 24), {0, 1, 2, 3, 0, 1, 2}),
                     "TGA File Error", kPixelDataText},
        TFailureCase{"RunLengthInTooFewBytes", WithData(TGAHeader(10, 0, 255, 2, 24), {255, 1, 2, 3}), "TGA File Error",
                     kPixelDataText},
        TFailureCase{"ColourMapCutShort", WithData(WithColourMap(TGAHeader(1, 1, 2, 2, 8), 4), {1, 2, 3, 4, 5}),
                     "TGA File Error", "Couldn't read file \"x.tga\": the file ends inside its ID field or colour map"},
        TFailureCase{
            "ColourIndicesCutShort",
            WithData(WithColourMap(TGAHeader(1, 1, 2, 2, 8), 4), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1}),
            "TGA File Error", kPixelDataText},
        TFailureCase{"IdFieldPastTheEnd", WithIdField(WithData(TGAHeader(2, 0, 1, 1, 24), {1, 2, 3}), 200),
                     "TGA File Error", "Couldn't read file \"x.tga\": the file ends inside its ID field or colour map"},
        TFailureCase{"HugeRawInSmallFile", WithData(TGAHeader(2, 0, 65535, 65535, 32), {1, 2, 3, 4}), "TGA File Error",
                     "Couldn't read file \"x.tga\": the picture is 65535 x 65535 pixels, which take 17179344900 "
                     "bytes decoded, more than the limit of 268435456 bytes (256 MiB)"},
        TFailureCase{"RawInSmallFile", WithData(TGAHeader(2, 0, 4000, 4000, 32), {1, 2, 3, 4}), "TGA File Error",
                     kPixelDataText},
        TFailureCase{"RunLengthInSmallFile", WithData(TGAHeader(10, 0, 4000, 4000, 32), {255, 1, 2, 3, 4}),
                     "TGA File Error", kPixelDataText},
        TFailureCase{"Empty", {}, "TGA File Error", "Couldn't read file \"x.tga\": the file is empty"},
        TFailureCase{"OneByte", WithData({}, {0}), "TGA File Error", kHeaderText},
        TFailureCase{"HeaderShorterThan18Bytes", Cut(TGAHeader(2, 0, 1, 1, 24), 10), "TGA File Error", kHeaderText}),
    CaseName);

// ---------------------------------------------------------------- JPG

namespace {

constexpr std::array<uint8_t, 3> kRed{200, 30, 40};
constexpr std::array<uint8_t, 3> kBlue{20, 40, 210};

TBytes RedOverBlueJPG()
{
    // Two colour bands; after decoding, the tests expect blue at row 1 and red at row 14, since
    // rows come out bottom first.
    return EncodeJPG(16, 16, 3, TwoBands(16, 16, kRed, kBlue));
}

TBytes GreyJPG(int size, uint8_t level)
{
    // A single-channel JPG filled with one grey level.
    return EncodeJPG(size, size, 1, std::vector<uint8_t>(size_t(size) * size, level));
}

}  // namespace

TEST(JPGDecoding, GivesRGBAWithTheBottomRowFirst)
{
    const TDecodeResult result = DecodeJPG(RedOverBlueJPG(), "bands.jpg");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    const TImage& image = *result.image;
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
    EXPECT_TRUE(image.hasAlpha);
    // Compression shifts colours slightly, so each channel may differ by up to 8; alpha is
    // expected at the full 255.
    ExpectNear(PixelAt(image, 3, 1), {20, 40, 210, 255}, 8);
    ExpectNear(PixelAt(image, 12, 14), {200, 30, 40, 255}, 8);
}

TEST(JPGDecoding, GreyScaleFillsAllThreeChannels)
{
    const TDecodeResult result = DecodeJPG(GreyJPG(8, 100), "grey.jpg");
    ASSERT_TRUE(result.Ok()) << result.failure.text;
    ExpectNear(PixelAt(*result.image, 4, 4), {100, 100, 100, 255}, 2);
}

TEST(JPGDecoding, CorruptFileIsReportedWithoutEndingTheProcess)
{
    TBytes file = RedOverBlueJPG();
    // Overwriting bytes 2 to 39 leaves the quantization table undefined. The decoder's own message
    // is passed through in brackets, under the same "BMP Unit" caption the BMP decoder uses.
    for (size_t i = 2; i < 40; ++i) {
        file[i] = std::byte{0x5A};
    }
    const TDecodeResult result = DecodeJPG(file, "bad.jpg");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, "BMP Unit");
    EXPECT_EQ(result.failure.text,
              "Couldn't load JPG - \"bad.jpg\": the picture data is damaged (Quantization table "
              "0x00 was not defined)");
}

TBytes Halved(TBytes file)
{
    // Keeps the first half of the bytes, cutting the picture data short.
    file.resize(file.size() / 2);
    return file;
}

TBytes TwelveBitJPG()
{
    TBytes file = GreyJPG(8, 50);
    // FindJPGMarker returns the marker's 0xFF byte, so +1 is the marker code and +4 is the
    // precision byte after the 2-byte length.
    const size_t frame = FindJPGMarker(file, 0xC0);
    file.at(frame + 1) = std::byte{0xC1};  // extended sequential, as 12-bit files are
    file.at(frame + 4) = std::byte{12};    // sample precision
    return file;
}

class JPGDecodeFailure : public testing::TestWithParam<TFailureCase> {};

TEST_P(JPGDecodeFailure, IsReportedWithItsReason)
{
    const TDecodeResult result = DecodeJPG(GetParam().bytes, "x.jpg");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, GetParam().caption);
    EXPECT_EQ(result.failure.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JPGDecodeFailure,
    testing::Values(TFailureCase{"Empty", {}, "BMP Unit", "Couldn't load JPG - \"x.jpg\": the file is empty"},
                    TFailureCase{"Truncated", Halved(RedOverBlueJPG()), "BMP Unit",
                                 "Couldn't load JPG - \"x.jpg\": the file ends inside the picture"},
                    TFailureCase{"CutInsideTheHeader", Cut(RedOverBlueJPG(), 100), "BMP Unit",
                                 "Couldn't load JPG - \"x.jpg\": the file ends inside the picture"},
                    TFailureCase{"NotAJpeg", WithData({}, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}), "BMP Unit",
                                 "Couldn't load JPG - \"x.jpg\": it is not a JPEG file"},
                    TFailureCase{"TwelveBit", TwelveBitJPG(), "BMP Unit",
                                 "Couldn't load JPG - \"x.jpg\": it has 12-bit samples, and only 8-bit JPG is read"}),
    CaseName);

TEST(JPGDecoding, TruncatedAndEmptyFilesFail)
{
    TBytes file = RedOverBlueJPG();
    file.resize(file.size() / 2);
    EXPECT_FALSE(DecodeJPG(file, "half.jpg").Ok());
    EXPECT_FALSE(DecodeJPG({}, "empty.jpg").Ok());
}

TEST(JPGDecoding, HugeDimensionsInASmallFileFail)
{
    TBytes file = GreyJPG(8, 50);
    bool patched = false;
    // Counting from the frame marker's 0xFF, bytes 5 to 8 hold height and width as big-endian
    // 16-bit values. The i + 8 bound keeps the patch inside the file.
    for (size_t i = 0; i + 8 < file.size() && !patched; ++i) {
        if (file[i] == std::byte{0xFF} && file[i + 1] == std::byte{0xC0}) {
            for (size_t k = 5; k < 9; ++k) {
                file[i + k] = std::byte{0xFD};  // height and width 65021
            }
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    EXPECT_FALSE(DecodeJPG(file, "huge.jpg").Ok());
}

TEST(JPGAlphaDecoding, WhiteAlphaGivesTheColourPictureWithFullAlpha)
{
    const TBytes colour = RedOverBlueJPG();
    const TDecodeResult plain = DecodeJPG(colour, "c.jpg");
    const TDecodeResult combined = DecodeJPGAlpha(colour, "c.jpg", GreyJPG(16, 255), "a.jpg");
    ASSERT_TRUE(plain.Ok());
    ASSERT_TRUE(combined.Ok()) << combined.failure.text;
    // An all-white alpha picture gives every pixel an alpha of 255, which plain decoding already
    // does, so the whole pixel buffers must match.
    EXPECT_EQ(combined.image->pixels, plain.image->pixels);
}

TEST(JPGAlphaDecoding, AlphaComesFromTheAlphaPictureBlueChannel)
{
    // The second band has red and green 250 but blue 120, so an alpha near 120 there shows that
    // alpha follows blue alone; the black band gives 0.
    const TBytes alpha = EncodeJPG(16, 16, 3, TwoBands(16, 16, {0, 0, 0}, {250, 250, 120}));
    const TDecodeResult result = DecodeJPGAlpha(RedOverBlueJPG(), "c.jpg", alpha, "a.jpg");
    ASSERT_TRUE(result.Ok());
    EXPECT_NEAR(PixelAt(*result.image, 2, 1)[3], 120, 10);
    EXPECT_NEAR(PixelAt(*result.image, 2, 14)[3], 0, 10);
}

TEST(JPGAlphaDecoding, EitherFileFailingNamesThatFile)
{
    const TBytes good = GreyJPG(16, 255);
    const TBytes bad{std::byte{1}, std::byte{2}};
    // The colour file is decoded first: with both files bad only c.jpg is named, and with a good
    // colour file the alpha file is named.
    EXPECT_EQ(DecodeJPGAlpha(bad, "c.jpg", bad, "a.jpg").failure.text,
              "Couldn't load JPG - \"c.jpg\": it is not a JPEG file");
    EXPECT_EQ(DecodeJPGAlpha(good, "c.jpg", bad, "a.jpg").failure.text,
              "Couldn't load JPG - \"a.jpg\": it is not a JPEG file");
}

TEST(JPGAlphaDecoding, AlphaPictureOfAnotherSizeIsRejectedAsTheAlphaFile)
{
    // The sizes must match exactly. The message names the alpha file and gives both sizes.
    const TDecodeResult result = DecodeJPGAlpha(GreyJPG(16, 10), "c.jpg", GreyJPG(8, 255), "a.jpg");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, "BMP Unit");
    EXPECT_EQ(result.failure.text,
              "Couldn't load JPG - \"a.jpg\": it is 8 x 8 pixels, and the colour picture \"c.jpg\" is 16 x 16");
}
