/*
 * Tests how TFirkantaRom takes its mode and camera from parameter E, and how the flower twist
 * turns vertices by angles divided by their distance from the origin. FirkantaMode, FirkantaView,
 * DistancesFromOrigin and TwistFromRest are called directly. The TetrisScene fixture writes
 * flower.3ds and firkanta.3ds and registers textures in a scoped working directory so Load can
 * find them. BarTime then drives the twist.
 */
#include "effects/FirkantaRomPath.h"
#include "effects/FlowerTwist.h"
#include "effects/TFirkantaRom.h"

#include "SceneModels.h"
#include "demo/SharedValues.h"
#include "support/HeadlessGL.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct ModeCase {
    const char* name;
    int e;
    int mode;
    float fieldOfView;
};

struct TetrisMode : testing::TestWithParam<ModeCase> {};

// At time 1 the eye's x is 35·sin(1.6) with the 100-degree camera and 35·sin(0.6) with the
// 50-degree one. E of 0 counts as mode 1.
TEST_P(TetrisMode, ComesFromParameterE)
{
    const ModeCase& c = GetParam();
    EXPECT_EQ(FirkantaMode(c.e), c.mode);
    const TFirkantaView view = FirkantaView(FirkantaMode(c.e), 1.0f);
    EXPECT_EQ(view.fieldOfView, c.fieldOfView);
    EXPECT_FLOAT_EQ(view.eye.x, 35.0f * std::sin((c.fieldOfView == 100.0f ? 1.6f : 0.6f) * 1.0f));
    EXPECT_EQ(view.centre.y, -35.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, TetrisMode,
                         testing::Values(ModeCase{"UnsetIsThePlainFlower", 0, 1, 100}, ModeCase{"One", 1, 1, 100},
                                         ModeCase{"TwoTwists", 2, 2, 50},
                                         ModeCase{"OtherValuesTakeTheNarrowCamera", 3, 3, 50}),
                         [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(FlowerTwist, TurnsByAnglesOverDistanceAndLeavesTheOriginAlone)
{
    const TVertexArray rest{{0, 0, 0}, {2, 0, 0}, {0, 0, 4}};
    const std::vector<float> distances = DistancesFromOrigin(rest);
    EXPECT_EQ(distances[2], 4.0f);
    TVertexArray out(rest.size());
    // The angle is divided by distance: 180 over 2 gives 90 degrees, taking (2, 0, 0) to about (0,
    // 0, 2), and 180 over 4 gives 45. The origin, at distance 0, is left where it is.
    TwistFromRest(rest, distances, {0, 180, 0}, out);
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[0].y, 0.0f);
    EXPECT_EQ(out[0].z, 0.0f);
    // 90 degrees about Y for the vertex 2 units out, 45 for the one 4 out.
    EXPECT_NEAR(out[1].x, 0.0f, 1e-6f);
    EXPECT_NEAR(out[1].z, 2.0f, 1e-6f);
    const Vec3 expected = RotateVec(rest[2], {0, 45, 0});
    EXPECT_EQ(out[2].x, expected.x);
}

TEST(FlowerTwist, ZeroAnglesGiveTheRestPose)
{
    const TVertexArray rest{{0, 0, 0}, {1, 2, 3}};
    TVertexArray out(rest.size());
    TwistFromRest(rest, DistancesFromOrigin(rest), FirkantaTwistAngles(0.0f), out);
    EXPECT_EQ(out[1].y, 2.0f);
    EXPECT_EQ(out[1].z, 3.0f);
}

struct TetrisScene : testing::Test {
    TetrisScene() : dir("tetris")
    {
        UseHeadlessGL(320, 240);
        std::vector<TMesh3DS> flower = FlowerParts(20);
        // A corner on the origin, where the twist has no distance to divide by.
        Append(flower[2], Box("Seed", {0, 0, 0}, {1, 1, 1}));
        WriteModel("flower.3ds", flower);
        WriteModel("firkanta.3ds", {Box("Block", {-80, -80, -80}, {80, 80, 80}, true)});
        RegisterGreyTextures({"shader-red.jpg", "shader-black.jpg", "shader-green.jpg"});
        BarTime = 0.0f;
    }
    TScopedWorkDir dir;
};

TEST_F(TetrisScene, ModeIsSetByLoad)
{
    TFirkantaRom unset;
    unset.Load();
    EXPECT_EQ(unset.Mode(), 1);
    // Load also writes the resolved mode back into E.
    EXPECT_EQ(unset.E, 1);
    TFirkantaRom other;
    other.E = 3;
    other.Load();
    EXPECT_EQ(other.Mode(), 3);
}

TEST_F(TetrisScene, SecondModeTwistsFromTheRestPoseAndKeepsTheOriginStill)
{
    TFirkantaRom tetris;
    tetris.E = 2;
    tetris.Load();
    const TVertexArray rest = tetris.FlowerPart(0).vertices;
    tetris.Render({});
    EXPECT_EQ(tetris.FlowerPart(0).vertices[5].x, rest[5].x);
    BarTime = 3.0f;
    tetris.Render({});
    EXPECT_NE(tetris.FlowerPart(0).vertices[5].x, rest[5].x);
    // Part 2 holds the vertex at the origin, and every coordinate of it must stay finite.
    for (const Vec3& v : tetris.FlowerPart(2).vertices) {
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    BarTime = 0.0f;
    tetris.Render({});
    // Back at BarTime 0, vertex 5 is exactly at rest again, which shows each render starts from
    // the rest pose and not from the last render's result.
    EXPECT_EQ(tetris.FlowerPart(0).vertices[5].x, rest[5].x);
}

}  // namespace
