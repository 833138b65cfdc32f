#pragma once
// The synthesizer scene's camera: it jumps to a random viewpoint and one of
// ten targets on a trigger, drifts slowly between jumps and zooms in over
// the first 12 seconds of its entry and out again after. Plain arithmetic,
// no GL; owned by TSynth. Jumps draw from the demo's random generator.
#include "render/Types.h"

#include <cstdint>

class TSynthCamera {
public:
    static constexpr int32_t TargetCount = 10;

    // Six draws r1..r6: eye ((r1 - r2) 400 - 30 t, 100 + 300 r3, (r4 - r5) 400),
    // target number 9 r6 rounded (ties to even) plus 1.
    void Jump(float seconds);
    // Between jumps, per frame of frameSeconds.
    void Drift(float seconds, float frameSeconds);
    // zoom = t for t < 12, else 24 - t (negative past 24).
    void Zoom(float seconds);

    [[nodiscard]] float FieldOfView() const { return 45.0f - 2.6f * zoom_; }
    [[nodiscard]] static Vec3 Up(float seconds);
    // Entries 1 and 10 cover half the r6 range the others do.
    [[nodiscard]] static int32_t TargetNumber(float r6);
    [[nodiscard]] static Vec3 Target(int32_t number);

    [[nodiscard]] const Vec3& Eye() const { return eye_; }
    [[nodiscard]] const Vec3& LookTarget() const { return target_; }

private:
    Vec3 eye_{100.0f, 150.0f, -550.0f};
    Vec3 target_{0.0f, 50.0f, 0.0f};
    float zoom_ = 0.0f;
};
