/*
 * Pure functions of bar time for the tetris room. The mode picks one of two camera swings around
 * the fixed centre. The light and the twist depend only on t.
 */
#include "effects/FirkantaRomPath.h"

#include "render/VectorMath.h"

#include <cmath>

int FirkantaMode(int parameterE)
{
    // Only 0 is remapped, so negative values and values above 2 pass through and take the slow
    // view.
    return parameterE == 0 ? 1 : parameterE;
}

TFirkantaView FirkantaView(int mode, float t)
{
    TFirkantaView view;
    view.centre = {0.0f, -35.0f, 0.0f};
    // Only mode 1 takes the fast swing; every other value, 2 included, takes the slow one.
    if (mode == 1) {
        view.fieldOfView = 100.0f;
        view.eye = {35.0f * std::sin(1.6f * t), 35.0f * std::sin(0.8f * t), 35.0f * std::sin(1.2f * t)};
    } else {
        view.fieldOfView = 50.0f;
        view.eye = {35.0f * std::sin(0.6f * t), 35.0f * std::sin(0.3f * t), 35.0f * std::sin(0.2f * t)};
    }
    return view;
}

Vec3 FirkantaLightPosition(float t)
{
    return RotateVec({30.0f, 130.0f, 30.0f}, {50.0f * t, 43.0f * t, 18.0f * t});
}

Vec3 FirkantaTwistAngles(float t)
{
    return {250.0f * std::sin(0.4f * t), 400.0f * std::sin(0.8f * t), 300.0f * std::sin(0.6f * t)};
}
