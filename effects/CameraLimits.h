#pragma once
// Limits that keep time-driven cameras inside what a perspective projection
// can show. Plain arithmetic, no GL.

// The smallest and largest field of view handed to the projection, degrees.
inline constexpr float MinFieldOfView = 0.5f;
inline constexpr float MaxFieldOfView = 179.0f;

// degrees within [MinFieldOfView, MaxFieldOfView]; a non-number gives the
// smallest.
[[nodiscard]] float ClampFieldOfView(float degrees);
