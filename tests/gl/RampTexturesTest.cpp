// A picture whose rows are all alike, drawn with t held at 0 (as cel shading
// draws its ramps), gives the same pixels from its 1D copy at every size;
// pictures that are no ramp get no copy.
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Textures.h"
#include "gl/RampTextures.h"
#include "gl/TextureNames.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A cel ramp: hard steps along s and a few lone texels, so every level
// blends differently; rows alike unless told otherwise.
int32_t Ramp(int width, int height, bool rowsAlike = true)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int band = x * 4 / width;
            uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 3)];
            p[0] = static_cast<uint8_t>(20 + 70 * band + (x % 7 == 0 ? 30 : 0));
            p[1] = static_cast<uint8_t>(band == 2 ? 200 : 40);
            p[2] = static_cast<uint8_t>(rowsAlike || y != height - 1 ? 255 - 60 * band : 0);
        }
    }
    return static_cast<int32_t>(
        CreateTexture(static_cast<uint16_t>(width), static_cast<uint16_t>(height), GL_RGB, pixels.data()));
}

std::vector<uint8_t> ReadScreen()
{
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// A fan of strips in perspective, s running along each and over several
// repeats, so the level of detail sweeps from magnified to the last levels.
std::vector<uint8_t> Drawn(int32_t texture)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glColor3f(1.0f, 1.0f, 1.0f);
    const bool line = BeginRampSampling(texture);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        const float y = -0.7f + 0.25f * static_cast<float>(i);
        const float repeats = 0.3f + 1.7f * static_cast<float>(i * i);
        glTexCoord1f(-0.2f);
        glVertex3f(-1.2f, y, -1.1f);
        glTexCoord1f(repeats);
        glVertex3f(3.0f, y + 0.05f, -60.0f);
        glTexCoord1f(0.4f * repeats);
        glVertex3f(-1.0f, y + 0.2f, -1.5f);
    }
    glEnd();
    if (line) {
        EndRampSampling();
    }
    return ReadScreen();
}

struct RampTextures : testing::Test {
    void SetUp() override { UseCleanHeadlessGL(kWidth, kHeight); }
    void TearDown() override
    {
        DrawShortcuts() = {};
        glDisable(GL_TEXTURE_2D);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
};

TEST_F(RampTextures, LineGivesThePicturesPixelsAtEverySize)
{
    for (const auto& [width, height] : {std::pair{256, 32}, std::pair{64, 64}, std::pair{100, 10}}) {
        const int32_t texture = Ramp(width, height);
        ASSERT_NE(RampCopyOf(texture), 0u) << width << "x" << height;
        DrawShortcuts().oneDimensionalRamps = false;
        const std::vector<uint8_t> plain = Drawn(texture);
        DrawShortcuts().oneDimensionalRamps = true;
        const std::vector<uint8_t> line = Drawn(texture);
        size_t lit = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            lit += plain[i] != 0;
        }
        EXPECT_GT(lit, plain.size() / 10) << "the strips are drawn";
        EXPECT_EQ(plain, line) << width << "x" << height;
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    }
}

TEST_F(RampTextures, OnlyPicturesWithRowsAlikeAndNoTallerThanWideAreRamps)
{
    EXPECT_EQ(RampCopyOf(Ramp(256, 32, false)), 0u) << "one row differs";
    EXPECT_EQ(RampCopyOf(Ramp(32, 256)), 0u) << "its height halves on after its width is 1";
    const int32_t ramp = Ramp(256, 32);
    DrawShortcuts().oneDimensionalRamps = false;
    EXPECT_FALSE(BeginRampSampling(ramp));
    EXPECT_EQ(RampCopyOf(0), 0u);
}

// A texture given back and its name made again for another picture does not
// keep the old picture's copy.
TEST_F(RampTextures, NewPixelsUnderTheNameMakeANewCopy)
{
    (void)TakeNewTextureNames();
    const int32_t ramp = Ramp(64, 8);
    const GLuint copy = RampCopyOf(ramp);
    ASSERT_NE(copy, 0u);
    DeleteTextureNames(TakeNewTextureNames());
    EXPECT_FALSE(glIsTexture(copy));
    const int32_t other = Ramp(64, 8, false);
    EXPECT_EQ(RampCopyOf(other), 0u);
}
}  // namespace
