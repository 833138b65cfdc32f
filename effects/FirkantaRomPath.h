#pragma once
// What the tetris room (quorvane::tetris, TFirkantaRom) does at t seconds
// into its bar: its mode, camera, tumbling light and flower twist. Plain
// arithmetic, no GL.
#include "core/Types.h"

// Parameter E as the mode: 0 (unset) is mode 1; 2 twists the flower; any
// other value takes the narrow camera with a still flower.
[[nodiscard]] int FirkantaMode(int parameterE);

struct TFirkantaView {
    float fieldOfView = 0;  // degrees
    Vec3 eye;
    Vec3 centre;  // below the block, (0, -35, 0)
};
// Mode 1 swings fast with a 100-degree view; the others slowly at 50.
[[nodiscard]] TFirkantaView FirkantaView(int mode, float seconds);

// (30, 130, 30) tumbled by (50t, 43t, 18t) degrees from the same start.
[[nodiscard]] Vec3 FirkantaLightPosition(float seconds);

// The twist of mode 2: degrees about X, Y, Z before division by distance.
[[nodiscard]] Vec3 FirkantaTwistAngles(float seconds);
