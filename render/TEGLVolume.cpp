/*
 * Keeps every particle in one vector and moves each by an explicit Euler step. After the step, the
 * mode decides what happens at the box walls: reflect, pull toward the centre, respawn or die.
 * Spawning and respawning draw random numbers, from the shared generator or from respawnNumbers,
 * in a fixed order within a particle and in index order across particles, so any change to either
 * order changes the scene. Draw reads the state without changing it.
 */
#include "render/TEGLVolume.h"

#include "core/Random.h"
#include "gl/Billboards.h"
#include "render/VectorMath.h"

#include <algorithm>

namespace {

// The three axes of a vector, in x, y, z order, as one table.
float& Axis(Vec3& v, int axis)
{
    // An axis other than 0 or 1 reads and writes z.
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float Axis(const Vec3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

TEGLVolume::TEGLVolume(int32_t count, float boxExtent, float sizeScale)
    : particles(static_cast<size_t>(std::max(count, 0))), extent{boxExtent, boxExtent, boxExtent}, sizeRange(sizeScale)
{
    // This runs after every member is initialised. With the spreads still zero, every particle
    // starts at the centre, motionless, with a size of Random() * sizeScale plus a zero base.
    SpawnAll();
}

void TEGLVolume::Spawn(int32_t index)
{
    TParticle& p = particles.at(static_cast<size_t>(index));
    p.position = Add(centre, RandomVec(spawnSpread.x, spawnSpread.y, spawnSpread.z));
    p.velocity = RandomVec(velocitySpread.x, velocitySpread.y, velocitySpread.z);
    p.size = static_cast<float>(Random() * sizeRange + sizeBase);
    p.dead = false;
}

// Spawn's thirteen numbers, in its order, from the owner's sequence.
void TEGLVolume::SpawnFrom(int32_t index, TRandomSequence& numbers)
{
    TParticle& p = particles.at(static_cast<size_t>(index));
    // Named locals fix the x, y, z order of the three draws, and position, velocity and size
    // follow in Spawn's order.
    const auto spread = [&](const Vec3& scale) {
        const float x = numbers.Spread(scale.x);
        const float y = numbers.Spread(scale.y);
        const float z = numbers.Spread(scale.z);
        return Vec3{x, y, z};
    };
    p.position = Add(centre, spread(spawnSpread));
    p.velocity = spread(velocitySpread);
    p.size = static_cast<float>(numbers.Next() * sizeRange + sizeBase);
    p.dead = false;
}

void TEGLVolume::SpawnAll()
{
    for (int32_t i = 0; i < Count(); ++i) {
        Spawn(i);
    }
}

void TEGLVolume::Update(float dtSeconds)
{
    for (int32_t i = 0; i < Count(); ++i) {
        UpdateParticle(i, dtSeconds);
    }
}

void TEGLVolume::UpdateParticle(int32_t index, float dtSeconds)
{
    TParticle& p = particles[static_cast<size_t>(index)];
    if (p.dead) {
        return;
    }
    p.position = {p.position.x + p.velocity.x * dtSeconds, p.position.y + p.velocity.y * dtSeconds,
                  p.position.z + p.velocity.z * dtSeconds};
    switch (mode) {
    case kBounce: Bounce(p); break;
    case kPullBack: PullBack(p, dtSeconds); break;
    // Respawn is the only mode that draws random numbers during Update, so Update's index order
    // decides which particle gets which numbers.
    case kRespawn: RespawnOutside(index); break;
    // A particle that leaves the box is marked dead where it stands, outside the wall, and is
    // still drawn there.
    case kDie: p.dead = Outside(p.position); break;
    // Any other mode lets particles move with no walls at all.
    default: break;
    }
}

void TEGLVolume::Bounce(TParticle& p) const
{
    for (int axis = 0; axis < 3; ++axis) {
        const float wall = Axis(centre, axis) - Axis(extent, axis);
        if (Axis(p.position, axis) < wall) {
            // Example: centre 0, extent 5, x = -6 and vx = -2 become x = -5 and vx = 2.
            Axis(p.position, axis) = wall;
            Axis(p.velocity, axis) = -Axis(p.velocity, axis);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float wall = Axis(centre, axis) + Axis(extent, axis);
        if (Axis(p.position, axis) > wall) {
            Axis(p.position, axis) = wall;
            Axis(p.velocity, axis) = -Axis(p.velocity, axis);
        }
    }
}

void TEGLVolume::PullBack(TParticle& p, float dtSeconds) const
{
    for (int axis = 0; axis < 3; ++axis) {
        const float e = Axis(extent, axis);
        // A flat box has no scale to pull against; dividing by its zero
        // extent would turn the particle into non-numbers for good.
        if (e == 0.0f) {
            continue;
        }
        // Only the velocity changes, so the pull moves the particle from the next update on.
        // Example: force 2, extent 10, dt 0.1 and a particle 5 below the centre gain 0.1 in
        // velocity.
        Axis(p.velocity, axis) += dtSeconds * (Axis(centre, axis) - Axis(p.position, axis)) * force / e;
    }
}

void TEGLVolume::RespawnOutside(int32_t index)
{
    const auto respawn = [&] {
        if (respawnNumbers != nullptr) {
            SpawnFrom(index, *respawnNumbers);
        } else {
            Spawn(index);
        }
    };
    // Each wall is tested once, against the position as it is by then: a
    // respawn may land outside a later wall and be spawned again.
    const TParticle& p = particles[static_cast<size_t>(index)];
    for (int axis = 0; axis < 3; ++axis) {
        if (Axis(p.position, axis) < Axis(centre, axis) - Axis(extent, axis)) {
            respawn();
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (Axis(p.position, axis) > Axis(centre, axis) + Axis(extent, axis)) {
            respawn();
        }
    }
}

bool TEGLVolume::Outside(const Vec3& position) const
{
    for (int axis = 0; axis < 3; ++axis) {
        const float c = Axis(centre, axis);
        const float e = Axis(extent, axis);
        // The comparisons are strict, so a particle exactly on a wall counts as inside.
        if (Axis(position, axis) < c - e || Axis(position, axis) > c + e) {
            return true;
        }
    }
    return false;
}

void TEGLVolume::Draw(float extraSize, float aheadSeconds) const
{
    for (const TParticle& p : particles) {
        // Dead particles are drawn where they stopped, with no look-ahead.
        const Vec3 at =
            p.dead ? p.position
                   : Vec3{p.position.x + p.velocity.x * aheadSeconds, p.position.y + p.velocity.y * aheadSeconds,
                          p.position.z + p.velocity.z * aheadSeconds};
        DrawBillboard(at, extraSize + p.size);
    }
}
