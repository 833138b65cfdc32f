/*
 * Renders the synth effect in a headless 800×600 GL context, with 3DS boxes written to a temporary
 * directory as its models. The tests check that only rising edges on trigger channel 1 cut the
 * camera, that the screen texture carries the spectrum bars, that the light circles at 40 degrees
 * a second, and that Bulge moves vertices along x alone. Spectrum, BarTime and FrameTime are
 * shared values, so setup and teardown reset them around each test.
 */
#include "assets/TextureFixtures.h"
#include "assets/Writer3DS.h"
#include "audio/Music.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/TSynth.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {
// A closed box in the file's axes, centred on (cx, cy, cz).
TMesh3DS Box(const std::string& name, float cx, float cy, float cz, float half)
{
    TMesh3DS mesh;
    mesh.name = name;
    // Bit 0 of the corner index picks the x side, bit 1 the y side and bit 2 the z side; the
    // twelve triangles below name corners by these bits.
    for (int i = 0; i < 8; ++i) {
        mesh.vertices.push_back(
            {cx + ((i & 1) ? half : -half), cy + ((i & 2) ? half : -half), cz + ((i & 4) ? half : -half)});
    }
    mesh.textureVertices.assign(8, {0.5f, 0.5f});
    mesh.faces = {{0, 2, 3, 0}, {0, 3, 1, 0}, {4, 5, 7, 0}, {4, 7, 6, 0}, {0, 1, 5, 0}, {0, 5, 4, 0},
                  {2, 6, 7, 0}, {2, 7, 3, 0}, {0, 4, 6, 0}, {0, 6, 2, 0}, {1, 3, 7, 0}, {1, 7, 5, 0}};
    mesh.localMatrix = TWriter3DS::Identity();
    return mesh;
}

void WriteFile(const std::string& path, const std::vector<std::byte>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct SynthScene : testing::Test {
    void SetUp() override
    {
        UseHeadlessGL(800, 600);
        ClearTextureRegistryForTests();
        for (const char* ramp : {"shader.jpg", "shader-red.jpg", "shader-black.jpg", "shader-green.jpg",
                                 "shader-yellow.jpg", "artifact.jpg"}) {
            RegisterFlatTexture(ramp, {255, 255, 255});
        }
        TWriter3DS model;
        for (int i = 0; i < TSynth::ModelMeshCount; ++i) {
            // There is one box for each mesh the effect expects, 20 units apart from x = −140 and
            // 16 wide, so neighbouring boxes never overlap.
            model.AddMesh(Box("part" + std::to_string(i), static_cast<float>(i * 20 - 140), 0, 40, 8));
        }
        WriteFile(dir.File("synth2.3ds"), model.Build());
        WriteFile(dir.File("synthskjermer.3ds"),
                  TWriter3DS().AddMesh(Box("screen0", -60, 0, 80, 20)).AddMesh(Box("screen1", 60, 0, 80, 20)).Build());
        // The synth is made only after both model files exist, and while here is in scope.
        const TWorkingDir here(dir.File(""));
        synth = std::make_unique<TSynth>();
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
        BarTime = 1.0f;
        FrameTime = 0.0f;
    }
    void TearDown() override { std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f); }

    // One frame with channel 1 on or off, its edges kept as the frame loop keeps them.
    bool FrameJumps(bool channel1)
    {
        TTriggerChannel& trigger = synth->Triggers[1];
        // Only an off-to-on change counts an edge and stamps it with the bar time; a held channel
        // keeps its old count.
        if (channel1 && !trigger.on) {
            ++trigger.edges;
            trigger.lastEdgeSeconds = BarTime;
        }
        trigger.on = channel1;
        const Vec3 before = synth->Camera().Eye();
        synth->Render({});
        const Vec3 after = synth->Camera().Eye();
        // BarTime stays fixed between frames, so any moved coordinate counts as a jump.
        return before.x != after.x || before.y != after.y || before.z != after.z;
    }

    fixtures::TTempDir dir;
    std::unique_ptr<TSynth> synth;
};

TEST_F(SynthScene, CameraJumpsOncePerRisingEdgeOfChannelOne)
{
    // Rising edges fall on frames 1 and 6 only; frames 2, 3 and 7 hold the channel on and must not
    // jump again.
    const bool channel[] = {false, true, true, true, false, false, true, true};
    const bool jumps[] = {false, true, false, false, false, false, true, false};
    synth->Render({});  // the eye at the entry's time before any cut
    for (size_t frame = 0; frame < std::size(channel); ++frame) {
        EXPECT_EQ(FrameJumps(channel[frame]), jumps[frame]) << "frame " << frame;
    }
}

TEST_F(SynthScene, OtherChannelsDoNotMoveTheCamera)
{
    // Channels 0 and 2 are on with one edge each, while channel 1 stays off.
    synth->Triggers[0] = {true, false, 1, 0.5f};
    synth->Triggers[2] = {true, false, 1, 0.5f};
    synth->Render({});
    EXPECT_FALSE(FrameJumps(false));
}

TEST_F(SynthScene, ScreenTextureHoldsTheBarGraphSqueezedIntoItsCorner)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Spectrum[0] = 0.05f;
    synth->Render({});
    std::vector<uint8_t> texels(256 * 256 * 3);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(synth->ScreenTexture()));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // Reads the red byte of texel (x, y) from the tightly packed RGB rows.
    const auto texel = [&](int x, int y) { return texels[static_cast<size_t>(y * 256 + x) * 3]; };
    // Column 0, row 0 spans window units 88..152 x 164..228, scaled by
    // 256/800 across and 256/600 up: texels 28..48 x 70..97.
    EXPECT_EQ(texel(30, 75), 255);
    // Row 65 lies below the bar's lowest texel row 70, and (200, 200) is far from the corner, so
    // both stay black.
    EXPECT_EQ(texel(30, 65), 0);
    EXPECT_EQ(texel(200, 200), 0);
}

TEST_F(SynthScene, LightCirclesAboutTheVerticalAxis)
{
    // 40 degrees a second of the time the effect has been on screen, earlier
    // entries included.
    synth->SecondsShownBefore = 1.25f;
    // 1.25 earlier seconds plus 1 second of this entry make 2.25 s, or 90 degrees at 40 a second;
    // the radius is that of (100, 100), √20000 ≈ 141.4.
    BarTime = 1.0f;
    synth->Render({});
    const Vec3 light = synth->LightPosition();
    EXPECT_FLOAT_EQ(light.y, 100.0f);
    EXPECT_NEAR(light.x * light.x + light.z * light.z, 20000.0f, 0.1f);
    // A quarter turn from (100, 100): 45 degrees the other side of the z axis.
    EXPECT_NEAR(std::atan2(light.x, light.z), -std::numbers::pi_v<float> / 4.0f, 1e-4f);
}

TEST(SynthBulge, OnlyXFollowsTheNormalAndTheBand)
{
    TMeshDataN mesh;
    TMeshData reference;
    for (const Vec3& p : {Vec3{1, 2, 3}, Vec3{-1, 5, 0}}) {
        (void)mesh.AddVertex({9, 9, 9}, {});
        (void)reference.AddVertex(p, {});
    }
    // Normal 0 has y and z of 1, which must not move the vertex off its reference y and z.
    mesh.normals = {{0.5f, 1, 1}, {-1, 0, 0}};
    TSynth::Bulge(mesh, reference, 0.25f);  // 0.25 * 20 = 5 units along the normal's x
    EXPECT_FLOAT_EQ(mesh.vertices[0].x, 3.5f);
    EXPECT_EQ(mesh.vertices[0].y, 2.0f);
    EXPECT_EQ(mesh.vertices[0].z, 3.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].x, -6.0f);
    // A zero band puts x back on the reference, so offsets do not build up from one call to the
    // next.
    TSynth::Bulge(mesh, reference, 0.0f);
    EXPECT_EQ(mesh.vertices[1].x, -1.0f);
}
}  // namespace
