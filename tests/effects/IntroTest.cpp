/*
 * Tests TQuorvaneIntro. IntroView's camera path for each variant is checked at sample times. The
 * effect is then rendered in a headless context over an introroom.3ds that the fixture writes into
 * a scoped working directory, as one room and nine small boxes. The modelview, projection and fog
 * state are read back from GL afterwards, and EyeOf recovers the look-at eye from the modelview
 * matrix.
 */
#include "effects/TQuorvaneIntro.h"

#include "SceneModels.h"
#include "demo/SharedValues.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// name becomes the test's suffix and x is the value of input 0. centre.y is not checked.
struct ViewCase {
    const char* name;
    int variant;
    float t;
    float x;
    Vec3 eyeBeforeTurn;
    Vec3 centre;
    float fogEnd;
    float fieldOfView;
};

struct IntroCamera : testing::TestWithParam<ViewCase> {};

TEST_P(IntroCamera, FollowsItsVariantsPath)
{
    const ViewCase& c = GetParam();
    const TIntroView view = IntroView(c.variant, c.t, c.x);
    EXPECT_NEAR(view.eyeBeforeTurn.x, c.eyeBeforeTurn.x, 1e-4f);
    EXPECT_EQ(view.eyeBeforeTurn.y, 30.0f);
    EXPECT_EQ(view.eyeBeforeTurn.z, -25.0f);
    EXPECT_NEAR(view.centre.x, c.centre.x, 1e-4f);
    EXPECT_EQ(view.centre.z, c.centre.z);
    EXPECT_NEAR(view.fogEnd, c.fogEnd, 1e-4f);
    EXPECT_EQ(view.fieldOfView, c.fieldOfView);
    // The final eye is the eye before the turn, rotated by the angles 8t, 10t and 2t, and the x is
    // compared exactly.
    const Vec3 turned = RotateVec(view.eyeBeforeTurn, {8 * c.t, 10 * c.t, 2 * c.t});
    EXPECT_EQ(view.eye.x, turned.x);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, IntroCamera,
    testing::Values(
        ViewCase{"FirstAtStart", 1, 0.0f, 3.0f, {30.0f / 0.7f - 20.0f, 30, -25}, {-52, 0, -52}, 64, 60},
        ViewCase{
            "FirstFogRecedesAfterSeventeen", 1, 20.0f, 0.0f, {30.0f / 20.7f - 20.0f, 30, -25}, {21, 0, -52}, 100, 60},
        ViewCase{"SecondAtStart", 2, 0.0f, 1.0f, {20.0f + 30.0f / 15.2f, 30, -25}, {12, 0, -64}, 58, 60},
        ViewCase{"ThirdFollowsInputZero", 3, 2.0f, 0.5f, {20.0f - 30.0f / 2.7f, 30, -25}, {-22.7f, 0, -52}, 93, 76},
        ViewCase{"ThirdWideningStopsShortOfAHalfTurn",
                 3,
                 16.0f,
                 0.0f,
                 {20.0f - 30.0f / 16.7f, 30, -25},
                 {38.4f, 0, -52},
                 278,
                 179}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

bool AllFinite(const std::array<GLfloat, 16>& m)
{
    for (const GLfloat v : m) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

std::array<GLfloat, 16> ModelView()
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The eye of a look-at matrix: minus the transposed rotation times the translation.
Vec3 EyeOf(const std::array<GLfloat, 16>& m)
{
    // m is column-major, so m[c*4 + r] is row r of column c, and m[12] to m[14] hold the
    // translation.
    std::array<float, 3> eye{};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            eye[c] -= m[c * 4 + r] * m[12 + r];
        }
    }
    return {eye[0], eye[1], eye[2]};
}

struct IntroScene : testing::Test {
    IntroScene() : dir("intro")
    {
        UseHeadlessGL(320, 240);
        std::vector<TMesh3DS> meshes{Box("Room", {-100, -20, -100}, {80, 60, 40}, true)};
        for (int i = 1; i <= 9; ++i) {
            const float x = -60.0f + 12.0f * static_cast<float>(i);
            meshes.push_back(Box("Object", {x, 0, -50}, {x + 5, 5, -45}));
        }
        WriteModel("introroom.3ds", meshes);
        BarTime = 0.0f;
    }
    TScopedWorkDir dir;
};

TEST_F(IntroScene, FirstVariantStartsAtItsEyeWithFogPulledInByInputZero)
{
    TQuorvaneIntro intro(1);
    TInputArray inputs{};
    inputs[0] = 3.0f;
    intro.Render(inputs);

    const Vec3 eye = EyeOf(ModelView());
    // 30/0.7 − 20 ≈ 22.857 is the first variant's eye at t 0, where the turn is by zero.
    EXPECT_NEAR(eye.x, 22.857143f, 1e-3f);
    EXPECT_NEAR(eye.y, 30.0f, 1e-3f);
    EXPECT_NEAR(eye.z, -25.0f, 1e-3f);
    // The view looks along centre - eye.
    const std::array<GLfloat, 16> m = ModelView();
    Vec3 forward = Sub(eye, {-52, 0, -52});
    Normalize(forward);
    // m[2] and m[10] are the x and z of the rotation's third row, which a look-at matrix builds
    // from the viewing direction.
    EXPECT_NEAR(-m[2], forward.x, 1e-4f);
    EXPECT_NEAR(-m[10], forward.z, 1e-4f);

    GLfloat fog[4] = {};
    glGetFloatv(GL_FOG_END, fog);
    EXPECT_FLOAT_EQ(fog[0], 64.0f);
    glGetFloatv(GL_FOG_START, fog);
    EXPECT_EQ(fog[0], 0.0f);
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    std::array<GLfloat, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    // projection[5] is the cotangent of half the vertical field of view, so this checks 60
    // degrees.
    EXPECT_NEAR(projection[5], 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), 1e-4f);
}

TEST_F(IntroScene, SecondVariantsPoleKeepsTheLastGoodEye)
{
    TQuorvaneIntro intro(2);
    BarTime = 15.0f;
    intro.Render({});
    const Vec3 before = intro.Eye();
    BarTime = 15.2f;
    intro.Render({});
    // At 15.2 the eye must equal the one from 15.0 and the matrix must stay finite. At 16.0 the
    // eye must be finite again.
    EXPECT_EQ(intro.Eye().x, before.x);
    EXPECT_EQ(intro.Eye().z, before.z);
    EXPECT_TRUE(AllFinite(ModelView()));
    BarTime = 16.0f;
    intro.Render({});
    EXPECT_TRUE(std::isfinite(intro.Eye().x) && std::isfinite(intro.Eye().y) && std::isfinite(intro.Eye().z));
    EXPECT_TRUE(AllFinite(ModelView()));
}

TEST_F(IntroScene, ModelWithoutTheThirdRoomDrawsWhatItHas)
{
    // This overwrites the fixture's model with the room alone before the intro is built. Drawing
    // must then raise no GL error.
    WriteModel("introroom.3ds", {Box("Room", {-100, -20, -100}, {80, 60, 40}, true)});
    TQuorvaneIntro intro(3);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    intro.Render({});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
