#include "effects/TSynthCamera.h"

#include "demo/Random.h"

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
constexpr float DriftUnitsPerSecond = 50.0f;
constexpr float ZoomTurnSeconds = 12.0f;

float Draw()
{
    return static_cast<float>(Random());
}
}  // namespace

void TSynthCamera::Jump(float seconds)
{
    const float r1 = Draw();
    const float r2 = Draw();
    const float r3 = Draw();
    const float r4 = Draw();
    const float r5 = Draw();
    const float r6 = Draw();
    eye_ = {(r1 - r2) * 400.0f - 30.0f * seconds, 100.0f + 300.0f * r3, (r4 - r5) * 400.0f};
    target_ = Target(TargetNumber(r6));
}

void TSynthCamera::Drift(float seconds, float frameSeconds)
{
    const float step = DriftUnitsPerSecond * frameSeconds;
    eye_.x += step * std::sin(0.6f * seconds);
    eye_.y += step * (std::sin(0.8f * seconds) + 0.8f);
    eye_.z += step * std::sin(seconds);
}

void TSynthCamera::Zoom(float seconds)
{
    zoom_ = seconds < ZoomTurnSeconds ? seconds : 2.0f * ZoomTurnSeconds - seconds;
}

Vec3 TSynthCamera::Up(float seconds)
{
    return {0.2f * std::sin(seconds), 1.0f, 0.3f * std::cos(0.8f * seconds)};
}

int32_t TSynthCamera::TargetNumber(float r6)
{
    return static_cast<int32_t>(std::nearbyint(9.0f * r6)) + 1;
}

Vec3 TSynthCamera::Target(int32_t number)
{
    return Targets[static_cast<size_t>(std::clamp(number, 1, TargetCount) - 1)];
}
