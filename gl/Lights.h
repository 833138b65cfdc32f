#pragma once
// Fog and a simple positional light. A light must be selected before any of
// the light helpers is used. GL context current, main thread.
#include "core/Types.h"

#include <GL/gl.h>

void EnableFog();
// Mode 0 linear, 1 exponential, 2 squared exponential; others keep the mode.
void SetupFog(const TColor4& colour, int mode, float density, float start, float end);

void SelectLight(GLenum light);
// Position of the selected light; the fourth component stays 1 (positional).
void SetLightPosition(const Vec3& position);
void SetLightColors(const TColor4& ambient, const TColor4& diffuse);
void EnableLight();
// Enable the selected light at (10, 10, 10), white ambient, half diffuse,
// lighting and normal renormalisation on.
void DefaultLight();
