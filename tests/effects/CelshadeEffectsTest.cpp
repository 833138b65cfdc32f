/*
 * Exercises three effects, a cel-shaded sphere, a field of cylinders and a rubber torus, by
 * drawing them headless at 800 x 600 and reading back the frame. CelScenes builds each scene in a
 * temporary working directory: it writes the .3ds models and JPGs the effects open by bare name,
 * registers four-band ramps and flat colours in the texture registry, silences the clocks and the
 * spectrum, and clears to white. The pixel tests classify colours in the read-back frame. The
 * rubber tests compare the positions of the body's masses across frame rates and start times.
 * SceneTextureFilters swaps the registered textures for real JPGs to check the filter each load
 * used.
 */
#include "effects/CelshadeEffects.h"
#include "effects/TRubberEffect.h"

#include "EffectFixtures.h"
#include "assets/TextureFixtures.h"
#include "audio/Music.h"
#include "demo/EffectCatalogue.h"
#include "demo/SharedValues.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "gl/Lights.h"
#include "support/HeadlessGL.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using TRGB = std::array<uint8_t, 3>;

// Four bands of blue, darkest on the left, as a cel-shading ramp reads them.
constexpr std::array<TRGB, 4> kBands{{{20, 20, 60}, {40, 40, 120}, {70, 70, 180}, {110, 110, 250}}};

// Packs the texels into tight RGB bytes and uploads them as one row, texels.size() wide and 1
// high, so a texture coordinate along x picks a band directly.
int32_t MakeTexture(const std::vector<TRGB>& texels)
{
    std::vector<uint8_t> bytes;
    for (const TRGB& t : texels) {
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    return static_cast<int32_t>(CreateTexture(static_cast<uint16_t>(texels.size()), 1, GL_RGB, bytes.data()));
}

// Sixteen texels per band give a 64 x 1 ramp. TextureFilter is set to 0 only for this upload, then
// put back to 2, the value the filter test expects the effects to leave behind.
void RegisterRamp(const std::string& name)
{
    std::vector<TRGB> texels;
    for (const TRGB& band : kBands) {
        texels.insert(texels.end(), 16, band);
    }
    TextureFilter = 0;
    RegisterTexture(name, MakeTexture(texels));
    TextureFilter = 2;
}

// A 4 x 1 texture of one colour, enough for effects that only sample or add it.
void RegisterPlain(const std::string& name, TRGB colour)
{
    RegisterTexture(name, MakeTexture(std::vector<TRGB>(4, colour)));
}

// An 8 x 8 single-channel JPG, all texels the same grey.
void WriteJPG(const std::string& path, uint8_t grey)
{
    const fixtures::TBytes bytes = fixtures::EncodeJPG(8, 8, 1, std::vector<uint8_t>(64, grey));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The scenes' models and pictures in a fresh working directory, as the
// production keeps them next to its script; the ramps and plain pictures go
// straight into the registry.
class CelScenes : public testing::Test {
protected:
    // GL comes up before the registry is cleared. The current directory is saved before the switch
    // so TearDown can go back, since every later file is written relative to the temporary
    // directory.
    void SetUp() override
    {
        UseHeadlessGL(800, 600);
        ClearTextureRegistryForTests();
        previousDir_ = std::filesystem::current_path();
        const std::string dir = MakeTempDir("celscenes");
        std::filesystem::current_path(dir);
        WriteModel3DS("sphere.3ds", SphereMesh3DS(60, 24, 16));
        WriteModel3DS("cyl2.3ds", CylinderMesh3DS(20, 50, 16));
        WriteModel3DS("torus.3ds", TorusMesh3DS(8, 3, 16, 8));
        WriteModel3DS("firkanta.3ds", CylinderMesh3DS(3, 2, 8));
        WriteJPG("load.jpgg.jpg", 255);
        WriteJPG("load.jpga.jpg", 0);  // fully transparent: the picture hides nothing
        RegisterRamp("shader.jpg");
        RegisterRamp("shader-blackbb.jpg");
        for (const char* name : {"flare.jpg", "slam.jpg", "slamslam.jpg"}) {
            RegisterPlain(name, {0, 0, 0});  // additive black: leaves the scene as it is
        }
        RegisterPlain("gloors.jpg", {200, 200, 200});
        // With a zero spectrum and zero clocks, nothing in a scene moves with the music unless a
        // test sets a time itself.
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
        BarTime = 0.0f;
        FrameTime = 0.0f;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        // The white clear is what the outline scan walks across before it meets black.
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override { std::filesystem::current_path(previousDir_); }

    // Reads the back buffer, where Render drew, with a pack alignment of 1 so the rows fill the
    // vector with no padding: 800 * 600 * 3 = 1,440,000 bytes.
    static std::vector<uint8_t> ReadFrame()
    {
        std::vector<uint8_t> rgb(800 * 600 * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    static TRGB At(const std::vector<uint8_t>& frame, int x, int y)
    {
        // Row-major from GL's lower-left origin, so y = 0 is the bottom row. The centre (400, 300)
        // sits at byte (300 * 800 + 400) * 3 = 721,200.
        const size_t i = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }
    std::filesystem::path previousDir_;
};

// The sphere (radius 60 from 374 units, 45 degrees) is about 117 pixels
// round the centre of the screen: only the ramp's bands inside, and a black
// outline at least 2 pixels thick coming in from the white background.
void ExpectBandedSphereInOutline(const std::vector<uint8_t>& frame, TRGB (*at)(const std::vector<uint8_t>&, int, int))
{
    // Gathers the distinct colours within 90 pixels of the centre, scanning only the 181 x 181 box
    // that holds that disc.
    std::set<TRGB> inside;
    for (int y = 210; y <= 390; ++y) {
        for (int x = 310; x <= 490; ++x) {
            if ((x - 400) * (x - 400) + (y - 300) * (y - 300) < 90 * 90) {
                inside.insert(at(frame, x, y));
            }
        }
    }
    // At least three distinct colours, each one a band of kBands, so the shading is stepped rather
    // than flat or blended.
    EXPECT_GE(inside.size(), 3u);
    for (const TRGB& colour : inside) {
        EXPECT_NE(std::find(kBands.begin(), kBands.end(), colour), kBands.end())
            << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]) << " is no band of the ramp";
    }
    // Walks row 300 rightwards from x = 200 past the white background, then counts the black
    // pixels that follow. The first non-white pixel must lie left of x = 300.
    int x = 200;
    while (at(frame, x, 300) == TRGB{255, 255, 255}) {
        ++x;
    }
    int black = 0;
    while (at(frame, x + black, 300) == TRGB{0, 0, 0}) {
        ++black;
    }
    EXPECT_GE(black, 2) << "outline at x = " << x;
    EXPECT_LT(x, 300);
}

// A default-built effect with an empty input array draws the whole scene.
TEST_F(CelScenes, SphereShowsHardBandsInsideABlackOutline)
{
    TCelshadeObject effect;
    effect.Render({});
    ExpectBandedSphereInOutline(ReadFrame(), &At);
}

// GL state an earlier entry of the frame may leave behind.
struct LeftBehindCase {
    // Used as the suffix of the test's name.
    const char* name;
    void (*leave)();
};

class SphereAfterOtherEntries : public CelScenes, public testing::WithParamInterface<LeftBehindCase> {};

TEST_P(SphereAfterOtherEntries, KeepsItsBandsAndOutline)
{
    TCelshadeObject effect;
    // The state is left after construction and before Render, so Render itself must set what it
    // depends on.
    GetParam().leave();
    effect.Render({});
    ExpectBandedSphereInOutline(ReadFrame(), &At);
}

INSTANTIATE_TEST_SUITE_P(States, SphereAfterOtherEntries,
                         testing::Values(
                             // The intro's black fog, ending short of the sphere's distance.
                             LeftBehindCase{"BlackFogEndingNearTheEye",
                                            [] {
                                                SetupFog({0.0f, 0.0f, 0.0f, 0.0f}, 0, 1.0f, 0.0f, 241.0f);
                                            }},
                             // An inverting flash drawn through DrawQuad.
                             LeftBehindCase{"DepthTestOff", [] { glDisable(GL_DEPTH_TEST); }}),
                         [](const testing::TestParamInfo<LeftBehindCase>& info) {
                             // Names each instance after its case, e.g.
                             // States/SphereAfterOtherEntries.KeepsItsBandsAndOutline/DepthTestOff.
                             return std::string(info.param.name);
                         });

// Because GL rows start at the bottom, index 0 of lit and tinted counts the lower half of the
// screen and index 1 the upper half. A pixel is lit when any channel exceeds 60, and tinted when
// its red exceeds its blue by more than 12.
TEST_F(CelScenes, CylinderFieldFillsTheLowerHalfAtSilenceWithItsMirrorAbove)
{
    TCylinderPlasma effect;
    BarTime = 2.95f;  // the wobbling up vector is nearly upright here
    effect.Render({});
    const std::vector<uint8_t> frame = ReadFrame();
    std::array<int, 2> lit{};
    std::array<int, 2> tinted{};  // the mirrored field's warm material
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const TRGB p = At(frame, x, y);
            if (std::max({p[0], p[1], p[2]}) > 60) {
                ++lit[y / 300];
                // The comparison adds 1 or 0.
                tinted[y / 300] += p[0] - p[2] > 12;
            }
        }
    }
    // Each half holds 240,000 pixels. The lower half needs over 96,000 lit pixels and no tinted
    // ones; the upper half needs over 60,000 tinted ones.
    constexpr int kHalf = 800 * 300;
    EXPECT_GT(lit[0], kHalf * 2 / 5);
    EXPECT_EQ(tinted[0], 0);
    EXPECT_GT(tinted[1], kHalf / 4);
}

// SetInputs leaves Inputs at zero, so the input value 0.7 never reaches the effect.
TEST_F(CelScenes, CylinderPlasmaHoldsNoInputs)
{
    TCylinderPlasma effect;
    TInputArray inputs{};
    inputs[0] = 0.7f;
    effect.SetInputs(inputs);
    EXPECT_EQ(effect.Inputs[0], 0.0f);
}

// The body at the end of frames at the given rate up to `seconds` into the bar.
std::vector<TMass> RubberBodyAfter(float seconds, int framesPerSecond)
{
    // BarTime is reset before the effect is built, so its clock starts at 0 as RenderBarFrames
    // assumes. The masses are returned by value, after the effect is gone.
    BarTime = 0.0f;
    TRubberEffect effect;
    RenderBarFrames(effect, seconds, framesPerSecond);
    return effect.Body().masses;
}

// A capture at 30 frames a second shows the body the live run shows at 120.
TEST_F(CelScenes, RubberBodyHasTheSameShapeAtTheSameTimeAtAnyFrameRate)
{
    // 45 frames against 180 frames, both ending at 1.5 s, must agree to 1e-4 on every coordinate.
    // sagged records the largest |y| so a body that never moved cannot pass.
    const std::vector<TMass> slow = RubberBodyAfter(1.5f, 30);
    const std::vector<TMass> fast = RubberBodyAfter(1.5f, 120);
    ASSERT_EQ(slow.size(), fast.size());
    float sagged = 0.0f;
    for (size_t i = 0; i < slow.size(); ++i) {
        EXPECT_NEAR(slow[i].position.x, fast[i].position.x, 1e-4f) << "mass " << i;
        EXPECT_NEAR(slow[i].position.y, fast[i].position.y, 1e-4f) << "mass " << i;
        EXPECT_NEAR(slow[i].position.z, fast[i].position.z, 1e-4f) << "mass " << i;
        sagged = std::max(sagged, std::abs(slow[i].position.y));
    }
    EXPECT_GT(sagged, 1.0f);  // it did move
}

// A run that starts in the middle of the bar catches up from its start.
TEST_F(CelScenes, RubberBodyStartedMidBarMatchesOnePlayedFromTheStart)
{
    // Thirty frames up to 1.0 s must match a single Render of a fresh effect whose first frame
    // comes at BarTime 1.0. The loop indexes by the size of played.
    const std::vector<TMass> played = RubberBodyAfter(1.0f, 30);
    TRubberEffect effect;
    BarTime = 1.0f;
    effect.Render({});
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_NEAR(effect.Body().masses[i].position.y, played[i].position.y, 1e-4f) << "mass " << i;
    }
}

// Five further frames at the same BarTime must leave every y bit-for-bit equal, hence EXPECT_EQ
// rather than EXPECT_NEAR.
TEST_F(CelScenes, RubberWithAPausedClockHoldsStill)
{
    TRubberEffect effect;
    BarTime = 0.5f;
    effect.Render({});
    const std::vector<TMass> paused = effect.Body().masses;
    for (int frame = 0; frame < 5; ++frame) {
        effect.Render({});
    }
    for (size_t i = 0; i < paused.size(); ++i) {
        EXPECT_EQ(effect.Body().masses[i].position.y, paused[i].position.y) << "mass " << i;
    }
}

// The pin chases its wandering goal at 80 units a second across and 70 up
// and down, in steps of a 120th of a second whatever the frame rate.
TEST_F(CelScenes, RubberDragsItsPinAtItsSpeed)
{
    // Thirty frames of 1/120 s each. Between frames, mass 0 must move between 70/120 ≈ 0.583 and
    // 80/120 ≈ 0.667 units, within a slack of 1e-4.
    constexpr float kStep = 1.0f / 120.0f;
    TRubberEffect effect;
    for (int frame = 1; frame <= 30; ++frame) {
        const Vec3 before = effect.Body().masses[0].position;
        BarTime = static_cast<float>(frame) * kStep;
        effect.Render({});
        const float moved = Distance(effect.Body().masses[0].position, before);
        ASSERT_GE(moved, 70.0f * kStep - 1e-4f) << "frame " << frame;
        ASSERT_LE(moved, 80.0f * kStep + 1e-4f) << "frame " << frame;
    }
}

TEST_F(CelScenes, RubberTorusShowsInTheRampsBlueOverTheFloor)
{
    // The model file is rewritten before the effect is built.
    WriteModel3DS("firkanta.3ds", CylinderMesh3DS(0.01f, 0.01f, 8));  // scenery too small to hide the torus
    TRubberEffect effect;
    FrameTime = 1.0f / 30.0f;
    // Three frames at BarTime 0, 1/30 and 2/30, each drawn on a fresh clear, so only the last one
    // is read back.
    for (int frame = 0; frame < 3; ++frame) {
        BarTime = static_cast<float>(frame) * FrameTime;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        effect.Render({});
    }
    const std::vector<uint8_t> frame = ReadFrame();
    int blue = 0;   // the torus, shaded with the blue ramp through a little fog
    int grey = 0;   // the floor's grey picture
    int black = 0;  // outlines
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const TRGB p = At(frame, x, y);
            // Blue means the blue channel leads both others by more than 40. Grey means red equals
            // blue at a level strictly between 100 and 250. Black means every channel is below 20.
            blue += p[2] > p[0] + 40 && p[2] > p[1] + 40;
            grey += p[0] == p[2] && p[0] > 100 && p[0] < 250;
            black += std::max({p[0], p[1], p[2]}) < 20;
        }
    }
    // Thresholds: over 10,000 blue pixels, over 48,000 grey pixels (a tenth of 480,000) and over
    // 200 black ones.
    EXPECT_GT(blue, 10000);
    EXPECT_GT(grey, 800 * 600 / 10);
    EXPECT_GT(black, 200);
}

TEST_F(CelScenes, RubberLooksTheSameWhenAnEarlierEntryLeftTheDepthTestOff)
{
    WriteModel3DS("firkanta.3ds", CylinderMesh3DS(0.01f, 0.01f, 8));
    FrameTime = 1.0f / 30.0f;
    // Each call builds a fresh effect and clears, so the only difference between the two pictures
    // is the depth test being off. BarTime stays at SetUp's 0.
    const auto picture = [](bool depthTest) {
        TRubberEffect effect;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!depthTest) {
            glDisable(GL_DEPTH_TEST);
        }
        effect.Render({});
        return ReadFrame();
    };
    const std::vector<uint8_t> expected = picture(true);
    const std::vector<uint8_t> actual = picture(false);
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); i += 3) {
        // Counts whole pixels that differ. The two pictures must be identical.
        differing += expected[i] != actual[i] || expected[i + 1] != actual[i + 1] || expected[i + 2] != actual[i + 2];
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(CelScenes, CatalogueNamesBuildTheScenes)
{
    // Captures any message boxes raised while the effects are built. The type check uses
    // dynamic_cast on the created effect.
    TMessageCapture boxes;
    const TEffectTable none;
    const TSDemoCommand line{"LOAD", "x", "0"};
    EXPECT_NE(dynamic_cast<TCelshadeObject*>(CreateCatalogueEffect("quorvane::celshadeobj", line, none).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TCylinderPlasma*>(CreateCatalogueEffect("quorvane::cylinders", line, none).get()), nullptr);
    EXPECT_NE(dynamic_cast<TRubberEffect*>(CreateCatalogueEffect("quorvane::rubber", line, none).get()), nullptr);
}

// Which filter each file was uploaded with, when the files are real JPGs.
class SceneTextureFilters : public CelScenes {
protected:
    // The base SetUp's registered textures are cleared again and real JPGs written under the same
    // names, so each effect must load them from disk with its own filter.
    void SetUp() override
    {
        CelScenes::SetUp();
        ClearTextureRegistryForTests();
        for (const char* name :
             {"shader.jpg", "shader-blackbb.jpg", "flare.jpg", "gloors.jpg", "slam.jpg", "slamslam.jpg"}) {
            WriteJPG(name, 128);
        }
    }
    // Binds the texture registered under name and reads its minification filter. The texture stays
    // bound afterwards.
    static GLint MinFilterOf(const std::string& name)
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(FindTexture(name)));
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    }
};

TEST_F(SceneTextureFilters, RampsAreNearestAndPicturesTrilinear)
{
    // Building the rubber effect loads its ramps with GL_NEAREST and its pictures trilinear. The
    // sphere built next loads flare.jpg trilinear too. After both, TextureFilter is back at 2.
    const TRubberEffect rubber;
    EXPECT_EQ(MinFilterOf("shader.jpg"), GL_NEAREST);
    EXPECT_EQ(MinFilterOf("shader-blackbb.jpg"), GL_NEAREST);
    EXPECT_EQ(MinFilterOf("gloors.jpg"), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(MinFilterOf("slamslam.jpg"), GL_LINEAR_MIPMAP_LINEAR);
    const TCelshadeObject sphere;
    EXPECT_EQ(MinFilterOf("flare.jpg"), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TextureFilter, 2);
}

TEST_F(SceneTextureFilters, CylindersLoadTheRampWithTheCurrentFilterAndTheSphereSharesIt)
{
    // The cylinders load shader.jpg while TextureFilter is 1, which gives GL_LINEAR. The sphere,
    // built after the filter is set back to 2, finds shader.jpg already registered and reuses it,
    // so the filter stays GL_LINEAR.
    TextureFilter = 1;
    const TCylinderPlasma cylinders;
    TextureFilter = 2;
    const TCelshadeObject sphere;
    EXPECT_EQ(MinFilterOf("shader.jpg"), GL_LINEAR);
}

}  // namespace
