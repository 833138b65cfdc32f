// The drawing shortcuts keep the picture: scenes of the production, with its
// own models and pictures, drawn with a shortcut and without it give the same
// pixels.
#include "audio/Music.h"
#include "demo/SharedValues.h"
#include "effects/CelshadeEffects.h"
#include "effects/TArmSlime.h"
#include "effects/TDotPixel.h"
#include "effects/TVessmar.h"
#include "gl/Billboards.h"
#include "gl/DrawShortcuts.h"
#include "gl/EGL2Materials.h"
#include "gl/SceneState.h"
#include "platform/Window.h"
#include "production/GeneratedData.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// Small, so that many moments can be compared; the overlays keep their
// 800 x 600 layout and fall partly outside.
constexpr int kWidth = 200;
constexpr int kHeight = 150;

std::vector<uint8_t> ReadFrame()
{
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// How many channel values differ between two frames, and by how much at most.
struct TDifference {
    size_t values = 0;
    int largest = 0;
    double psnr = 99.0;  // dB over all values; 99 for the same frame
};

// Single specks at most: one pixel in 2,000.
constexpr size_t kSpeckValues = static_cast<size_t>(kWidth) * kHeight * 3 / 2000;

TDifference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    TDifference d;
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int delta = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        d.values += delta != 0;
        d.largest = std::max(d.largest, delta);
        squares += static_cast<double>(delta) * delta;
    }
    if (squares > 0.0) {
        d.psnr = 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
    }
    return d;
}

class ShortcutPicture : public testing::Test {
protected:
    void SetUp() override
    {
        UseCleanHeadlessGL(kWidth, kHeight);
        ClearTextureRegistryForTests();
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(GeneratedDir());
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
    }
    void TearDown() override
    {
        DrawShortcuts() = {};
        std::filesystem::current_path(previousDir_);
    }

    // The frame an effect draws at a bar time, from a cleared screen.
    static std::vector<uint8_t> FrameAt(TSEffect& effect, float barTime, const TInputArray& inputs = {})
    {
        BarTime = barTime;
        DemoTime = barTime;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        effect.Render(inputs);
        return ReadFrame();
    }

    // The frame drawn with one shortcut off, then with it on.
    static std::pair<std::vector<uint8_t>, std::vector<uint8_t>> WithoutAndWith(bool TDrawShortcuts::*shortcut,
                                                                                TSEffect& effect, float barTime,
                                                                                const TInputArray& inputs = {})
    {
        DrawShortcuts().*shortcut = false;
        std::vector<uint8_t> without = FrameAt(effect, barTime, inputs);
        DrawShortcuts().*shortcut = true;
        return {std::move(without), FrameAt(effect, barTime, inputs)};
    }

    // The arm slime's camera at a new place each second and a half.
    static void CutArmCamera(TArmSlime& effect, float barTime)
    {
        effect.Triggers[0] = {true, false, static_cast<int32_t>(barTime / 1.5f) + 1, barTime};
    }

    // The arm slime without and with a shortcut, every `step` seconds of its
    // first twelve, each moment from a new camera place.
    static std::vector<std::pair<float, TDifference>> ArmSlimeDifferences(bool TDrawShortcuts::*shortcut, float step)
    {
        TArmSlime effect;
        std::vector<std::pair<float, TDifference>> moments;
        for (float t = 0.0f; t < 12.0f; t += step) {
            CutArmCamera(effect, t);
            const auto [without, with] = WithoutAndWith(shortcut, effect, t);
            moments.emplace_back(t, Compare(without, with));
        }
        return moments;
    }

private:
    std::filesystem::path previousDir_;
};

TEST_F(ShortcutPicture, CylinderFieldIsTheSameWithHiddenFacesCulled)
{
    TCylinderPlasma effect;
    // Loud and lifted: the upper field rises round the camera, which then
    // passes through cylinders now and then.
    Spectrum[0] = 1.0f;
    Spectrum[4] = 0.3f;
    for (float t = 0.0f; t < 8.0f; t += 0.2f) {
        DrawShortcuts().cullHiddenFaces = false;
        const std::vector<uint8_t> plain = FrameAt(effect, t, {1.0f});
        DrawShortcuts().cullHiddenFaces = true;
        const std::vector<uint8_t> culled = FrameAt(effect, t, {1.0f});
        const TDifference d = Compare(plain, culled);
        // Where a cylinder's front and back meet at its outline, the plain
        // way lets an unlit back face win the depth tie in a few lone pixels;
        // culling leaves those specks out and changes nothing else.
        EXPECT_LE(d.values, kSpeckValues) << "t " << t << ", largest difference " << d.largest;
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "later entries find culling off, as before";
    }
}

// The greetings' rings drawn from the copy made at each grid resolution
// give the pixels the rings drawn cell by cell give, whichever resolution
// came first.
TEST_F(ShortcutPicture, GreetingsRingsAreTheSameFromTheirCopy)
{
    TDotPixel effect;
    // Fog as earlier entries leave it: off, far (it cannot reach the 2D
    // cells), or starting behind the eye, where it tints them.
    const auto fog = [](int kind) {
        (kind == 0 ? glDisable : glEnable)(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, kind == 2 ? -50.0f : 900.0f);
        glFogf(GL_FOG_END, 1600.0f);
        const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        glFogfv(GL_FOG_COLOR, grey);
    };
    for (const int kind : {0, 1, 2}) {
        for (const float t : {10.0f, 25.0f, 25.6f, 26.0f, 24.0f, 28.0f, 10.5f}) {
            fog(kind);
            DrawShortcuts().copiedPatterns = false;
            const std::vector<uint8_t> cells = FrameAt(effect, t);
            fog(kind);
            DrawShortcuts().copiedPatterns = true;
            const TDifference d = Compare(cells, FrameAt(effect, t));
            EXPECT_LE(d.largest, 1) << "fog " << kind << ", t " << t;
            EXPECT_LE(d.values, kSpeckValues) << "fog " << kind << ", t " << t;
        }
    }
    glDisable(GL_FOG);
}

// The arm slime sets its own culling (its look: the mirrored fan shows the
// inside of its arms), so its picture is the same whatever an earlier entry
// left: a run started anywhere shows what a run from the start shows.
TEST_F(ShortcutPicture, ArmSlimeLooksTheSameWhateverCullingItFinds)
{
    TArmSlime effect;
    const auto leave = [](bool culling, GLenum face, GLenum front) {
        (culling ? glEnable : glDisable)(GL_CULL_FACE);
        glCullFace(face);
        glFrontFace(front);
    };
    for (float t = 0.0f; t < 6.0f; t += 1.5f) {
        CutArmCamera(effect, t);
        leave(true, GL_BACK, GL_CCW);  // as the credits room leaves it
        const std::vector<uint8_t> afterTheRoom = FrameAt(effect, t);
        for (const auto& [culling, face, front] :
             {std::tuple{false, GL_BACK, GL_CCW}, std::tuple{true, GL_FRONT, GL_CW}}) {
            leave(culling, face, front);
            EXPECT_EQ(Compare(afterTheRoom, FrameAt(effect, t)).values, 0u) << "t " << t;
        }
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    }
}

// The arms drawn nearest first hide one another as in the fans' order: only
// exact depth ties, where two arms cross, may show the other arm.
TEST_F(ShortcutPicture, ArmSlimeIsTheSameWithNearestArmsFirst)
{
    for (const auto& [t, d] : ArmSlimeDifferences(&TDrawShortcuts::nearestFirst, 0.75f)) {
        EXPECT_LE(d.values, kSpeckValues) << "t " << t << ", largest difference " << d.largest;
    }
}

// The cel-shaded meshes' ramps sampled as lines give the credits room's
// pixels, with the production's ramps and meshes.
TEST_F(ShortcutPicture, CreditsRoomIsTheSameWithRampsAsLines)
{
    TVessmar effect;
    for (const float t : {1.0f, 6.0f, 9.5f, 14.0f, 19.0f}) {
        const auto [plain, lines] = WithoutAndWith(&TDrawShortcuts::oneDimensionalRamps, effect, t, {0.0f});
        EXPECT_EQ(Compare(plain, lines).values, 0u) << "t " << t;
    }
}

// The arm slime's sphere-mapped ramp as a line: t moves too there, and where
// it would have chosen a coarser level than s the band edges come out a
// little sharper; a few pixels in a hundred, by little.
TEST_F(ShortcutPicture, ArmSlimeWithItsRampAsALineDiffersByLittle)
{
    for (const auto& [t, d] : ArmSlimeDifferences(&TDrawShortcuts::oneDimensionalRamps, 1.5f)) {
        EXPECT_GE(d.psnr, 40.0) << "t " << t << ", " << d.values << " values differ, by " << d.largest << " at most";
    }
}

// The production's sprite pictures drawn as additive billboards, from large
// (magnified) to a few pixels (minified, through the mipmaps), trimmed to
// their lit part with the large ones sampled from the base level alone, and
// the plain way. Where the state would let black add something (here a grey
// fog), the whole quad is drawn anyway.
struct TSpriteCase {
    const char* name;
    const char* picture;
    bool greyFog;
};

class SpriteTrimming : public ShortcutPicture, public testing::WithParamInterface<TSpriteCase> {
protected:
    static std::vector<uint8_t> Sprites(int32_t texture, bool greyFog)
    {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SetFieldOfView(60.0f);
        glLoadIdentity();
        LookAt({0.0f, 0.0f, 100.0f}, {}, {0.3f, 1.0f, 0.0f});
        UseTexture(texture);
        BlendAdditive();
        glDepthMask(GL_FALSE);
        glDisable(GL_LIGHTING);
        if (greyFog) {
            const GLfloat grey[4] = {0.3f, 0.3f, 0.3f, 1.0f};
            glFogfv(GL_FOG_COLOR, grey);
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, 0.0f);
            glFogf(GL_FOG_END, 400.0f);
            glEnable(GL_FOG);
        }
        // Two and a half times, one and a quarter times and a tenth of the
        // picture's size on the screen; then a batch of both kinds.
        const Vec3 sprites[] = {{-8.0f, 2.0f, 70.0f}, {5.0f, -3.0f, 85.0f}, {0.0f, 8.0f, 0.0f}};
        const float sizes[] = {30.0f, 9.0f, 8.0f};
        for (size_t i = 0; i < 3; ++i) {
            DrawBillboard(sprites[i], sizes[i], &SpriteOutlineOf(texture));
        }
        BeginBillboards(20.0f, &SpriteOutlineOf(texture));
        for (int i = 0; i < 12; ++i) {
            const float fi = static_cast<float>(i);
            BillboardAt({-30.0f + 5.0f * fi, -10.0f + 1.5f * fi, i % 2 == 0 ? 70.0f : -200.0f});
        }
        EndBillboards();
        glDisable(GL_FOG);
        glDepthMask(GL_TRUE);
        return ReadFrame();
    }
};

TEST_P(SpriteTrimming, KeepsThePicture)
{
    const int32_t texture = LoadTexture(GetParam().picture);
    DrawShortcuts() = {true, false, false, true};
    const std::vector<uint8_t> whole = Sprites(texture, GetParam().greyFog);
    DrawShortcuts() = {};
    const std::vector<uint8_t> trimmed = Sprites(texture, GetParam().greyFog);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR) << "the texture keeps its own filter";
    const TDifference d = Compare(whole, trimmed);
    // The same texture coordinates reached through other vertices may round
    // a filtered texel the other way: one step at most, in few places.
    EXPECT_LE(d.largest, 1);
    EXPECT_LE(d.values, kSpeckValues);
    EXPECT_LT(SpriteOutlineOf(texture).AreaFraction(), 0.85f) << "the trimming saves something";
}

INSTANTIATE_TEST_SUITE_P(Pictures, SpriteTrimming,
                         testing::Values(TSpriteCase{"Flare", "flare.jpg", false},
                                         TSpriteCase{"BlueFlare", "blueflare.jpg", false},
                                         TSpriteCase{"Star", "star.jpg", false},
                                         TSpriteCase{"FlareInGreyFog", "flare.jpg", true}),
                         [](const testing::TestParamInfo<TSpriteCase>& info) { return info.param.name; });
}  // namespace
