/*
 * Maps the bar time, the demo time and a shake offset to a camera view. VessmarPhase picks the
 * phase, and VessmarView hands off to one path function per phase. Each path adds the shake k to
 * both the eye and the centre, so shaking moves the view without turning it; Closing is the
 * exception, because it builds its centre differently.
 */
#include "effects/VessmarPath.h"

#include "effects/CameraLimits.h"
#include "render/VectorMath.h"

#include <cmath>

namespace {

constexpr float FirstCut = 13.16f;
constexpr float SecondCut = 26.32f;

// The last two phases run twenty times faster than the bar.
float FastTime(float t)
{
    return 20.0f * t;
}

TVessmarView AlongTheRoom(float x, float y, float z, const Vec3& k)
{
    TVessmarView view;
    view.eye = Add({x, y, z}, k);
    view.centre = Add({0.0f, 120.0f, 400.0f}, k);
    view.up = {0.0f, 1.0f, 0.0f};
    return view;
}

TVessmarView Entrance(float t, const Vec3& k)
{
    // z runs from 335 at t = 0 to about -297 at the first cut (335 - 48 × 13.16).
    const float z = 335.0f - 48.0f * t;
    TVessmarView view = AlongTheRoom(VessmarDetour(z), 120.0f, z, k);
    // The roll starts at 2.3 √5 ≈ 5.14 radians and grows more slowly as t rises.
    const float roll = 2.3f * std::sqrt(t + 5.0f);
    view.up = {std::cos(roll), std::sin(roll) + 0.05f * t, 0.0f};
    return view;
}

TVessmarView SideTrack(float t, const Vec3& k)
{
    // z goes from about -155 at the first cut to about 240 at the second, with the camera looking
    // across at x = 0.
    const float z = 30.0f * t - 550.0f;
    TVessmarView view;
    view.eye = Add({160.0f, 90.0f, z}, k);
    view.centre = Add({0.0f, 90.0f, z}, k);
    view.up = {0.0f, 1.0f, 0.2f};
    return view;
}

TVessmarView RisingLook(float t, const Vec3& k)
{
    const float z = 18.0f * (t - SecondCut) - 250.0f;
    // The negated detour swings the camera to the other side of the room's middle.
    TVessmarView view = AlongTheRoom(-VessmarDetour(z), 140.0f, z, k);
    view.centre = Add({0.0f, 8.0f * (t - SecondCut) - 100.0f, 400.0f}, k);
    return view;
}

TVessmarView Onwards(float fast, const Vec3& k)
{
    // With fast = 20 t, z advances 800 units per bar second.
    const float z = 40.0f * fast + 100.0f;
    return AlongTheRoom(VessmarDetour(z), 120.0f, z, k);
}

TVessmarView Closing(float fast, const Vec3& k)
{
    const float z = 10.0f - 20.0f * fast;
    TVessmarView view = AlongTheRoom(VessmarDetour(z), 120.0f, z, k);
    // The shake's z moves the centre sideways too.
    view.centre = {k.z, 120.0f + k.y, 400.0f + k.z};
    // Narrows by 100 degrees a second and would pass 0 after 1.7 s.
    view.fieldOfView = ClampFieldOfView(170.0f - 5.0f * fast);
    return view;
}

}  // namespace

int VessmarPhase(float t, float demoTime)
{
    if (demoTime > 251.0f) {
        return 4;
    }
    if (demoTime > 170.0f) {
        return 3;
    }
    // The cut times themselves belong to the later phase.
    return t < FirstCut ? 0 : t < SecondCut ? 1 : 2;
}

Vec3 VessmarShake(float a)
{
    return {5.0f * std::sin(5.0f * a), 5.0f * std::sin(3.4f * a), 5.0f * std::sin(4.3f * a)};
}

float VessmarDetour(float z)
{
    // Peaks at x = 80 when z = 0 and falls to 0 at z = ±80, so the camera joins the straight path
    // without a jump; at z = 30 it gives 50.
    return z > -80.0f && z < 80.0f ? 80.0f - std::fabs(z) : 0.0f;
}

TVessmarView VessmarView(int phase, float t, const Vec3& k)
{
    TVessmarView view;
    switch (phase) {
    case 0: view = Entrance(t, k); break;
    case 1: view = SideTrack(t, k); break;
    case 2: view = RisingLook(t, k); break;
    case 3: view = Onwards(FastTime(t), k); break;
    // Phase 4 and any other value take the closing path.
    default: view = Closing(FastTime(t), k); break;
    }
    // Phases 3 and 4 hand the faster time on to the rest of the frame.
    view.seconds = phase >= 3 ? FastTime(t) : t;
    return view;
}
