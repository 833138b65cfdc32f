#pragma once
// The credits room's (quorvane::room, TVessmar) camera: five phases chosen
// by the bar time t and the demo time T, a shake driven by input 0 and a
// detour round the middle of the room. Plain arithmetic, no GL.
#include "core/Types.h"

// 0 before t = 13.16, 1 up to 26.32, 2 after; 3 once T passes 170 and 4
// once it passes 251, whatever t is.
[[nodiscard]] int VessmarPhase(float seconds, float demoSeconds);

// (5 sin 5a, 5 sin 3.4a, 5 sin 4.3a): still at a = 0.
[[nodiscard]] Vec3 VessmarShake(float input0);

// The camera's x beside the middle of the room: 80 - |z| for -80 < z < 80.
[[nodiscard]] float VessmarDetour(float z);

struct TVessmarView {
    Vec3 eye;
    Vec3 centre;
    Vec3 up;
    float fieldOfView = 80;  // degrees
    // The time the rest of the frame runs on: t, or 20 t in phases 3 and 4.
    float seconds = 0;
};
[[nodiscard]] TVessmarView VessmarView(int phase, float seconds, const Vec3& shake);
