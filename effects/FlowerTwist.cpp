/*
 * Distances are computed once from the rest pose, then reused by each twist, which always starts
 * from rest.
 */
#include "effects/FlowerTwist.h"

#include <algorithm>
#include <cmath>

std::vector<float> DistancesFromOrigin(const TVertexArray& positions)
{
    std::vector<float> distances;
    distances.reserve(positions.size());
    for (const Vec3& p : positions) {
        distances.push_back(Distance(p, {0.0f, 0.0f, 0.0f}));
    }
    return distances;
}

void TwistFromRest(const TVertexArray& rest, std::span<const float> distances, const Vec3& angles, TVertexArray& out)
{
    // A short out array bounds the writes, so the entries past count are left as they were.
    const size_t count = std::min({rest.size(), distances.size(), out.size()});
    for (size_t j = 0; j < count; ++j) {
        const float d = distances[j];
        // For example, with d = 2 and angles (100, 0, 0), the vertex turns 50 degrees about X.
        const Vec3 turn{angles.x / d, angles.y / d, angles.z / d};
        // At the origin the turn is 0/0 or infinite, and a turned origin is
        // the origin anyway.
        const bool finite = std::isfinite(turn.x) && std::isfinite(turn.y) && std::isfinite(turn.z);
        out[j] = finite ? RotateVec(rest[j], turn) : rest[j];
    }
}
