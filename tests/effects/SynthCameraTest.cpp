#include "demo/Random.h"
#include "effects/TSynthCamera.h"

#include <gtest/gtest.h>

namespace {
TEST(SynthCameraJump, SixDrawsPlaceEyeAndTarget)
{
    ResetRandom();
    float r[6];
    for (float& value : r) {
        value = static_cast<float>(Random());
    }
    ResetRandom();
    TSynthCamera camera;
    camera.Jump(2.0f);
    EXPECT_FLOAT_EQ(camera.Eye().x, (r[0] - r[1]) * 400.0f - 60.0f);
    EXPECT_FLOAT_EQ(camera.Eye().y, 100.0f + 300.0f * r[2]);
    EXPECT_FLOAT_EQ(camera.Eye().z, (r[3] - r[4]) * 400.0f);
    const Vec3 target = TSynthCamera::Target(TSynthCamera::TargetNumber(r[5]));
    EXPECT_EQ(camera.LookTarget().x, target.x);
    EXPECT_EQ(camera.LookTarget().z, target.z);
    // Exactly six: the next draw is the seventh of the sequence.
    const double seventh = Random();
    ResetRandom();
    for (int i = 0; i < 6; ++i) {
        (void)Random();
    }
    EXPECT_EQ(Random(), seventh);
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

INSTANTIATE_TEST_SUITE_P(SynthCamera, SynthCameraZoom,
                         testing::Values(ZoomCase{"Start", 0.0f, 45.0f}, ZoomCase{"Six", 6.0f, 29.4f},
                                         ZoomCase{"Narrowest", 12.0f, 13.8f}, ZoomCase{"Eighteen", 18.0f, 29.4f},
                                         ZoomCase{"PastTwentyFour", 30.0f, 60.6f}),
                         [](const testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

TEST(SynthCameraDrift, RisesWhileStandingStillWithoutFrameTime)
{
    TSynthCamera camera;
    camera.Drift(0.0f, 0.0f);
    EXPECT_EQ(camera.Eye().y, 150.0f);
    camera.Drift(0.0f, 0.1f);
    EXPECT_FLOAT_EQ(camera.Eye().x, 100.0f);
    EXPECT_FLOAT_EQ(camera.Eye().y, 154.0f);  // 50 * 0.1 * (sin 0 + 0.8)
    EXPECT_FLOAT_EQ(camera.Eye().z, -550.0f);
}
}  // namespace
