// Sizes a header may give that no picture is decoded at: every format refuses
// the same size with the same reason, from its header, before it allocates
// the pixels (a small file claiming 20000 x 20000 pixels is refused at once).
#include "assets/ImageDecoders.h"

#include "tests/assets/TextureFixtures.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace fixtures;

namespace {

using TDecoder = TDecodeResult (*)(std::span<const std::byte>, const std::string&);

// Each case pairs one of the four decoders with a file and the exact caption and text of the
// failure it must give; name is passed to the decoder and appears quoted in that text.
struct TLimitCase {
    const char* label;
    TDecoder decode;
    const char* name;
    TBytes file;
    const char* caption;
    const char* text;
};

// Only the label is printed, so a failing case is reported by its name and not as a dump of its
// file bytes.
void PrintTo(const TLimitCase& c, std::ostream* out)
{
    *out << c.label;
}

// Adds 64 bytes of 0x5A after the headers, so the file does not end at the header. That is still
// far fewer bytes than any claimed picture needs, and the expected text names the size, so the
// refusal must come from the header's numbers.
TBytes WithJunk(TBytes file)
{
    file.resize(file.size() + 64, std::byte{0x5A});
    return file;
}

// An 8 x 8 grey JPG whose frame header gives another size.
TBytes JPGClaiming(unsigned width, unsigned height)
{
    // A real 8 x 8 one-component picture of value 90 is encoded, so everything but the patched
    // size is a valid JPG.
    TBytes file = EncodeJPG(8, 8, 1, std::vector<uint8_t>(64, 90));
    // In a baseline frame header the two length bytes and one precision byte follow the marker.
    // Offsets 5 to 8 from the marker's 0xFF are the height and then the width, each big-endian.
    // For example, 20000 is written as 0x4E then 0x20.
    const size_t frame = FindJPGMarker(file, 0xC0);
    file.at(frame + 5) = static_cast<std::byte>(height >> 8);
    file.at(frame + 6) = static_cast<std::byte>(height & 0xFF);
    file.at(frame + 7) = static_cast<std::byte>(width >> 8);
    file.at(frame + 8) = static_cast<std::byte>(width & 0xFF);
    return file;
}

class ImageLimits : public testing::TestWithParam<TLimitCase> {};

TEST_P(ImageLimits, RefuseTheSizeAndSayWhich)
{
    const TLimitCase& c = GetParam();
    const TDecodeResult result = c.decode(c.file, c.name);
    // ASSERT rather than EXPECT, because a decode that succeeded has no failure to compare.
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure.caption, c.caption);
    // The whole text is compared, so the size, the byte count and the limit it names must all
    // match character for character.
    EXPECT_EQ(result.failure.text, c.text);
}

// The cap is 268435456 bytes, which is 256 x 1024 x 1024. BMP, TGA and PNG at 20000 x 20000 count
// 3 bytes a pixel, giving 1200000000. The 32-bit BMP counts 4, so 10000 x 10000 gives 400000000,
// and its negative height is reported as 10000. JPG counts 4, giving 1600000000. At 70000 x 1,
// only 210000 bytes are needed, so the side limit of 65535 alone refuses it. A zero side gets its
// own message.
INSTANTIATE_TEST_SUITE_P(
    Headers, ImageLimits,
    testing::Values(
        TLimitCase{"BmpOverTheCap", DecodeBMP, "big.bmp", WithJunk(BMPHeaders(20000, 20000)), "BMP Unit",
                   "Error reading bitmap data - \"big.bmp\": the picture is 20000 x 20000 pixels, which take "
                   "1200000000 bytes decoded, more than the limit of 268435456 bytes (256 MiB)"},
        TLimitCase{"Bmp32OverTheCap", DecodeBMP, "big.bmp", WithJunk(BMPHeaders(10000, -10000, 0, 0, 32)), "BMP Unit",
                   "Error reading bitmap data - \"big.bmp\": the picture is 10000 x 10000 pixels, which take "
                   "400000000 bytes decoded, more than the limit of 268435456 bytes (256 MiB)"},
        TLimitCase{"TgaOverTheCap", DecodeTGA, "big.tga", WithJunk(TGAHeader(2, 0, 20000, 20000, 24)), "TGA File Error",
                   "Couldn't read file \"big.tga\": the picture is 20000 x 20000 pixels, which take 1200000000 "
                   "bytes decoded, more than the limit of 268435456 bytes (256 MiB)"},
        TLimitCase{"PngOverTheCap", DecodePNG, "big.png", PNGWithHeader(20000, 20000), "PNG File Error",
                   "Couldn't load PNG - \"big.png\": the picture is 20000 x 20000 pixels, which take 1200000000 "
                   "bytes decoded, more than the limit of 268435456 bytes (256 MiB)"},
        TLimitCase{"JpgOverTheCap", DecodeJPG, "big.jpg", JPGClaiming(20000, 20000), "BMP Unit",
                   "Couldn't load JPG - \"big.jpg\": the picture is 20000 x 20000 pixels, which take 1600000000 "
                   "bytes decoded, more than the limit of 268435456 bytes (256 MiB)"},
        TLimitCase{"BmpSideOverTheUploadLimit", DecodeBMP, "big.bmp", WithJunk(BMPHeaders(70000, 1)), "BMP Unit",
                   "Error reading bitmap data - \"big.bmp\": the picture is 70000 x 1 pixels, and a side may be "
                   "at most 65535"},
        TLimitCase{"PngSideOverTheUploadLimit", DecodePNG, "big.png", PNGWithHeader(70000, 1), "PNG File Error",
                   "Couldn't load PNG - \"big.png\": the picture is 70000 x 1 pixels, and a side may be at most "
                   "65535"},
        TLimitCase{"BmpZeroWidth", DecodeBMP, "big.bmp", WithJunk(BMPHeaders(0, 4)), "BMP Unit",
                   "Error reading bitmap data - \"big.bmp\": the header gives a size of 0 x 4 pixels"},
        TLimitCase{"BmpZeroHeight", DecodeBMP, "big.bmp", WithJunk(BMPHeaders(4, 0)), "BMP Unit",
                   "Error reading bitmap data - \"big.bmp\": the header gives a size of 4 x 0 pixels"},
        TLimitCase{"TgaZeroWidth", DecodeTGA, "big.tga", WithJunk(TGAHeader(2, 0, 0, 4, 24)), "TGA File Error",
                   "Couldn't read file \"big.tga\": the header gives a size of 0 x 4 pixels"},
        TLimitCase{"TgaZeroHeight", DecodeTGA, "big.tga", WithJunk(TGAHeader(10, 0, 4, 0, 32)), "TGA File Error",
                   "Couldn't read file \"big.tga\": the header gives a size of 4 x 0 pixels"},
        TLimitCase{"JpgZeroHeight", DecodeJPG, "big.jpg", JPGClaiming(8, 0), "BMP Unit",
                   "Couldn't load JPG - \"big.jpg\": the header gives a size of 8 x 0 pixels"},
        TLimitCase{"PngZeroWidth", DecodePNG, "big.png", PNGWithHeader(0, 4), "PNG File Error",
                   "Couldn't load PNG - \"big.png\": the header gives a size of 0 x 4 pixels"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
