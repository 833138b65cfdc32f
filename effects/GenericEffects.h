#pragma once
// Generic 3D building blocks a script configures through the effect fields:
// a spinning model (`object`), a box of additive sprite particles
// (`particles`) and thin light bars swaying across the screen (`lines`).
// Load and Render need the GL context current.
#include "core/Types.h"
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/TEGLBrush.h"
#include "render/TEGLVolume.h"
#include "render/TFixedStepClock.h"

#include <memory>

// A: model file; S: scale (0 keeps the file's size); E, F, G: flat colour;
// B: texture (mode 1); C: environment texture layered on top (mode 2);
// X, Y, Z: position; VX, VY, VZ: spin in degrees per second of the bar.
class T3DObject : public TSEffect {
public:
    void Load() override;
    void Render(const TInputArray& inputs) override;

private:
    std::unique_ptr<TEGLBrush> brush_;
    int32_t texture_ = 0;
    int32_t envTexture_ = 0;
    int32_t mode_ = 0;
};

// A: sprite texture; E: particle count; F: half-size of the box; G: sprite
// size range in hundredths; VX, VY, VZ: velocity spread; B: "forceback" or
// "respawn" for what the walls do; S: how much input 0 swells the sprites.
class TParticles : public TSEffect {
public:
    // Every particle is moved and drawn every frame: 10000 large sprites take
    // about 0.1 s a frame on llvmpipe at 640 x 480, so E is capped there.
    static constexpr int32_t MaxCount = 10000;
    [[nodiscard]] std::string IntFieldProblem(char field, int32_t value) const override;
    void Load() override;
    void Render(const TInputArray& inputs) override;

private:
    int32_t texture_ = 0;
    std::unique_ptr<TEGLVolume> volume_;
    std::vector<TParticle> start_;  // as spawned at Load
    TRandomSequence respawnNumbers_;
    TFixedStepClock clock_{60.0f, 60, 60};
};

// 31 vertical bars, 5 wide and 600 high, swaying about x = 550.
class TLineDistortion : public TSEffect {
public:
    void Render(const TInputArray& inputs) override;

    // The left edge of bar i at bar time t.
    [[nodiscard]] static float BarX(int i, float t);
};

extern const TEffectDescription ObjectDescription;
extern const TEffectDescription ParticlesDescription;
extern const TEffectDescription LinesDescription;
