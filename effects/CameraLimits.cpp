/*
 * Clamps a field of view; fmax runs before fmin, so a NaN becomes the minimum.
 */
#include "effects/CameraLimits.h"

#include <cmath>

float ClampFieldOfView(float degrees)
{
    return std::fmin(std::fmax(degrees, MinFieldOfView), MaxFieldOfView);
}
