/*
 * Checks the synth camera on its own: Jump turns six numbers into an eye and a look target, and
 * Place takes those six numbers for a given jump from the shared random sequence and then adds
 * drift from the jump's time to now. TargetNumber and Target split the look target into a rounded
 * index and a table lookup, and Zoom and DriftBetween are held to values worked out by hand.
 */
#include "core/TRandomSequence.h"
#include "effects/TSynthCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
TEST(SynthCameraJump, SixNumbersPlaceEyeAndTarget)
{
    // Traced: eye x = (0.9 − 0.1)·400 − 60 = 260, y = 100 + 300·0.5 = 250, z = (0.2 − 0.7)·400 =
    // −200; r[5] alone picks the target.
    const float r[6] = {0.9f, 0.1f, 0.5f, 0.2f, 0.7f, 0.5f};
    TSynthCamera camera;
    camera.Jump(r, 2.0f);
    EXPECT_FLOAT_EQ(camera.Eye().x, (r[0] - r[1]) * 400.0f - 60.0f);
    EXPECT_FLOAT_EQ(camera.Eye().y, 100.0f + 300.0f * r[2]);
    EXPECT_FLOAT_EQ(camera.Eye().z, (r[3] - r[4]) * 400.0f);
    const Vec3 target = TSynthCamera::Target(TSynthCamera::TargetNumber(r[5]));
    EXPECT_EQ(camera.LookTarget().x, target.x);
    EXPECT_EQ(camera.LookTarget().z, target.z);
}

TEST(SynthCameraJump, JumpKTakesNumbersSixKMinusSixOnOfItsOwnSequence)
{
    // Jump 1 reads sequence entries 0 to 5 and jump 3 reads entries 12 to 17, so each jump gets
    // its own six numbers.
    for (const int32_t jumps : {1, 3}) {
        float r[6];
        for (int i = 0; i < 6; ++i) {
            r[i] = static_cast<float>(TRandomSequence::At(static_cast<uint64_t>(6 * (jumps - 1) + i)));
        }
        TSynthCamera expected;
        expected.Jump(r, 4.0f);
        TSynthCamera camera;
        camera.Place(jumps, 4.0f, 4.0f);  // no drift yet at the jump itself
        EXPECT_FLOAT_EQ(camera.Eye().x, expected.Eye().x) << jumps;
        EXPECT_FLOAT_EQ(camera.Eye().z, expected.Eye().z) << jumps;
        EXPECT_EQ(camera.LookTarget().y, expected.LookTarget().y) << jumps;
    }
}

struct TargetCase {
    const char* name;
    float r6;
    int number;
};

class SynthCameraTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(SynthCameraTarget, NumberIsRoundedNineR6PlusOne)
{
    EXPECT_EQ(TSynthCamera::TargetNumber(GetParam().r6), GetParam().number);
}

// The cases fit 9·r6 rounded half to even, plus one: 0.5/9 gives 0.5, which rounds to 0, so 1;
// 0.06 gives 0.54, so 2; 0.5 gives 4.5, which rounds to 4, so 5; 0.99999 gives about 9, so 10.
INSTANTIATE_TEST_SUITE_P(SynthCamera, SynthCameraTarget,
                         testing::Values(TargetCase{"Zero", 0.0f, 1}, TargetCase{"TieGoesToEven", 0.5f / 9.0f, 1},
                                         TargetCase{"JustPastTheTie", 0.06f, 2}, TargetCase{"Middle", 0.5f, 5},
                                         TargetCase{"AlmostOne", 0.99999f, 10}),
                         [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST(SynthCameraTarget, TableEnds)
{
    EXPECT_EQ(TSynthCamera::Target(1).y, 58.0f);
    EXPECT_EQ(TSynthCamera::Target(8).x, 815.0f);
    EXPECT_EQ(TSynthCamera::Target(10).x, -20.0f);
}

struct ZoomCase {
    const char* name;
    float seconds;
    float fieldOfView;
};

class SynthCameraZoom : public testing::TestWithParam<ZoomCase> {};

TEST_P(SynthCameraZoom, FieldOfViewNarrowsForTwelveSecondsThenWidens)
{
    TSynthCamera camera;
    camera.Zoom(GetParam().seconds);
    EXPECT_NEAR(camera.FieldOfView(), GetParam().fieldOfView, 1e-4f);
}

// The angle falls 2.6 degrees a second, from 45 to 13.8 at twelve seconds, then rises at the same
// rate, back to 45 at 24 and on to 60.6 at 30 without stopping at the start value.
INSTANTIATE_TEST_SUITE_P(SynthCamera, SynthCameraZoom,
                         testing::Values(ZoomCase{"Start", 0.0f, 45.0f}, ZoomCase{"Six", 6.0f, 29.4f},
                                         ZoomCase{"Narrowest", 12.0f, 13.8f}, ZoomCase{"Eighteen", 18.0f, 29.4f},
                                         ZoomCase{"PastTwentyFour", 30.0f, 60.6f}),
                         [](const testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

TEST(SynthCameraDrift, IsTheIntegralOfTheFrameByFrameDrift)
{
    // Summing 50 (sin 0.6 t, sin 0.8 t + 0.8, sin t) dt over fine steps comes
    // to the closed form, whatever the steps.
    const float from = 1.5f;
    const float to = 9.0f;
    double sum[3] = {};
    const int steps = 200000;
    // Midpoint sums over 200000 steps of 3.75e-5 seconds each, which DriftBetween must match
    // within 1e-3 on every axis.
    const double dt = (to - from) / steps;
    for (int i = 0; i < steps; ++i) {
        const double t = from + (i + 0.5) * dt;
        sum[0] += 50.0 * std::sin(0.6 * t) * dt;
        sum[1] += 50.0 * (std::sin(0.8 * t) + 0.8) * dt;
        sum[2] += 50.0 * std::sin(t) * dt;
    }
    const Vec3 drift = TSynthCamera::DriftBetween(from, to);
    EXPECT_NEAR(drift.x, sum[0], 1e-3);
    EXPECT_NEAR(drift.y, sum[1], 1e-3);
    EXPECT_NEAR(drift.z, sum[2], 1e-3);
}

TEST(SynthCameraDrift, PlaceFollowsTheEntryTimeAlone)
{
    TSynthCamera camera;
    // With no jumps the eye starts at (100, 150, −550) and drifts from the second argument's time
    // to the third's, so equal times leave it at the start.
    camera.Place(0, 0.0f, 0.0f);
    EXPECT_EQ(camera.Eye().y, 150.0f);
    camera.Place(0, 0.0f, 3.0f);
    const Vec3 drift = TSynthCamera::DriftBetween(0.0f, 3.0f);
    EXPECT_FLOAT_EQ(camera.Eye().x, 100.0f + drift.x);
    EXPECT_FLOAT_EQ(camera.Eye().y, 150.0f + drift.y);
    EXPECT_FLOAT_EQ(camera.Eye().z, -550.0f + drift.z);
    // After a jump the drift counts from the jump's time.
    TSynthCamera jumped;
    // Jump 2 is taken at time 1, so the drift from 1 to 3 is added to where that jump put the eye.
    jumped.Place(2, 1.0f, 1.0f);
    const Vec3 atJump = jumped.Eye();
    jumped.Place(2, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(jumped.Eye().y, atJump.y + TSynthCamera::DriftBetween(1.0f, 3.0f).y);
}
}  // namespace
