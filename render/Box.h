#pragma once
// Axis-aligned boxes round models, for the drawing shortcuts: culling the
// faces that point away is safe only while the eye, and the near plane round
// it, stay outside a closed model; inside, its back faces are what is seen.
#include "render/VectorMath.h"

#include <algorithm>

struct TBox {
    Vec3 low{};
    Vec3 high{};
};

// How far the near plane's corners reach from the eye at 120 degrees and
// 4:3 (about 3.1 units, near plane at 1), with room to spare.
constexpr float kNearPlaneReach = 4.0f;

// The box of the points (all zero when there are none).
inline TBox BoundsOf(const TVertexArray& points)
{
    TBox box;
    if (!points.empty()) {
        box.low = box.high = points.front();
    }
    for (const Vec3& v : points) {
        box.low = {std::min(box.low.x, v.x), std::min(box.low.y, v.y), std::min(box.low.z, v.z)};
        box.high = {std::max(box.high.x, v.x), std::max(box.high.y, v.y), std::max(box.high.z, v.z)};
    }
    return box;
}

inline TBox Grown(const TBox& box, float by)
{
    return {{box.low.x - by, box.low.y - by, box.low.z - by}, {box.high.x + by, box.high.y + by, box.high.z + by}};
}

inline bool Contains(const TBox& box, const Vec3& p)
{
    return p.x >= box.low.x && p.x <= box.high.x && p.y >= box.low.y && p.y <= box.high.y && p.z >= box.low.z &&
           p.z <= box.high.z;
}
