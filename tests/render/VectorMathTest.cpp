/*
 * Pins down RotateVec and the small vector helpers. RotateVec takes three angles in degrees, and
 * the tests fix the sense of each angle and the order they apply in. Sub returns its second
 * argument minus its first, and FaceNormal is the unnormalised cross product following the
 * winding. Reflect mirrors about a normal, and Normalize turns the zero vector into non-numbers.
 * RandomVec consumes two shared draws per component, in x, y, z order.
 */
#include "render/VectorMath.h"

#include "core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct RotationCase {
    std::string name;
    Vec3 angles;
    Vec3 point;
    Vec3 expected;
};

class RotateVecSense : public testing::TestWithParam<RotationCase> {};

TEST_P(RotateVecSense, TurnsThePointAsTheSceneExpects)
{
    const RotationCase& c = GetParam();
    const Vec3 r = RotateVec(c.point, c.angles);
    // Each case uses quarter or three-quarter turns, so the only error is rounding in the sine and
    // cosine, within 1e-6.
    EXPECT_NEAR(r.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(r.z, c.expected.z, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateVecSense,
                         testing::Values(RotationCase{"XBy90TakesYToZ", {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                         RotationCase{"YBy90TakesXToZ", {0, 90, 0}, {1, 0, 0}, {0, 0, 1}},
                                         RotationCase{"ZBy90TakesXToY", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                         RotationCase{"XBy270TakesZToY", {270, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                         // X first, then Y: (0,1,0) -> (0,0,1) -> (-1,0,0).
                                         RotationCase{"XThenYInThatOrder", {90, 90, 0}, {0, 1, 0}, {-1, 0, 0}},
                                         RotationCase{
                                             "NoAnglesKeepsThePoint", {0, 0, 0}, {1.5f, -2, 3}, {1.5f, -2, 3}}),
                         [](const testing::TestParamInfo<RotationCase>& info) { return info.param.name; });

TEST(VectorHelpers, SubIsToMinusFromAndFaceNormalFollowsTheWinding)
{
    // (4,6,8) − (1,2,3) = (3,4,5), whose x and y also give the 3-4-5 distance check.
    const Vec3 d = Sub(MakeVec(1, 2, 3), MakeVec(4, 6, 8));
    EXPECT_EQ(d.x, 3);
    EXPECT_EQ(d.y, 4);
    EXPECT_EQ(d.z, 5);
    EXPECT_FLOAT_EQ(Distance(MakeVec(0, 0, 0), MakeVec(3, 4, 0)), 5);
    // Counter-clockwise seen from +Z, twice the area long.
    const Vec3 n = FaceNormal(MakeVec(0, 0, 0), MakeVec(2, 0, 0), MakeVec(0, 2, 0));
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 4);
}

TEST(VectorHelpers, ReflectMirrorsAboutTheNormal)
{
    // Mirroring (1,−1,0) about +Y flips only the y component, giving (1,1,0).
    const Vec3 r = Reflect(MakeVec(1, -1, 0), MakeVec(0, 1, 0));
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.z, 0);
}

TEST(VectorHelpers, NormalizingZeroGivesNonNumbers)
{
    Vec3 v{};
    Normalize(v);
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
}

TEST(RandomVecSequence, DrawsTwicePerComponentXFirstFromTheSharedGenerator)
{
    ResetRandom();
    // Records seven draws, then replays them: RandomVec must use draws 0–5 as x, y, z pairs, each
    // (first − second)·scale, and leave draw 6 as the next value.
    double r[7];
    for (double& d : r) {
        d = Random();
    }
    ResetRandom();
    const Vec3 v = RandomVec(2, 3, 4);
    EXPECT_EQ(v.x, static_cast<float>((r[0] - r[1]) * 2));
    EXPECT_EQ(v.y, static_cast<float>((r[2] - r[3]) * 3));
    EXPECT_EQ(v.z, static_cast<float>((r[4] - r[5]) * 4));
    EXPECT_EQ(Random(), r[6]);
}

}  // namespace
