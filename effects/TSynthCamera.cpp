/*
 * Computes the synthesizer camera's eye, target, up vector and zoom from times and a jump count
 * alone, so nothing carries over between frames except what Place and Zoom last wrote. Place
 * resets to the start view, applies the latest jump if there is one, then adds the closed-form
 * drift since that jump.
 */
#include "effects/TSynthCamera.h"

#include "core/TRandomSequence.h"
#include "render/VectorMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array<Vec3, TSynthCamera::TargetCount> Targets{{
    {0.0f, 58.0f, 0.0f},
    {6.0f, 58.0f, 5.0f},
    {-4.0f, 58.0f, 7.0f},
    {76.0f, 40.0f, 237.0f},
    {113.0f, 40.0f, -214.0f},
    {76.0f, 116.0f, 237.0f},
    {113.0f, 116.0f, -214.0f},
    {815.0f, 300.0f, 0.0f},
    {20.0f, 58.0f, 0.0f},
    {-20.0f, 58.0f, 0.0f},
}};
constexpr Vec3 StartEye{100.0f, 150.0f, -550.0f};
constexpr Vec3 StartTarget{0.0f, 50.0f, 0.0f};
constexpr float DriftUnitsPerSecond = 50.0f;
constexpr float ZoomTurnSeconds = 12.0f;
}  // namespace

void TSynthCamera::Place(int32_t jumps, float jumpSeconds, float seconds)
{
    float from = 0.0f;
    eye_ = StartEye;
    target_ = StartTarget;
    if (jumps > 0) {
        float r[6];
        // Jump k reads sequence numbers 6(k - 1) to 6k - 1; jump 2, for example, reads 6 to 11.
        // Widening before the multiply keeps large jump counts from overflowing int.
        const uint64_t first = 6 * static_cast<uint64_t>(jumps - 1);
        for (uint64_t i = 0; i < 6; ++i) {
            r[i] = static_cast<float>(TRandomSequence::At(first + i));
        }
        Jump(r, jumpSeconds);
        // Drift restarts at the jump time, so the jump's position replaces all drift before it.
        from = jumpSeconds;
    }
    eye_ = Add(eye_, DriftBetween(from, seconds));
}

void TSynthCamera::Jump(const float (&r)[6], float seconds)
{
    eye_ = {(r[0] - r[1]) * 400.0f - 30.0f * seconds, 100.0f + 300.0f * r[2], (r[3] - r[4]) * 400.0f};
    target_ = Target(TargetNumber(r[5]));
}

Vec3 TSynthCamera::DriftBetween(float from, float to)
{
    // Each component integrates the velocity over [from, to], so the offset is exact at any frame
    // rate and is zero when from equals to.
    return {DriftUnitsPerSecond * (std::cos(0.6f * from) - std::cos(0.6f * to)) / 0.6f,
            DriftUnitsPerSecond * ((std::cos(0.8f * from) - std::cos(0.8f * to)) / 0.8f + 0.8f * (to - from)),
            DriftUnitsPerSecond * (std::cos(from) - std::cos(to))};
}

void TSynthCamera::Zoom(float seconds)
{
    // At 12 s the zoom is 12, giving a field of view of 45 - 31.2 = 13.8; at 30 s it is -6, giving
    // 60.6.
    zoom_ = seconds < ZoomTurnSeconds ? seconds : 2.0f * ZoomTurnSeconds - seconds;
}

Vec3 TSynthCamera::Up(float seconds)
{
    return {0.2f * std::sin(seconds), 1.0f, 0.3f * std::cos(0.8f * seconds)};
}

int32_t TSynthCamera::TargetNumber(float r6)
{
    // With r6 = 0.5, 4.5 rounds to 4 under the default ties-to-even mode, so the target is number
    // 5.
    return static_cast<int32_t>(std::nearbyint(9.0f * r6)) + 1;
}

Vec3 TSynthCamera::Target(int32_t number)
{
    // Numbers outside 1..10 are clamped to the nearest end before the zero-based lookup.
    return Targets[static_cast<size_t>(std::clamp(number, 1, TargetCount) - 1)];
}
