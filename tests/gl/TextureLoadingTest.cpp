/*
 * Exercises the texture loaders on files written by the GL fixture. LoadTextureFile chooses a
 * loader from the file's extension. On failure, each loader adds one (caption, text) pair to the
 * fixture's messages and leaves the caller's id untouched, so tests pass kUntouched in and compare
 * it afterwards. CreateTexture is checked for the filters chosen by the global TextureFilter and
 * for its mipmap levels. The read-back helpers bind the given id before querying GL, so they leave
 * that texture bound for any later query.
 */
#include "tests/assets/TextureGLFixture.h"

#include <GL/gl.h>

#include <array>
#include <optional>
#include <ostream>

using namespace fixtures;

namespace {

// Sentinel id: if it is still equal to this after a load, the loader wrote nothing.
constexpr int32_t kUntouched = 12345;

std::array<uint8_t, 12> TextureLevel0RGB(int32_t id)
{
    std::array<uint8_t, 12> rgb{};
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    // The read is a 2 x 2 RGB level. Under the default alignment of 4, rows of 6 bytes would be
    // padded to 8, needing 14 bytes and overrunning the 12-byte array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

GLint TexParameter(int32_t id, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint LevelWidth(int32_t id, GLint level)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

}  // namespace

// ---------------------------------------------------------------- dispatch

struct TDispatchCase {
    const char* label;
    const char* fileName;
    bool isJPG;  // else the file holds a TGA
    // Whether the id is expected to change, that is, whether a loader ran and succeeded.
    bool loads;
    bool says = false;  // a box tells the user the name is no picture format
};

class TextureDispatch : public TextureGLTest, public testing::WithParamInterface<TDispatchCase> {};

TEST_P(TextureDispatch, LooksOnlyAtTheUpperCasedExtension)
{
    const TDispatchCase& c = GetParam();
    const std::string path = c.isJPG ? WriteJPG(c.fileName) : WriteTGA(c.fileName);
    int32_t id = kUntouched;
    LoadTextureFile(path, id);
    EXPECT_EQ(id != kUntouched, c.loads);
    EXPECT_EQ(messages.size(), c.says ? 1u : 0u);
    if (c.says && !messages.empty()) {
        EXPECT_EQ(messages[0].second, "Couldn't load \"" + path +
                                          "\": not a picture format the demo reads (.bmp, .jpg, .jpeg, .png, .tga)");
    }
}

// Matching ignores case and looks at the last extension only. .Jpg, .JPG, .jpeg and .JPEG all
// reach the JPG loader, and a.bmp.tga is read as TGA. A name with no extension or an unknown one
// leaves the id alone and gives one box.
INSTANTIATE_TEST_SUITE_P(Names, TextureDispatch,
                         testing::Values(TDispatchCase{"MixedCaseJpg", "a.Jpg", true, true},
                                         TDispatchCase{"UpperJPG", "a.JPG", true, true},
                                         TDispatchCase{"JpegIsJPG", "a.jpeg", true, true},
                                         TDispatchCase{"UpperJPEG", "a.JPEG", true, true},
                                         TDispatchCase{"NoExtensionIsReported", "a", true, false, true},
                                         TDispatchCase{"UnknownExtensionIsReported", "a.webp", true, false, true},
                                         TDispatchCase{"BmpTgaIsTGA", "a.bmp.tga", false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- loaders

using TextureLoaders = TextureGLTest;

// Calls each loader directly. Captions and wording differ per loader, and the two JPG loaders
// share the BMP Unit caption. The alpha loader, given the same missing path twice, reports it
// once.
TEST_F(TextureLoaders, MissingFilesShowEachLoadersMessageAndLeaveTheIdAlone)
{
    const std::string bmp = dir.File("none.bmp");
    const std::string jpg = dir.File("none.jpg");
    const std::string tga = dir.File("none.tga");
    int32_t id = kUntouched;
    EXPECT_FALSE(LoadBMPTexture(bmp, id));
    EXPECT_FALSE(LoadJPGTexture(jpg, id));
    EXPECT_FALSE(LoadJPGAlphaTexture(jpg, jpg, id));
    EXPECT_FALSE(LoadTGATexture(tga, id));
    EXPECT_EQ(id, kUntouched);
    using TMessage = std::pair<std::string, std::string>;
    const std::string missing = "the file cannot be opened (No such file or directory)";
    EXPECT_EQ(messages, (std::vector<TMessage>{{"BMP Unit", "Error opening " + bmp + " (No such file or directory)"},
                                               {"BMP Unit", "Couldn't load JPG - \"" + jpg + "\": " + missing},
                                               {"BMP Unit", "Couldn't load JPG - \"" + jpg + "\": " + missing},
                                               {"TGA Texture", "File not found  - " + tga}}));
}

// A file that cannot be shown, whatever its format and whatever is wrong
// with it, gives one box that names it and says why; the id is left alone
// and the demo goes on (nothing is thrown).
namespace {

struct TFileFaultCase {
    const char* label;
    const char* fileName;
    std::optional<TBytes> bytes;  // none: the file is missing
    const char* caption;
    const char* textBeforeName;
    const char* textAfterName;
};

// Lets gtest print a failing case by its label instead of dumping the byte vector.
void PrintTo(const TFileFaultCase& c, std::ostream* out)
{
    *out << c.label;
}

class TextureFileFaults : public TextureGLTest, public testing::WithParamInterface<TFileFaultCase> {};

TEST_P(TextureFileFaults, AreShownNamingTheFileAndTheDemoGoesOn)
{
    const TFileFaultCase& c = GetParam();
    // dir.File only forms the path. dir.Write also creates the file with the case's bytes, and an
    // empty vector gives an empty file.
    const std::string path = c.bytes ? dir.Write(c.fileName, *c.bytes) : dir.File(c.fileName);
    int32_t id = kUntouched;
    EXPECT_NO_THROW(LoadTextureFile(path, id));
    EXPECT_EQ(id, kUntouched);
    using TMessage = std::pair<std::string, std::string>;
    // Exactly one box, its text built as before-name + path + after-name.
    EXPECT_EQ(messages, (std::vector<TMessage>{{c.caption, c.textBeforeName + path + c.textAfterName}}));
}

// Appends count filler bytes after a header, so a case controls how much pixel data follows it.
TBytes Extended(TBytes file, size_t count)
{
    file.resize(file.size() + count, std::byte{7});
    return file;
}

// A complete 16 x 16 JPG cut to its first half, so decoding runs out inside the picture rather
// than at the headers.
TBytes HalfAJPG()
{
    TBytes file = EncodeJPG(16, 16, 3, TwoBands(16, 16, {255, 0, 0}, {0, 0, 255}));
    file.resize(file.size() / 2);
    return file;
}

constexpr const char* kJPGStart = "Couldn't load JPG - \"";
constexpr const char* kPNGStart = "Couldn't load PNG - \"";
constexpr const char* kBMPDataStart = "Error reading bitmap data - \"";
constexpr const char* kTGAReadStart = "Couldn't read file \"";
constexpr const char* kCannotOpen = "\": the file cannot be opened (No such file or directory)";
constexpr const char* kEmpty = "\": the file is empty";

// Worked sizes: ShortDataBmp declares 4 x 4 at 3 bytes a pixel, so its rows of 12 bytes need no
// padding. That makes 48 data bytes due after the 54-byte headers, and the file holds 47.
// OneByteBmp has only 1 of those 54 header bytes. Missing files quote the system error text, empty
// files say so, and each format keeps its own caption.
INSTANTIATE_TEST_SUITE_P(
    Files, TextureFileFaults,
    testing::Values(TFileFaultCase{"MissingBmp", "none.bmp", std::nullopt, "BMP Unit", "Error opening ",
                                   " (No such file or directory)"},
                    TFileFaultCase{"MissingJpg", "none.jpg", std::nullopt, "BMP Unit", kJPGStart, kCannotOpen},
                    TFileFaultCase{"MissingPng", "none.png", std::nullopt, "PNG File Error", kPNGStart, kCannotOpen},
                    TFileFaultCase{"MissingTga", "none.tga", std::nullopt, "TGA Texture", "File not found  - ", ""},
                    TFileFaultCase{"EmptyBmp", "empty.bmp", TBytes{}, "BMP Unit", kBMPDataStart, kEmpty},
                    TFileFaultCase{"EmptyJpg", "empty.jpg", TBytes{}, "BMP Unit", kJPGStart, kEmpty},
                    TFileFaultCase{"EmptyPng", "empty.png", TBytes{}, "PNG File Error", kPNGStart, kEmpty},
                    TFileFaultCase{"EmptyTga", "empty.tga", TBytes{}, "TGA File Error", kTGAReadStart, kEmpty},
                    TFileFaultCase{"OneByteBmp", "one.bmp", TBytes{std::byte{'B'}}, "BMP Unit", kBMPDataStart,
                                   "\": the file ends inside its headers (1 of 54 bytes)"},
                    TFileFaultCase{"OneByteTga", "one.tga", TBytes{std::byte{0}}, "TGA File Error", kTGAReadStart,
                                   "\": the file ends inside its 18-byte header"},
                    TFileFaultCase{"ZeroWidthBmp", "zero.bmp", Extended(BMPHeaders(0, 2), 16), "BMP Unit",
                                   kBMPDataStart, "\": the header gives a size of 0 x 2 pixels"},
                    TFileFaultCase{"ZeroHeightTga", "zero.tga", Extended(TGAHeader(2, 0, 2, 0, 24), 16),
                                   "TGA File Error", kTGAReadStart, "\": the header gives a size of 2 x 0 pixels"},
                    TFileFaultCase{"ShortDataBmp", "short.bmp", Extended(BMPHeaders(4, 4), 47), "BMP Unit",
                                   kBMPDataStart,
                                   "\": the file ends inside the pixel data (47 of 48 bytes from byte 54)"},
                    TFileFaultCase{"ShortDataTga", "short.tga", Extended(TGAHeader(2, 0, 2, 2, 24), 3),
                                   "TGA File Error", kTGAReadStart, "\": the file ends inside the pixel data"},
                    TFileFaultCase{"ShortDataJpg", "short.jpg", HalfAJPG(), "BMP Unit", kJPGStart,
                                   "\": the file ends inside the picture"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

TEST_F(TextureLoaders, DecodeFailureIsShownWithItsCaption)
{
    // The header is followed by a single data byte. The loader is expected to refuse it under the
    // TGA File Error caption; only the caption is checked, not the wording.
    const std::string path = dir.Write("grey.tga", [] {
        TBytes file = TGAHeader(3, 0, 1, 1, 8);
        PutBytes(file, {1});
        return file;
    }());
    int32_t id = kUntouched;
    EXPECT_FALSE(LoadTGATexture(path, id));
    EXPECT_EQ(id, kUntouched);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "TGA File Error");
}

TEST_F(TextureLoaders, RGBRowsOfOddByteLengthUploadIntact)
{
    TBytes file = BMPHeaders(2, 2);
    PutBytes(file, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0});  // rows padded to 8 bytes
    int32_t id = kUntouched;
    ASSERT_TRUE(LoadBMPTexture(dir.Write("quad.bmp", file), id));
    // The file stores rows bottom-first in BGR order, with 2 padding bytes each. The texture's row
    // 0 holds red then green (file bytes 0,0,255 and 0,255,0), and row 1 holds blue then white. So
    // the padding is skipped, the channels are swapped and the row order is kept as stored.
    EXPECT_EQ(TextureLevel0RGB(id), (std::array<uint8_t, 12>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
}

TEST_F(TextureLoaders, JPGIsUploadedBottomRowFirst)
{
    int32_t id = kUntouched;
    ASSERT_TRUE(LoadJPGTexture(WriteJPG("bands.jpg"), id));
    EXPECT_EQ(LevelWidth(id, 0), 8);
    std::array<uint8_t, 8 * 8 * 4> rgba{};
    // No bind here: LevelWidth has just bound this texture.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Index 2 is the blue byte of the first texel in GL row 0; 7 * 8 * 4 = 224 is the first texel
    // of row 7, the last of the 8 rows.
    EXPECT_GT(rgba[2], 200);          // bottom row blue
    EXPECT_GT(rgba[7 * 8 * 4], 200);  // top row red
    // A JPG carries no alpha, yet the RGBA read gives 255: the texture is opaque.
    EXPECT_EQ(rgba[7 * 8 * 4 + 3], 255);
}

// ---------------------------------------------------------------- filters

struct TFilterCase {
    const char* label;
    uint8_t filter;
    GLint magnify;
    GLint minify;
};

class TextureUploadFilter : public TextureGLTest, public testing::WithParamInterface<TFilterCase> {};

TEST_P(TextureUploadFilter, SetsTheFiltersAndAlwaysBuildsMipmaps)
{
    // The global filter is read when the texture is created, so it must be set before
    // CreateTexture.
    TextureFilter = GetParam().filter;
    const std::vector<uint8_t> pixels(4 * 4 * 3, 128);
    const auto id = static_cast<int32_t>(CreateTexture(4, 4, GL_RGB, pixels.data()));
    EXPECT_EQ(TexParameter(id, GL_TEXTURE_MAG_FILTER), GetParam().magnify);
    EXPECT_EQ(TexParameter(id, GL_TEXTURE_MIN_FILTER), GetParam().minify);
    EXPECT_EQ(TexParameter(id, GL_TEXTURE_WRAP_S), GL_REPEAT);
    // A 4 x 4 level 0 gives levels of width 2 and 1 whatever the filter, even Nearest.
    EXPECT_EQ(LevelWidth(id, 1), 2);
    EXPECT_EQ(LevelWidth(id, 2), 1);
}

// 7 matches none of the known modes, so the texture keeps GL's initial values: magnify LINEAR and
// minify NEAREST_MIPMAP_LINEAR.
INSTANTIATE_TEST_SUITE_P(Modes, TextureUploadFilter,
                         testing::Values(TFilterCase{"Nearest", 0, GL_NEAREST, GL_NEAREST},
                                         TFilterCase{"Linear", 1, GL_LINEAR, GL_LINEAR},
                                         TFilterCase{"Trilinear", 2, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
                                         // GL's own defaults stay
                                         TFilterCase{"Unknown", 7, GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TextureLoaders, NonPowerOfTwoPictureIsAccepted)
{
    const std::vector<uint8_t> pixels(640 * 480 * 3, 60);
    const auto id = static_cast<int32_t>(CreateTexture(640, 480, GL_RGB, pixels.data()));
    EXPECT_GT(LevelWidth(id, 0), 0);
    // The 640 x 480 upload raises no GL error, though neither side is a power of two.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
