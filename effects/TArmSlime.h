#pragma once
// quorvane::armslime: a flower of 120 copies of one bending arm (60 fanned
// about the X axis and their mirror image), sphere-mapped, under a wavy band
// of 501 blue flares. Every vertex of the arm bends towards a wandering
// target angle, lagging by its distance from the origin, in fixed-rate steps
// on the bar's clock (TFixedStepClock) so every frame rate shows the same
// arm; when that clock goes back (a later entry, a loop) the arm starts
// unbent again, as a run started there shows it. The camera orbits on its
// own in the same steps and jumps to a random place, drawn from the effect's
// own sequence, on each rising edge of trigger channel 0 (as the demotrack
// has it, whatever frames were shown). The arms are drawn nearest the eye
// first.
// Reads no parameters and no inputs.
//
// Owned by the demo's effect table. Built after INIT with the GL context
// current; needs the files its description lists (mesh 0 of the model is
// the arm). Leaves lighting and fog off, blending on and back faces culled.
#include "core/TRandomSequence.h"
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/TEGLDeformBrush.h"
#include "render/TFixedStepClock.h"

#include <array>
#include <cstdint>

// The per-frame target of the bend, degrees about X, Y, Z, at t seconds.
[[nodiscard]] Vec3 ArmTargetAngles(float seconds);
// Where the eye goes on a trigger and what it looks at: twelve draws of the
// sequence, eye first.
void ArmCameraJump(TRandomSequence& random, Vec3& eye, Vec3& lookAt);

// Arms per fan; arm i < ArmsPerFan is the fan's i-th, ArmsPerFan + i its
// mirror image.
constexpr int32_t ArmsPerFan = 60;
using TArmOrder = std::array<int32_t, 2 * ArmsPerFan>;
// Every arm, nearest the eye first by the nearest of its points (the drawn
// points, before the arm is fanned out) where the arm puts them; equal
// distances in index order.
void ArmDrawOrder(const TVertexArray& points, const Vec3& eye, TArmOrder& order);

class TArmSlime : public TSEffect {
public:
    TArmSlime();
    void Render(const TInputArray& inputs) override;

    // Deform frames: drawn positions, bend angles (the state), weights.
    static constexpr int32_t DrawnFrame = 0;
    static constexpr int32_t AngleFrame = 1;
    static constexpr int32_t WeightFrame = 3;

    [[nodiscard]] const TEGLDeformBrush& Arm() const { return arm_; }
    [[nodiscard]] const Vec3& Eye() const { return eye_; }
    [[nodiscard]] const Vec3& LookAtPoint() const { return lookAt_; }

private:
    void Advance();
    void MoveCamera(const TFixedStepClock::TDue& due);
    void DrawArms() const;
    void DrawFlares() const;

    TEGLDeformBrush arm_;
    int32_t armTexture_ = 0;
    int32_t flareTexture_ = 0;
    Vec3 startEye_;
    Vec3 eye_;
    Vec3 lookAt_;
    TFixedStepClock clock_;
    int32_t cuts_ = 0;       // cuts the eye has taken
    int64_t orbitStep_ = 0;  // orbit steps it has turned by
};

extern const TEffectDescription ArmSlimeDescription;
