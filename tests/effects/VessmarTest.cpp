/*
 * Checks the room effect. VessmarPhase picks one of five camera phases from bar and demo time,
 * VessmarView gives eye, centre, up and field of view for a phase and time, and VessmarShake turns
 * an input into an offset. The scene tests render TVessmar over generated boxes in a 320×240
 * headless context and compare the matrices and light it leaves with those worked out from the
 * same functions.
 */
#include "effects/CameraLimits.h"
#include "effects/TVessmar.h"
#include "effects/VessmarPath.h"

#include "SceneModels.h"
#include "demo/SharedValues.h"
#include "gl/Billboards.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

namespace {

struct PhaseCase {
    const char* name;
    float t;
    float demoTime;
    int phase;
};

struct RoomPhase : testing::TestWithParam<PhaseCase> {};

TEST_P(RoomPhase, ComesFromBarAndDemoTime)
{
    EXPECT_EQ(VessmarPhase(GetParam().t, GetParam().demoTime), GetParam().phase);
}

// Bar time alone picks phases 0 to 2, and the cuts at 13.16 and 26.32 each begin the next phase.
// Demo times 170.5 and 200 give phase 3, and 251.5 and 300 give phase 4, whatever the bar time; at
// 170 the bar time still decides.
INSTANTIATE_TEST_SUITE_P(
    Times, RoomPhase,
    testing::Values(PhaseCase{"Entrance", 0.0f, 100.0f, 0}, PhaseCase{"EntranceEnd", 13.1f, 100.0f, 0},
                    PhaseCase{"FirstCutBelongsToTheSideTrack", 13.16f, 100.0f, 1},
                    PhaseCase{"SideTrack", 20.0f, 100.0f, 1},
                    PhaseCase{"SecondCutBelongsToTheRisingLook", 26.32f, 100.0f, 2},
                    PhaseCase{"RisingLook", 40.0f, 170.0f, 2}, PhaseCase{"LateDemoOverridesEarlyBar", 1.0f, 170.5f, 3},
                    PhaseCase{"LateDemoOverridesLateBar", 30.0f, 200.0f, 3},
                    PhaseCase{"ClosingAtTheEnd", 0.0f, 251.5f, 4}, PhaseCase{"ClosingLateBar", 20.0f, 300.0f, 4}),
    [](const testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST(RoomCamera, NoInputNoShake)
{
    const Vec3 k = VessmarShake(0.0f);
    EXPECT_EQ(k.x, 0.0f);
    EXPECT_EQ(k.y, 0.0f);
    EXPECT_EQ(k.z, 0.0f);
}

TEST(RoomCamera, DetoursRoundTheMiddle)
{
    // The entrance starts at eye x = 0 and reaches 80 at bar time 335/48 ≈ 6.98, while the rising
    // look is near −44 two seconds before 26.32 + 250/18.
    const TVessmarView middle = VessmarView(0, 335.0f / 48.0f, {});
    EXPECT_NEAR(middle.eye.x, 80.0f, 1e-3f);
    EXPECT_EQ(VessmarView(0, 0.0f, {}).eye.x, 0.0f);
    EXPECT_NEAR(VessmarView(2, 26.32f + 250.0f / 18.0f - 2.0f, {}).eye.x, -44.0f, 1e-2f);
}

TEST(RoomCamera, ClosingViewNarrowsToASmallPositiveAngle)
{
    // The closing view starts near 160 degrees and is held at MinFieldOfView by 1.7 s; staying
    // above zero keeps the perspective matrix finite.
    EXPECT_FLOAT_EQ(VessmarView(4, 0.1f, {}).fieldOfView, 160.0f);
    EXPECT_EQ(VessmarView(4, 1.7f, {}).fieldOfView, MinFieldOfView);
    EXPECT_EQ(VessmarView(4, 3.0f, {}).fieldOfView, MinFieldOfView);
    EXPECT_GT(MinFieldOfView, 0.0f);
    // The shake's z moves the centre sideways.
    EXPECT_EQ(VessmarView(4, 0.0f, {1, 2, 3}).centre.x, 3.0f);
}

std::array<GLfloat, 16> Projection()
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

std::array<GLfloat, 16> ModelView()
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The turn a frame leaves on the model-view for what follows it in the
// frame, with the frame's camera taken off: the inverse (transposed) rotation
// of the camera's look-at times the model-view's rotation.
std::array<float, 9> TurnLeftBy(TVessmar& room)
{
    room.Render({});
    const std::array<GLfloat, 16> left = ModelView();
    // The shake is zero, matching the empty inputs given to Render.
    const TVessmarView view = VessmarView(VessmarPhase(BarTime, DemoTime), BarTime, VessmarShake(0.0f));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    LookAt(view.eye, view.centre, view.up);
    const std::array<GLfloat, 16> camera = ModelView();
    // GL keeps its matrices column after column.
    const auto at = [](const std::array<GLfloat, 16>& m, int row, int column) {
        return m[static_cast<size_t>(column * 4 + row)];
    };
    std::array<float, 9> turn{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) {
                // at(camera, k, r) reads the transpose, so each entry is the dot product of the
                // camera's column r with the frame's column c.
                turn[static_cast<size_t>(r * 3 + c)] += at(camera, k, r) * at(left, k, c);
            }
        }
    }
    return turn;
}

struct RoomScene : testing::Test {
    RoomScene() : dir("room")
    {
        UseHeadlessGL(320, 240);
        // Fewer meshes than the room draws: the missing ones draw nothing.
        std::vector<TMesh3DS> room;
        for (int i = 0; i < 12; ++i) {
            const float x = -200.0f + 30.0f * static_cast<float>(i);
            room.push_back(Box("Part", {x, 0, 300}, {x + 20, 100, 320}));
        }
        WriteModel("rom5.3ds", room);
        RegisterGreyTextures({"shader.jpg", "shader-red.jpg", "shader-black.jpg", "shader-green.jpg",
                              "shader-blackbb.jpg", "artifact.jpg", "code.jpg", "music.jpg", "gfx.jpg", "star.jpg",
                              "blueflare.jpg"});
        BarTime = 0.0f;
        DemoTime = 0.0f;
        FrameTime = 0.04f;
    }
    TScopedWorkDir dir;
};

TEST_F(RoomScene, ClosingPhaseKeepsAValidProjection)
{
    TVessmar room;
    // Demo time 252 is the closing phase and bar time 3 is past 1.7, so the view is at
    // MinFieldOfView, and input 0 adds a shake. p[5] is the cotangent of half the vertical angle,
    // which is finite and positive only for angles between 0 and 180.
    DemoTime = 252.0f;
    BarTime = 3.0f;
    TInputArray inputs{};
    inputs[0] = 0.3f;
    room.Render(inputs);
    const std::array<GLfloat, 16> p = Projection();
    EXPECT_TRUE(std::isfinite(p[5]));
    EXPECT_GT(p[5], 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct LatePhaseCase {
    const char* name;
    float demoTime;
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const LatePhaseCase& c, std::ostream* os)
{
    *os << c.name;
}

struct RoomLatePhase : RoomScene, testing::WithParamInterface<LatePhaseCase> {};

// The last phases run twenty times faster than the bar: what follows the
// room is left turned as an early frame twenty times further into its bar
// leaves it.
TEST_P(RoomLatePhase, RunsTwentyTimesFasterThanTheBar)
{
    TVessmar room;
    DemoTime = GetParam().demoTime;
    BarTime = 0.5f;
    // Bar time 0.5 in a late phase is matched against bar time 10 = 20 × 0.5 in the entrance, both
    // with zero shake.
    const std::array<float, 9> late = TurnLeftBy(room);
    DemoTime = 100.0f;
    BarTime = 10.0f;  // still the entrance
    const std::array<float, 9> early = TurnLeftBy(room);
    for (size_t i = 0; i < late.size(); ++i) {
        EXPECT_NEAR(late[i], early[i], 1e-4f) << "element " << i;
    }
    EXPECT_LT(early[0], 0.9f) << "a turn to compare";
}

INSTANTIATE_TEST_SUITE_P(Phases, RoomLatePhase,
                         testing::Values(LatePhaseCase{"Onwards", 200.0f}, LatePhaseCase{"Closing", 260.0f}),
                         [](const testing::TestParamInfo<LatePhaseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RoomScene, LightTurnsWithTheTimeOnScreen)
{
    TVessmar room;
    BarTime = 0.0f;
    room.Render({});
    EXPECT_FLOAT_EQ(room.LightPosition().x, 100.0f);
    // The angle comes from time and not from a count of frames, so a second frame at the same time
    // leaves the light where it is.
    room.Render({});  // frames at the same time leave it where it is
    EXPECT_FLOAT_EQ(room.LightPosition().x, 100.0f);
    room.SecondsShownBefore = 1.0f;  // earlier entries count
    // 1 s shown before plus 1.25 s now makes 2.25 s, or 90 degrees at 40 a second: x goes to 0 and
    // z to ±100, the radius, while the height stays 50.
    BarTime = 90.0f / 40.0f - 1.0f;
    room.Render({});
    EXPECT_NEAR(room.LightPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(room.LightPosition().z), 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(room.LightPosition().y, 50.0f);
}

}  // namespace
