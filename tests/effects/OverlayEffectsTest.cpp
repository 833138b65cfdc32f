/*
 * Renders the corner and film-grain overlays in an 800 x 600 headless context and checks the
 * pixels read back. The corner test writes an all-black RGB picture and an all-255 single-channel
 * picture into a temp directory, clears the screen to white and expects black corner squares whose
 * size is set by input 0. The grain tests register a flat noise texture, then check that it is
 * added over the picture and that its offset depends on demo time alone.
 */
#include "assets/TextureFixtures.h"
#include "core/Random.h"
#include "core/TRandomSequence.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/Visualizers.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {
// One parameter set: name becomes the test name, input0 goes into input slot 0, and size is the
// expected edge of each black corner square in pixels.
struct CornerCase {
    const char* name;
    float input0;
    int size;
};

class VignetteCorners : public testing::TestWithParam<CornerCase> {
protected:
    void SetUp() override
    {
        UseHeadlessGL(800, 600);
        const std::vector<uint8_t> black(8 * 8 * 3, 0);
        const std::vector<uint8_t> opaque(8 * 8, 255);
        dir_.Write("black.jpg", fixtures::EncodeJPG(8, 8, 3, black));
        dir_.Write("corner.jpga.jpg", fixtures::EncodeJPG(8, 8, 1, opaque));
        // White background: corner pixels read 0 only if the effect darkened them, and outside
        // pixels must still read 255.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    fixtures::TTempDir dir_;
};

TEST_P(VignetteCorners, SizeFollowsInputZero)
{
    const CornerCase& c = GetParam();
    const TWorkingDir here(dir_.File(""));
    TCorners effect;
    TInputArray inputs{};
    inputs[0] = c.input0;
    effect.Render(inputs);
    // With size 80 the inside points are (77, 77), (723, 77), (77, 523), (723, 523) and the
    // outside points are (83, 83), (717, 83), (83, 517), (717, 517).
    const int s = c.size;
    // Just inside and just outside each corner square.
    const int inside[4][2] = {{s - 3, s - 3}, {800 - s + 3, s - 3}, {s - 3, 600 - s + 3}, {800 - s + 3, 600 - s + 3}};
    const int outside[4][2] = {{s + 3, s + 3}, {800 - s - 3, s + 3}, {s + 3, 600 - s - 3}, {800 - s - 3, 600 - s - 3}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ReadPixel(inside[k][0], inside[k][1])[0], 0) << "corner " << k;
        EXPECT_EQ(ReadPixel(outside[k][0], outside[k][1])[0], 255) << "corner " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, VignetteCorners,
                         testing::Values(CornerCase{"InputZero", 0.0f, 80}, CornerCase{"InputOne", 1.0f, 130}),
                         [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

TEST(FilmGrain, AddsTheNoiseTextureOverThePicture)
{
    UseHeadlessGL(800, 600);
    ClearTextureRegistryForTests();
    RegisterFlatTexture("noise.jpg", {40, 40, 40});
    glClearColor(0.5f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    TNoise effect;
    effect.Render({});
    const auto inside = ReadPixel(400, 300);
    // A clear red of 0.5 reads 128, so 168 means the grain's 40 was added on top; green 0 plus 40
    // gives 40.
    EXPECT_NEAR(inside[0], 128 + 40, 1);
    EXPECT_EQ(inside[1], 40);
}

// The grain is picked by the demo time: the same time shows the same grain
// at any frame rate, and the shared generator that the other effects draw
// from is left where it was.
TEST(FilmGrain, OffsetFollowsTheDemoTimeAloneAndLeavesTheSharedGeneratorAlone)
{
    UseHeadlessGL(800, 600);
    ClearTextureRegistryForTests();
    RegisterFlatTexture("noise.jpg", {40, 40, 40});
    TNoise effect;
    ResetRandom();
    DemoTime = 61.0f;
    for (int frame = 0; frame < 3; ++frame) {
        effect.Render({});
    }
    TRandomSequence fresh;
    // Matching a fresh sequence's first value shows that the three renders drew nothing from the
    // generator reset above.
    EXPECT_EQ(Random(), fresh.Next());

    // 61.0 * 60 = 3660 and 61.01 * 60 = 3660.6 share step 3660 of a 1/60 s clock; 61.02 * 60 =
    // 3661.2 is step 3661.
    const TTexCoord at = TNoise::GrainOffset(61.0f);
    EXPECT_EQ(TNoise::GrainOffset(61.01f).u, at.u);  // the same sixtieth of a second
    EXPECT_NE(TNoise::GrainOffset(61.02f).u, at.u);  // the next one
    for (const float seconds : {0.0f, 0.5f, 61.0f, 269.0f}) {
        const TTexCoord offset = TNoise::GrainOffset(seconds);
        EXPECT_GE(offset.u, 0.0f);
        EXPECT_LT(offset.u, 1.0f);
        EXPECT_GE(offset.v, 0.0f);
        EXPECT_LT(offset.v, 1.0f);
    }
}
}  // namespace
