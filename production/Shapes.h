#pragma once
// Closed solids and flat panels for the production's models, built in the
// engine's frame (Y up) with their faces turned outwards. Sizes are in model
// units; segment counts decide the smoothness.
#include "production/MeshBuilder.h"

#include <vector>

// A point of a lathe profile: distance from the Y axis and height.
struct TProfilePoint {
    float radius = 0.0f;
    float y = 0.0f;
};

// A flat rectangle from origin along u and v, split into n x n quads, facing
// the side that u x v points to. Texture coordinates run 0 to 1 along u and v.
[[nodiscard]] TMeshBuilder MakePanel(const Vec3& origin, const Vec3& u, const Vec3& v, int n = 1);

// An axis-aligned box, each side split into n x n quads. Sides do not share
// vertices, so its edges stay hard.
[[nodiscard]] TMeshBuilder MakeBox(const Vec3& low, const Vec3& high, int n = 1);

// The profile turned about the Y axis. Points with radius 0 become single pole
// vertices; two equal points in a row make a hard edge. The ring has no seam,
// so the surface is smooth all round.
[[nodiscard]] TMeshBuilder MakeLathe(const std::vector<TProfilePoint>& profile, int segments);

[[nodiscard]] TMeshBuilder MakeSphere(float radius, int segments, int rings);
// Capped, from y0 to y1, with hard rims.
[[nodiscard]] TMeshBuilder MakeCylinder(float radius, float y0, float y1, int segments);
// Lying in the XZ plane about the Y axis; no two vertices at one place.
[[nodiscard]] TMeshBuilder MakeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments);
// A capped tube through the points, with one radius per point.
[[nodiscard]] TMeshBuilder MakeTube(const std::vector<Vec3>& path, const std::vector<float>& radii, int sides);

// Flips the whole mesh when its faces point inwards (closed meshes only).
void FaceOutwards(TMeshBuilder& mesh);
