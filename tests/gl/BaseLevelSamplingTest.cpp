// A mipmapped texture drawn at its own size or larger gives the same pixels
// when only its base level is sampled; drawn smaller, the shortcut stays out.
#include "gl/BaseLevelSampling.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Textures.h"
#include "gl/Overlay2D.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {
constexpr int kTexels = 64;

std::vector<uint8_t> ReadScreen()
{
    std::vector<uint8_t> rgb(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// One-texel checks: the lower levels are grey, so a minified draw that read
// the base level instead would show up at once.
int32_t Checkerboard()
{
    std::vector<uint8_t> pixels(kTexels * kTexels * 3);
    for (int y = 0; y < kTexels; ++y) {
        for (int x = 0; x < kTexels; ++x) {
            const uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            for (int c = 0; c < 3; ++c) {
                pixels[static_cast<size_t>((y * kTexels + x) * 3 + c)] = c == 1 ? 255 - v : v;
            }
        }
    }
    return static_cast<int32_t>(CreateTexture(kTexels, kTexels, GL_RGB, pixels.data()));
}

struct BaseLevelSampling : testing::TestWithParam<float> {
    void SetUp() override { UseCleanHeadlessGL(800, 600); }
    void TearDown() override { DrawShortcuts() = {}; }
};

std::vector<uint8_t> Drawn(int32_t texture, float size)
{
    glClear(GL_COLOR_BUFFER_BIT);
    BeginOverlay();
    DrawTexture(texture, 101.3f, 47.6f, size, size);
    EndOverlay();
    return ReadScreen();
}

TEST_P(BaseLevelSampling, KeepsThePicture)
{
    const int32_t texture = Checkerboard();
    const float size = GetParam() * kTexels;
    DrawShortcuts().baseLevelWhenMagnified = false;
    const std::vector<uint8_t> plain = Drawn(texture, size);
    DrawShortcuts().baseLevelWhenMagnified = true;
    const std::vector<uint8_t> shortcut = Drawn(texture, size);
    int largest = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        largest = std::max(largest, std::abs(plain[i] - shortcut[i]));
    }
    EXPECT_LE(largest, 1);
    GLint sampler = -1;
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    EXPECT_EQ(sampler, 0) << "no sampler is left bound";
}

// The shortcut is really taken for a mipmapped texture (else the pictures
// above would agree trivially), and never with it switched off.
TEST_F(BaseLevelSampling, BindsASamplerForAMipmappedTextureOnly)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(Checkerboard()));
    ASSERT_TRUE(BeginBaseLevelSampling());
    GLint sampler = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    EXPECT_NE(sampler, 0);
    EndBaseLevelSampling();
    DrawShortcuts().baseLevelWhenMagnified = false;
    EXPECT_FALSE(BeginBaseLevelSampling());
    DrawShortcuts().baseLevelWhenMagnified = true;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    EXPECT_FALSE(BeginBaseLevelSampling()) << "a texture without mipmaps is left as it is";
}

// Twice, once and a third of the picture's size on the screen.
INSTANTIATE_TEST_SUITE_P(Scales, BaseLevelSampling, testing::Values(2.0f, 1.0f, 0.3f));
}  // namespace
