#pragma once
// A fixed set of point particles moving at constant velocities inside an
// axis-aligned box, drawn as camera-facing sprites. The mode decides what the
// box walls do. Owned by its effect for the whole run. Spawning draws from
// the demo's shared generator, so the order of spawns is part of what the
// demo shows; respawns in Update may draw from a sequence of the owner's
// instead. Simulation needs no GL; Draw needs a current GL context on the
// main thread.
#include "core/TRandomSequence.h"
#include "core/Types.h"

#include <cstdint>
#include <vector>

struct TParticle {
    Vec3 position;
    Vec3 velocity;  // units per second
    float size = 0.0f;
    bool dead = false;  // no longer updated, still drawn
};

class TEGLVolume {
public:
    static constexpr uint8_t kBounce = 1;
    static constexpr uint8_t kPullBack = 2;
    static constexpr uint8_t kRespawn = 3;
    static constexpr uint8_t kDie = 4;

    // count particles (none for a negative count) in a box of half-size
    // extent about the origin, spawned at once with zero spreads.
    TEGLVolume(int32_t count, float boxExtent, float sizeScale);

    // A new life: position, then velocity, then size, drawn in that order
    // (13 draws).
    void Spawn(int32_t index);
    // Spawn for every particle in order; needed after changing the spreads.
    void SpawnAll();
    void Update(float dtSeconds);
    // Every particle, dead or alive, as a billboard of extraSize + its size;
    // the live ones aheadSeconds further along their velocity (a time between
    // two updates). Texture, blending and depth state are the caller's.
    void Draw(float extraSize, float aheadSeconds = 0.0f) const;

    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(particles.size()); }

    std::vector<TParticle> particles;
    Vec3 centre;
    Vec3 extent;  // half-size of the box per axis
    Vec3 spawnSpread;
    uint8_t mode = kBounce;
    float force = 0.0f;  // pull of kPullBack
    Vec3 velocitySpread;
    float sizeRange = 0.0f;
    float sizeBase = 0.0f;
    // Respawns in Update draw from this sequence when it is set, else from
    // the shared generator; not owned.
    TRandomSequence* respawnNumbers = nullptr;

private:
    void SpawnFrom(int32_t index, TRandomSequence& numbers);
    void UpdateParticle(int32_t index, float dtSeconds);
    void Bounce(TParticle& p) const;
    void PullBack(TParticle& p, float dtSeconds) const;
    void RespawnOutside(int32_t index);
    [[nodiscard]] bool Outside(const Vec3& position) const;
};
