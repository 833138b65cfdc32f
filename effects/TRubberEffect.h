#pragma once
// quorvane::rubber: a cel-shaded rubber torus dragged through the air by its
// pinned mass, sagging and bouncing on a wavy textured floor, beside a
// four-times scaled scenery model, in white fog, under two additive pictures
// (a glow pumping with the music, a title fading out over ten seconds), each
// model with a ramp of its own. Reads no script fields. The body keeps its state across frames and bars and
// advances at a fixed rate of steps on the bar's clock (TFixedStepClock), so
// a capture at any frame rate shows the motion of the live run; camera, drag
// goal and fade restart every bar. Everything loads in the constructor (GL context
// current, main thread), from the files its description lists; the demo owns
// the effect.
#include "demo/EffectDescription.h"
#include "demo/TSEffect.h"
#include "render/TEGL2CelshadeBrush.h"
#include "render/TFixedStepClock.h"
#include "render/TRubber.h"

class TRubberEffect : public TSEffect {
public:
    TRubberEffect();
    void Render(const TInputArray& inputs) override;

    [[nodiscard]] const TRubber& Body() const { return rubber_; }

private:
    // Where the camera looks: mass 2 of the body (the origin for a body too
    // small to have one).
    [[nodiscard]] Vec3 CameraTarget() const;
    void AdvanceBody(float t);
    void DragPinnedMass(float t, float dt);
    void StepBody();
    void DrawScenery();
    void DrawTorus();
    void DrawOverlays(float t);

    TRubber rubber_;
    TEGL2CelshadeBrush torusBrush_;
    TEGL2CelshadeBrush sceneryBrush_;
    int32_t rampTexture_ = 0;
    int32_t darkRampTexture_ = 0;
    int32_t floorTexture_ = 0;
    int32_t slamTexture_ = 0;
    int32_t slamGlowTexture_ = 0;
    TLights lights_;
    TFixedStepClock bodyClock_;
};

extern const TEffectDescription RubberDescription;
