/*
 * Tests TEGLVolume, a box of particles. It checks the order in which spawning consumes shared
 * random draws and how each wall mode treats a particle leaving the box. It also checks which
 * random source respawning uses and the size of the square drawn per particle. The constructor's
 * arguments serve here as particle count, box half-size about centre, and the factor applied to
 * the size draw.
 */
#include "render/TEGLVolume.h"

#include "core/Random.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

// The next n draws of the shared generator, leaving it where it was.
template <size_t N>
std::array<double, N> PeekDraws()
{
    // Resets, records N draws and resets again, so the code under test sees those same N numbers
    // from the start.
    ResetRandom();
    std::array<double, N> draws{};
    for (double& d : draws) {
        d = Random();
    }
    ResetRandom();
    return draws;
}

float Spread(const std::array<double, 13>& r, size_t first, float scale)
{
    // Same form as one RandomVec component: (r[first] − r[first+1])·scale.
    return static_cast<float>((r[first] - r[first + 1]) * scale);
}

TEST(VolumeSpawn, DrawsPositionThenVelocityThenSize)
{
    TEGLVolume volume(1, 10, 0.5f);
    volume.centre = {1, 2, 3};
    volume.spawnSpread = {4, 5, 6};
    volume.velocitySpread = {7, 8, 9};
    const std::array<double, 13> r = PeekDraws<13>();
    // Thirteen draws in order: pairs 0–5 for position x, y, z, pairs 6–11 for velocity, and draw
    // 12 times 0.5 for size.
    volume.SpawnAll();
    const TParticle& p = volume.particles[0];
    EXPECT_EQ(p.position.x, 1 + Spread(r, 0, 4));
    EXPECT_EQ(p.position.z, 3 + Spread(r, 4, 6));
    EXPECT_EQ(p.velocity.x, Spread(r, 6, 7));
    EXPECT_EQ(p.velocity.z, Spread(r, 10, 9));
    EXPECT_EQ(p.size, static_cast<float>(r[12] * 0.5));
}

class VolumeModes : public testing::TestWithParam<uint8_t> {};

TEST_P(VolumeModes, WithoutVelocitySpreadParticlesStayAtTheirSpawnPoints)
{
    TEGLVolume volume(20, 1, 1);
    volume.spawnSpread = {1, 1, 1};
    volume.mode = GetParam();
    // With no velocity spread set, every mode must leave every particle in place and alive over
    // ten updates.
    volume.SpawnAll();
    const std::vector<TParticle> spawned = volume.particles;
    for (int frame = 0; frame < 10; ++frame) {
        volume.Update(0.05f);
    }
    for (size_t i = 0; i < spawned.size(); ++i) {
        EXPECT_EQ(volume.particles[i].position.x, spawned[i].position.x);
        EXPECT_EQ(volume.particles[i].position.y, spawned[i].position.y);
        EXPECT_EQ(volume.particles[i].position.z, spawned[i].position.z);
        EXPECT_FALSE(volume.particles[i].dead);
    }
}

std::string ModeName(const testing::TestParamInfo<uint8_t>& info)
{
    static const char* const names[] = {"Bounce", "PullBack", "Respawn", "Die"};
    // Mode values 1 to 4 index this table, hence the −1.
    return names[info.param - 1];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, VolumeModes,
                         testing::Values(TEGLVolume::kBounce, TEGLVolume::kPullBack, TEGLVolume::kRespawn,
                                         TEGLVolume::kDie),
                         ModeName);

// One particle in a box of half-size 1 about the origin.
TEGLVolume OneParticle(uint8_t mode, Vec3 position, Vec3 velocity)
{
    TEGLVolume volume(1, 1, 0);
    volume.mode = mode;
    volume.particles[0].position = position;
    volume.particles[0].velocity = velocity;
    return volume;
}

TEST(VolumeWalls, BounceOffTheTopPutsItOnTheWallAndReversesOnlyTheVertical)
{
    TEGLVolume volume = OneParticle(TEGLVolume::kBounce, {0, 0.9f, 0}, {1, 2, -3});
    // y would reach 0.9 + 0.2 = 1.1, past the wall at 1; it is set to 1 and only vertical velocity
    // flips, while x and z move by velocity·0.1.
    volume.Update(0.1f);
    const TParticle& p = volume.particles[0];
    EXPECT_EQ(p.position.y, 1);
    EXPECT_EQ(p.velocity.y, -2);
    EXPECT_EQ(p.velocity.x, 1);
    EXPECT_EQ(p.velocity.z, -3);
    EXPECT_FLOAT_EQ(p.position.x, 0.1f);
    EXPECT_FLOAT_EQ(p.position.z, -0.3f);
}

TEST(VolumeWalls, RespawnBringsALeaverBackInsideTheSpreadInTheSameUpdate)
{
    TEGLVolume volume = OneParticle(TEGLVolume::kRespawn, {0.95f, 0, 0}, {1, 0, 0});
    volume.centre = {0.5f, 0, 0};  // box x from -0.5 to 1.5
    volume.spawnSpread = {0.25f, 0.25f, 0.25f};
    volume.velocitySpread = {2, 2, 2};
    const std::array<double, 13> r = PeekDraws<13>();
    volume.Update(1);  // x reaches 1.95, past the high wall
    const TParticle& p = volume.particles[0];
    // Respawn uses the spawning draw order, with position pairs from 0 around the centre and
    // velocity pairs from 6.
    EXPECT_EQ(p.position.x, 0.5f + Spread(r, 0, 0.25f));
    EXPECT_EQ(p.position.y, Spread(r, 2, 0.25f));
    EXPECT_EQ(p.velocity.x, Spread(r, 6, 2));
    EXPECT_LT(std::abs(p.position.x - 0.5f), 0.25f);
}

TEST(VolumeWalls, RespawnDrawsFromTheOwnersSequenceWhenItHasOne)
{
    TEGLVolume volume = OneParticle(TEGLVolume::kRespawn, {0.95f, 0, 0}, {1, 0, 0});
    volume.spawnSpread = {0.25f, 0.25f, 0.25f};
    TRandomSequence numbers;
    // With respawnNumbers set, respawn reads that sequence from its start, At(0) and At(1) for x,
    // instead of the shared generator.
    volume.respawnNumbers = &numbers;
    ResetRandom();
    // PeekDraws leaves the generator reset, so sharedNext is the first value the shared generator
    // will give.
    const double sharedNext = PeekDraws<1>()[0];
    volume.Update(1);
    EXPECT_EQ(volume.particles[0].position.x,
              0.25f * (static_cast<float>(TRandomSequence::At(0)) - static_cast<float>(TRandomSequence::At(1))));
    EXPECT_EQ(Random(), sharedNext);  // the shared generator was not drawn from
}

TEST(VolumeWalls, DieStopsTheParticleWhereItLeft)
{
    TEGLVolume volume = OneParticle(TEGLVolume::kDie, {0, 0, -0.9f}, {0, 0, -1});
    // After the first half-second z is −0.9 − 0.5 = −1.4, past the wall at −1; the particle is
    // marked dead and the second update leaves it there.
    volume.Update(0.5f);
    volume.Update(0.5f);
    const TParticle& p = volume.particles[0];
    EXPECT_TRUE(p.dead);
    EXPECT_FLOAT_EQ(p.position.z, -1.4f);
}

TEST(VolumeWalls, PullBackWithoutForceDriftsAndAFlatBoxStaysFinite)
{
    TEGLVolume volume = OneParticle(TEGLVolume::kPullBack, {0, 0, 0}, {3, 0, 0});
    // With nothing pulling, x goes from 0 to 3 over one second.
    volume.Update(1);
    EXPECT_EQ(volume.particles[0].position.x, 3) << "no walls in this mode";
    // Half-size 0 makes a flat box; the particle keeps velocity 1 and y advances by 1·0.5 with no
    // non-number appearing.
    TEGLVolume flat(1, 0, 0);
    flat.mode = TEGLVolume::kPullBack;
    flat.particles[0].velocity = {1, 1, 1};
    flat.Update(0.5f);
    EXPECT_EQ(flat.particles[0].velocity.x, 1);
    EXPECT_EQ(flat.particles[0].position.y, 0.5f);
}

TEST(VolumeWalls, ANegativeCountMakesAnEmptyVolume)
{
    // A negative count gives no particles, and Update must still run over the empty volume.
    TEGLVolume volume(-5, 1, 1);
    EXPECT_EQ(volume.Count(), 0);
    volume.Update(1);
}

TEST(VolumePicture, EachParticleIsASquareOfExtraPlusItsOwnSize)
{
    UseCleanHeadlessGL(64, 64);
    glColor4f(1, 1, 1, 1);
    TEGLVolume volume(1, 1, 0);
    volume.particles[0].position = {-0.5f, 0, 0};
    volume.particles[0].size = 0.25f;
    volume.Draw(0.25f);  // half-size 0.5: x from -1 to 0
    // The square also spans y from −0.5 to 0.5, rows 16–47, so (2,32) and (30,17) are lit while
    // (34,32) right of it and (16,8) below it stay dark.
    EXPECT_EQ(ReadPixel(2, 32)[0], 255);
    EXPECT_EQ(ReadPixel(30, 17)[0], 255);
    EXPECT_EQ(ReadPixel(34, 32)[0], 0);
    EXPECT_EQ(ReadPixel(16, 8)[0], 0);
}

}  // namespace
