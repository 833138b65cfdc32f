/*
 * Tests T3DObject, TParticles and TLineDistortion by drawing into an 800 by 600 headless context
 * through a 4:3 perspective frustum and reading pixels back. Helpers write a cube model with
 * TWriter3DS and register single-colour 4 by 4 textures under a name, which the effects look up
 * when Load runs. Each test sets fields, calls Load, then Render with the fixture's inputs. The
 * particle tests reset the random source before Load so every run spawns the same particles.
 */
#include "assets/Writer3DS.h"
#include "core/Random.h"
#include "demo/SharedValues.h"
#include "effects/GenericEffects.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "support/HeadlessGL.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {
// A cube of side 40 about the origin, every face mapped 0..1.
std::string WriteCube(const std::string& dir)
{
    TMesh3DS cube;
    cube.name = "cube";
    cube.localMatrix = TWriter3DS::Identity();
    // The bits of i choose each corner: bit 0 gives x, bit 1 y and bit 2 z, so i = 5 is (20, -20,
    // 20). The texture coordinates take bits 0 and 1.
    for (int i = 0; i < 8; ++i) {
        cube.vertices.push_back({i & 1 ? 20.0f : -20.0f, i & 2 ? 20.0f : -20.0f, i & 4 ? 20.0f : -20.0f});
        cube.textureVertices.push_back({static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1)});
    }
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // Each quad becomes two triangles that share its first corner.
    for (const auto& q : quads) {
        cube.faces.push_back({q[0], q[1], q[2], 0});
        cube.faces.push_back({q[0], q[2], q[3], 0});
    }
    const std::vector<std::byte> bytes = TWriter3DS().AddMesh(cube).Build();
    const std::string path = dir + "/cube.3ds";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

int32_t SolidTexture(const std::string& name, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), {r, g, b});
    }
    const auto id = static_cast<int32_t>(CreateTexture(4, 4, GL_RGB, pixels.data()));
    RegisterTexture(name, id);
    return id;
}

struct GenericEffects : testing::Test {
    void SetUp() override
    {
        UseHeadlessGL(800, 600);
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A near plane at 1 with half-sizes 0.5 by 0.375 gives the 4:3 shape of 800 by 600.
        glFrustum(-0.5, 0.5, -0.375, 0.375, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BarTime = 0.0f;
        FrameTime = 0.02f;
    }
    TInputArray inputs{};
};

TEST_F(GenericEffects, ObjectDrawsTexturedModelWhereTheCameraLooks)
{
    T3DObject object;
    object.A = WriteCube(MakeTempDir("object"));
    object.B = "object-red.tex";
    SolidTexture(object.B, 255, 0, 0);
    object.Load();
    object.Render(inputs);
    const auto centre = ReadPixel(400, 300);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    // Pixel (5, 5), in the corner, stays at the clear colour.
    EXPECT_EQ(ReadPixel(5, 5)[0], 0);
}

TEST_F(GenericEffects, ObjectWithoutTextureUsesItsColour)
{
    T3DObject object;
    object.A = WriteCube(MakeTempDir("object-colour"));
    object.F = 255;
    object.Load();
    object.Render(inputs);
    EXPECT_EQ(ReadPixel(400, 300)[1], 255);
    EXPECT_EQ(ReadPixel(400, 300)[0], 0);
}

TEST_F(GenericEffects, ObjectScaleGrowsTheModel)
{
    T3DObject object;
    object.A = WriteCube(MakeTempDir("object-scale"));
    object.F = 255;
    object.S = 3.0f;
    object.Load();
    object.Render(inputs);
    // At scale 3 the cube is expected to reach pixel 150, which is 250 pixels left of centre.
    EXPECT_EQ(ReadPixel(150, 300)[1], 255);
}

TEST_F(GenericEffects, NoParticlesDrawNothing)
{
    TParticles particles;
    particles.A = "particle-white.tex";
    SolidTexture(particles.A, 255, 255, 255);
    particles.F = 50;
    particles.G = 500;
    particles.Load();
    // With E at 0 nothing is drawn. E is then raised and Load is called again before drawing with
    // input 0 at 1.
    particles.Render(inputs);
    EXPECT_EQ(ReadPixel(400, 300)[0], 0);
    particles.E = 200;
    particles.Load();
    inputs[0] = 1.0f;
    particles.S = 20.0f;
    particles.Render(inputs);
    EXPECT_GT(ReadPixel(400, 300)[0], 0);
}

// Respawning particles shown 4.5 s (1.5 s in an earlier entry): the picture
// is the same after frames of any length, in one frame started there, and
// after going back to an earlier time and forward again.
TEST_F(GenericEffects, ParticlesFollowTheTimeShownNotTheFrames)
{
    SolidTexture("particle-grey.tex", 120, 120, 120);
    // Each call builds new particles and resets the random source before Load, so runs spawn
    // alike. SecondsShownBefore of 1.5 makes BarTime 3.0 the 4.5 s mark.
    const auto picture = [&](const std::vector<float>& frames) {
        TParticles particles;
        particles.A = "particle-grey.tex";
        particles.B = "respawn";
        particles.E = 60;
        particles.F = 40;
        particles.G = 300;
        particles.VX = particles.VY = particles.VZ = 60;
        ResetRandom();
        particles.Load();
        particles.SecondsShownBefore = 1.5f;
        for (const float t : frames) {
            BarTime = t;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            particles.Render(inputs);
        }
        std::vector<uint8_t> pixels(800 * 600 * 3);
        // Rows are packed with no padding, so they fill the vector of 800 × 600 × 3 bytes exactly.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    std::vector<float> smooth;
    // This gives 301 frames, from 0.00 s to 3.00 s.
    for (int frame = 0; frame <= 300; ++frame) {
        smooth.push_back(static_cast<float>(frame) * 0.01f);  // 100 frames a second
    }
    const std::vector<uint8_t> played = picture(smooth);
    EXPECT_EQ(picture({0.0f, 0.7f, 1.9f, 3.0f}), played);
    EXPECT_EQ(picture({3.0f}), played);
    EXPECT_EQ(picture({2.5f, 0.4f, 3.0f}), played);
    // Drawing 2.9 s alone must differ from the 3.0 s picture, so the equalities above cannot be
    // met by a picture that never changes.
    EXPECT_NE(picture({2.9f}), played);  // they do move
}

TEST(LineBars, SwayAboutTheirCentre)
{
    // Bar 0 sits at 550 at time 0, and at time 12 every bar from 0 to 30 stays within 140 of it.
    EXPECT_FLOAT_EQ(TLineDistortion::BarX(0, 0.0f), 550.0f);
    for (int i = 0; i <= 30; ++i) {
        const float x = TLineDistortion::BarX(i, 12.0f);
        EXPECT_GE(x, 410.0f);
        EXPECT_LE(x, 690.0f);
    }
}
}  // namespace
