#pragma once
// The twist of the flower scenes: every vertex of a rest pose turned about
// the origin by angles divided by its own distance from the origin, so the
// heart of the model twists most. Plain arithmetic, no GL; nothing allocates.
#include "render/VectorMath.h"

#include <span>
#include <vector>

// Each position's distance from (0, 0, 0).
[[nodiscard]] std::vector<float> DistancesFromOrigin(const TVertexArray& positions);

// out[j] = rest[j] turned by RotateVec with angles / distances[j]. A vertex
// whose angles would not be finite (one on the origin) keeps its rest
// position. Writes min(rest, distances, out) entries.
void TwistFromRest(const TVertexArray& rest, std::span<const float> distances, const Vec3& angles, TVertexArray& out);
