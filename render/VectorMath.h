#pragma once
// The small vector library every technique and effect uses. Pure arithmetic
// on singles (RotateVec keeps its steps in extended precision); no GL. A
// division by a zero length gives infinities or non-numbers silently, as the
// whole program runs with floating-point exceptions masked.
#include "core/Types.h"

#include <vector>

// Positions and normals of a mesh; tightly packed for the GL array calls.
using TVertexArray = std::vector<Vec3>;

[[nodiscard]] float Dot(const Vec3& a, const Vec3& b);
[[nodiscard]] Vec3 Cross(const Vec3& a, const Vec3& b);
// to - from.
[[nodiscard]] Vec3 Sub(const Vec3& from, const Vec3& to);
[[nodiscard]] Vec3 Add(const Vec3& a, const Vec3& b);
// Length of b - a.
[[nodiscard]] float Distance(const Vec3& a, const Vec3& b);
// Divides v by its length; a zero vector becomes non-numbers.
void Normalize(Vec3& v);
// d - 2 (d . n) n, for a unit n.
[[nodiscard]] Vec3 Reflect(const Vec3& d, const Vec3& n);
// Cross(p1 - p0, p2 - p0), not normalised: its length is twice the area.
[[nodiscard]] Vec3 FaceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2);
[[nodiscard]] Vec3 MakeVec(float x, float y, float z);
[[nodiscard]] TColor4 MakeColor(float r, float g, float b, float a);
// Each component (r1 - r2) * scale from two successive draws of the demo's
// generator, x first; so six draws per call.
[[nodiscard]] Vec3 RandomVec(float sx, float sy, float sz);
[[nodiscard]] float DegToRad(float degrees);
// p turned about X by angles.x degrees, then about Y by angles.y, then about Z
// by angles.z. The Y turn maps +X onto +Z, the reverse of the textbook
// right-handed sense; the demo's scenes are built around it.
[[nodiscard]] Vec3 RotateVec(const Vec3& p, const Vec3& angles);
