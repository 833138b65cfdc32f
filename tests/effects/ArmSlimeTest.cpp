#include "effects/TArmSlime.h"

#include "EffectFixtures.h"
#include "SceneModels.h"
#include "core/Random.h"
#include "core/TRandomSequence.h"
#include "demo/SharedValues.h"
#include "render/TFixedStepClock.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

float Length(const Vec3& v)
{
    return std::sqrt(Dot(v, v));
}

struct ArmSlime : testing::Test {
    ArmSlime() : dir("armslime")
    {
        UseHeadlessGL(320, 240);
        // The bottom cap's centre sits on the origin: a vertex of weight 0.
        WriteModel("arm.3ds", {Tube("Arm", 0, 60, 4, 1.5f, 12, 10)}, false);
        RegisterGreyTextures({"shader-black.jpg", "blueflare.jpg"}, 200);
        BarTime = 0.0f;
        FrameTime = 0.05f;
    }
    static void Raise(TSEffect& effect, int channel)
    {
        TTriggerChannel& trigger = effect.Triggers[static_cast<size_t>(channel)];
        trigger = {true, false, trigger.edges + 1, BarTime};
    }
    TScopedWorkDir dir;
};

// The jump takes the first twelve numbers of the effect's own sequence,
// whatever the shared generator has given out before.
TEST_F(ArmSlime, TriggerJumpsTheCameraWithTwelveDrawsThenItOnlyOrbits)
{
    TArmSlime arm;
    EXPECT_EQ(arm.Eye().y, 200.0f);
    TRandomSequence sequence;
    std::array<float, 12> r{};
    for (float& v : r) {
        v = static_cast<float>(sequence.Next());
    }
    for (int i = 0; i < 7; ++i) {
        (void)Random();
    }
    Raise(arm, 0);
    arm.Render({});
    EXPECT_FLOAT_EQ(arm.Eye().x, 500.0f * (r[0] - r[1]));
    EXPECT_FLOAT_EQ(arm.Eye().z, 500.0f * (r[4] - r[5]));
    EXPECT_FLOAT_EQ(arm.LookAtPoint().x, 50.0f * (r[6] - r[7]));
    EXPECT_FLOAT_EQ(arm.LookAtPoint().y, 50.0f * (r[8] - r[9]));
    EXPECT_FLOAT_EQ(arm.LookAtPoint().z, 50.0f * (r[10] - r[11]));

    const Vec3 eye = arm.Eye();
    const Vec3 lookAt = arm.LookAtPoint();
    BarTime = 0.1f;
    arm.Render({});
    EXPECT_EQ(arm.LookAtPoint().x, lookAt.x);
    EXPECT_NE(arm.Eye().x, eye.x);
    EXPECT_NEAR(Length(arm.Eye()), Length(eye), 1e-3f);
}

struct ArmAtTime {
    TVertexArray angles;
    Vec3 eye;
};

ArmAtTime ArmAfter(float seconds, int framesPerSecond)
{
    BarTime = 0.0f;  // effects are built before the first frame
    TArmSlime arm;
    RenderBarFrames(arm, seconds, framesPerSecond);
    return {arm.Arm().Frame(TArmSlime::AngleFrame), arm.Eye()};
}

// A capture at 30 frames a second shows the arm and the view of a live run at 120.
TEST_F(ArmSlime, BendAndOrbitAreTheSameAtTheSameTimeAtAnyFrameRate)
{
    const ArmAtTime slow = ArmAfter(0.5f, 30);
    const ArmAtTime fast = ArmAfter(0.5f, 120);
    ASSERT_EQ(slow.angles.size(), fast.angles.size());
    for (size_t i = 0; i < slow.angles.size(); ++i) {
        EXPECT_NEAR(slow.angles[i].z, fast.angles[i].z, 1e-3f) << "vertex " << i;
        EXPECT_NEAR(slow.angles[i].y, fast.angles[i].y, 1e-3f) << "vertex " << i;
    }
    EXPECT_NEAR(slow.eye.x, fast.eye.x, 1e-3f);
    EXPECT_NEAR(slow.eye.y, fast.eye.y, 1e-3f);
    EXPECT_NEAR(slow.eye.z, fast.eye.z, 1e-3f);
    EXPECT_GT(std::fabs(slow.angles.back().z), 1.0f);  // it did bend
}

// A frame of several steps turns the arm once, by its last angles: the
// drawn points equal those of turning it anew after every step.
TEST_F(ArmSlime, ArmDrawnAfterSeveralStepsAFrameIsTheArmOfEveryStepTurned)
{
    BarTime = 0.0f;
    TArmSlime arm;
    RenderBarFrames(arm, 0.5f, 24);  // 5 steps a frame

    TEGLDeformBrush plain(5, 0);
    plain.LoadFromFile("arm.3ds");
    plain.SelectMesh(0);
    plain.StoreDistances(TArmSlime::WeightFrame, {0.0f, 0.0f, 0.0f});
    const TFixedStepClock clock(120.0f, 120, 3600);
    for (int64_t step = 1; step <= 60; ++step) {
        plain.ResetFrame(TArmSlime::DrawnFrame);
        plain.Deform(TArmSlime::DrawnFrame, TArmSlime::AngleFrame, TArmSlime::WeightFrame,
                     ArmTargetAngles(clock.SecondsOf(step)), 1.0f);
    }
    const TVertexArray& drawn = arm.Arm().Frame(TArmSlime::DrawnFrame);
    const TVertexArray& expected = plain.Frame(TArmSlime::DrawnFrame);
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].x, expected[i].x) << "vertex " << i;
        EXPECT_EQ(drawn[i].y, expected[i].y) << "vertex " << i;
        EXPECT_EQ(drawn[i].z, expected[i].z) << "vertex " << i;
    }
    EXPECT_NE(drawn.back().x, plain.Mesh().vertices.back().x);  // it did bend
}

// Shown again from the start of an entry (a later entry, a loop), the arm
// bends as it did the first time, not on from where it was left.
TEST_F(ArmSlime, ArmShownAgainFromItsStartBendsAsTheFirstTime)
{
    const ArmAtTime first = ArmAfter(0.5f, 30);
    BarTime = 0.0f;
    TArmSlime arm;
    RenderBarFrames(arm, 1.0f, 30);
    RenderBarFrames(arm, 0.5f, 30);
    const TVertexArray& angles = arm.Arm().Frame(TArmSlime::AngleFrame);
    ASSERT_EQ(angles.size(), first.angles.size());
    for (size_t i = 0; i < angles.size(); ++i) {
        EXPECT_EQ(angles[i].x, first.angles[i].x) << "vertex " << i;
        EXPECT_EQ(angles[i].z, first.angles[i].z) << "vertex " << i;
    }
}

TEST_F(ArmSlime, VertexOnTheOriginStaysFiniteWhileTheArmBends)
{
    TArmSlime arm;
    for (int frame = 0; frame < 20; ++frame) {
        BarTime = 0.0125f * static_cast<float>(frame + 1);
        arm.Render({});
    }
    const TVertexArray& drawn = arm.Arm().Frame(TArmSlime::DrawnFrame);
    for (const TVertexArray* frame : {&drawn, &arm.Arm().Frame(TArmSlime::AngleFrame)}) {
        for (const Vec3& v : *frame) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        }
    }
    // The tip (weight 60) lags far behind the base ring (weight 4).
    const TVertexArray& angles = arm.Arm().Frame(TArmSlime::AngleFrame);
    EXPECT_GT(std::fabs(angles[0].z), 0.5f * std::fabs(ArmTargetAngles(BarTime).z));
    EXPECT_LT(std::fabs(angles.back().z), 0.5f * std::fabs(angles[0].z));
}

// Every arm once, nearest the eye first by the nearest of its points where
// GL's own transforms for the arm (mirror, turn, shift) carry them; equal
// distances (the eye on the mirror plane) keep the fan's order.
TEST_F(ArmSlime, ArmsComeNearestFirstWhereGLPutsThem)
{
    const TVertexArray one{{3.0f, 25.0f, -4.0f}};
    // A bent arm: which point is nearest changes from arm to arm.
    const TVertexArray bent{{0.0f, 0.0f, 0.0f}, {10.0f, 40.0f, 5.0f}, {-30.0f, 90.0f, -60.0f}};
    for (const TVertexArray* points : {&one, &bent}) {
        for (const Vec3& eye : {Vec3{100.0f, 200.0f, 200.0f}, Vec3{-300.0f, 5.0f, -40.0f}, Vec3{0.0f, 10.0f, 0.0f}}) {
            TArmOrder order;
            ArmDrawOrder(*points, eye, order);
            std::array<bool, 2 * ArmsPerFan> seen{};
            float last = 0.0f;
            int32_t lastArm = -1;
            for (const int32_t arm : order) {
                ASSERT_GE(arm, 0);
                ASSERT_LT(arm, 2 * ArmsPerFan);
                EXPECT_FALSE(seen[static_cast<size_t>(arm)]) << arm;
                seen[static_cast<size_t>(arm)] = true;
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                if (arm >= ArmsPerFan) {
                    glScalef(-1.0f, 1.0f, 1.0f);
                }
                glRotatef(6.0f * static_cast<float>(arm % ArmsPerFan), 1.0f, 0.0f, 0.0f);
                glTranslatef(0.0f, 20.0f, 0.0f);
                GLfloat m[16];
                glGetFloatv(GL_MODELVIEW_MATRIX, m);
                float d = std::numeric_limits<float>::max();
                for (const Vec3& p : *points) {
                    const Vec3 at{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                                  m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                                  m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
                    d = std::min(d, Length(Sub(eye, at)));
                }
                EXPECT_GE(d, last - 1e-4f * d) << "arm " << arm;
                if (eye.x == 0.0f && arm == lastArm + ArmsPerFan) {
                    EXPECT_NEAR(d, last, 1e-4f * d) << "a mirror pair, in the fan's order";
                }
                last = d;
                lastArm = arm;
            }
        }
    }
    glLoadIdentity();
}

TEST_F(ArmSlime, DrawsArmsAndFlaresOverBlack)
{
    TArmSlime arm;
    glClearColor(1, 0, 0, 1);
    arm.Render({});
    int lit = 0;
    for (int x = 0; x < 320; x += 8) {
        for (int y = 0; y < 240; y += 8) {
            const auto p = ReadPixel(x, y);
            EXPECT_EQ(p[0], p[1]) << "cleared to black, not the old clear colour";
            lit += p[1] > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10);
}

}  // namespace
