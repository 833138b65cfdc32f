#pragma once
// The synthesizer scene's camera: it jumps to a random viewpoint and one of
// ten targets on a trigger, drifts slowly between jumps and zooms in over
// the first 12 seconds of its entry and out again after. Where it is follows
// from the entry time and the jumps so far alone, so a run started inside
// the entry, a seek or any frame rate shows the same view. Jumps take the
// numbers of a sequence of their own (jump k: numbers 6 (k - 1) .. 6 k - 1),
// since other effects draw from the shared generator once a frame. Plain
// arithmetic, no GL; owned by TSynth.
#include "core/Types.h"

#include <cstdint>

class TSynthCamera {
public:
    static constexpr int32_t TargetCount = 10;

    // The eye at entry time `seconds`, after `jumps` jumps (the latest at
    // jumpSeconds); before the first it drifts from its start since 0.
    void Place(int32_t jumps, float jumpSeconds, float seconds);
    // Six numbers r1..r6: eye ((r1 - r2) 400 - 30 t, 100 + 300 r3,
    // (r4 - r5) 400), target number 9 r6 rounded (ties to even) plus 1.
    void Jump(const float (&r)[6], float seconds);
    // The drift from one entry time to another, moving at
    // 50 (sin 0.6 t, sin 0.8 t + 0.8, sin t) units a second.
    [[nodiscard]] static Vec3 DriftBetween(float from, float to);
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
