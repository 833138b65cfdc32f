/*
 * Builds the production's meshes in a TMeshBuilder, either by laying out vertex grids and
 * stitching them with quads or by turning a height profile about the Y axis. MakePanel is the
 * basic grid, and MakeBox joins six panels whose axes already face outwards. MakeLathe makes a
 * ring or pole per profile point and joins neighbouring rings, and spheres and cylinders are only
 * profiles fed to it. Torus and tube build their rings directly, then let FaceOutwards pick the
 * winding from the sign of the enclosed volume. Vertex indices are uint16_t, so one mesh has to
 * stay within 65536 vertices.
 */
#include "production/Shapes.h"

#include <cmath>
#include <cstddef>

namespace {
constexpr float kTwoPi = 6.28318530717959f;

Vec3 Add(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Mul(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Unit(const Vec3& a)
{
    const float len = std::sqrt(Dot(a, a));
    // A zero-length vector comes back unchanged instead of dividing by zero.
    return len > 0.0f ? Mul(a, 1.0f / len) : a;
}

// Exact float equality is intended: a profile point written twice in a row marks a hard edge. Both
// copies get their own ring, but the rings are never joined, so the surfaces on either side share
// positions but no vertices.
bool SamePoint(const TProfilePoint& a, const TProfilePoint& b)
{
    return a.radius == b.radius && a.y == b.y;
}

// Vertex indices of one profile point: one pole or a full ring.
std::vector<uint16_t> LatheRing(TMeshBuilder& mesh, const TProfilePoint& point, int segments, float v)
{
    // A point on the axis needs one vertex, not a ring of coincident ones; it sits at u = 0.5 so
    // its texture coordinate is central.
    if (point.radius == 0.0f) {
        return {mesh.AddVertex({0.0f, point.y, 0.0f}, {0.5f, v})};
    }
    std::vector<uint16_t> ring;
    for (int j = 0; j < segments; ++j) {
        const float angle = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
        // Angles run clockwise seen from above, which makes the quads below
        // face outwards for a profile that climbs.
        const Vec3 p{point.radius * std::cos(angle), point.y, -point.radius * std::sin(angle)};
        // u is j / segments and never reaches 1, because there is no seam vertex: JoinRings wraps
        // the last column back to index 0.
        ring.push_back(mesh.AddVertex(p, {static_cast<float>(j) / static_cast<float>(segments), v}));
    }
    return ring;
}

void JoinRings(TMeshBuilder& mesh, const std::vector<uint16_t>& low, const std::vector<uint16_t>& high, int segments)
{
    for (int j = 0; j < segments; ++j) {
        // k wraps to 0 on the last step, which closes the ring. With 8 segments, j = 7 joins to k
        // = 0.
        const int k = (j + 1) % segments;
        // A pole below gives a fan of one triangle per segment, and a pole above gives the same
        // fan with the order reversed. That keeps the winding consistent with the quads between
        // two full rings.
        if (low.size() == 1) {
            mesh.AddTriangle(low[0], high[static_cast<size_t>(k)], high[static_cast<size_t>(j)]);
        } else if (high.size() == 1) {
            mesh.AddTriangle(low[static_cast<size_t>(j)], low[static_cast<size_t>(k)], high[0]);
        } else {
            mesh.AddQuad(low[static_cast<size_t>(j)], low[static_cast<size_t>(k)], high[static_cast<size_t>(k)],
                         high[static_cast<size_t>(j)]);
        }
    }
}
}  // namespace

TMeshBuilder MakePanel(const Vec3& origin, const Vec3& u, const Vec3& v, int n)
{
    TMeshBuilder mesh;
    // n is the number of quads per side. For n = 2, step is 0.5, giving 3 x 3 vertices and 4
    // quads.
    const float step = 1.0f / static_cast<float>(n);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float fu = static_cast<float>(i) * step;
            const float fv = static_cast<float>(j) * step;
            mesh.AddVertex(Add(origin, Add(Mul(u, fu), Mul(v, fv))), {fu, fv});
        }
    }
    // The vertices were added row by row, so (i, j) sits at j * (n + 1) + i; for n = 2, at(1, 1)
    // is 4. This holds only because the panel starts from an empty builder.
    const auto at = [n](int i, int j) { return static_cast<uint16_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            mesh.AddQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return mesh;
}

TMeshBuilder MakeBox(const Vec3& low, const Vec3& high, int n)
{
    // Each panel's origin, u and v are chosen so that u x v points away from the box when high
    // exceeds low on every axis. For +x, u = (0, 0, -dz) and v = (0, dy, 0) give (dz*dy, 0, 0). If
    // low and high are swapped on an axis, the faces turn inwards.
    const Vec3 d = Sub(high, low);
    TMeshBuilder mesh;
    mesh.Append(MakePanel({high.x, low.y, high.z}, {0, 0, -d.z}, {0, d.y, 0}, n));  // +x
    mesh.Append(MakePanel({low.x, low.y, low.z}, {0, 0, d.z}, {0, d.y, 0}, n));     // -x
    mesh.Append(MakePanel({low.x, high.y, high.z}, {d.x, 0, 0}, {0, 0, -d.z}, n));  // +y
    mesh.Append(MakePanel({low.x, low.y, low.z}, {d.x, 0, 0}, {0, 0, d.z}, n));     // -y
    mesh.Append(MakePanel({low.x, low.y, high.z}, {d.x, 0, 0}, {0, d.y, 0}, n));    // +z
    mesh.Append(MakePanel({high.x, low.y, low.z}, {-d.x, 0, 0}, {0, d.y, 0}, n));   // -z
    return mesh;
}

TMeshBuilder MakeLathe(const std::vector<TProfilePoint>& profile, int segments)
{
    TMeshBuilder mesh;
    std::vector<uint16_t> previous;
    // The profile's texture v runs from 0 at the first point to 1 at the last, spread evenly by
    // point index.
    const float last = static_cast<float>(profile.size() - 1);
    for (size_t k = 0; k < profile.size(); ++k) {
        std::vector<uint16_t> ring = LatheRing(mesh, profile[k], segments, static_cast<float>(k) / last);
        // No triangles are built between a point and its repeated twin. The new ring still becomes
        // previous, so the next segment starts from the hard edge.
        if (k > 0 && !SamePoint(profile[k - 1], profile[k])) {
            JoinRings(mesh, previous, ring, segments);
        }
        previous = std::move(ring);
    }
    return mesh;
}

TMeshBuilder MakeSphere(float radius, int segments, int rings)
{
    std::vector<TProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        // a runs from 0 to pi over the rings, so y climbs from -radius to +radius. With rings = 4,
        // k = 2 gives a = pi/2, r = radius and y near 0.
        const float a = kTwoPi * 0.5f * static_cast<float>(k) / static_cast<float>(rings);
        // The ends are forced to radius 0 so they become single pole vertices; sin(pi) in float is
        // not exactly zero.
        const float r = (k == 0 || k == rings) ? 0.0f : radius * std::sin(a);
        profile.push_back({r, -radius * std::cos(a)});
    }
    return MakeLathe(profile, segments);
}

TMeshBuilder MakeCylinder(float radius, float y0, float y1, int segments)
{
    // The profile runs bottom centre, rim, side, rim, top centre. Each rim point is repeated, so
    // the caps and the side get separate vertices and hard edges.
    return MakeLathe({{0, y0}, {radius, y0}, {radius, y0}, {radius, y1}, {radius, y1}, {0, y1}}, segments);
}

TMeshBuilder MakeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments)
{
    TMeshBuilder mesh;
    for (int i = 0; i < majorSegments; ++i) {
        const float phi = kTwoPi * static_cast<float>(i) / static_cast<float>(majorSegments);
        // The minus sign on the sine matches LatheRing's clockwise direction.
        const Vec3 radial{std::cos(phi), 0.0f, -std::sin(phi)};
        for (int j = 0; j < minorSegments; ++j) {
            const float theta = kTwoPi * static_cast<float>(j) / static_cast<float>(minorSegments);
            // r is the distance from the Y axis, ranging from major - minor on the inside to major
            // + minor on the outside.
            const float r = majorRadius + minorRadius * std::cos(theta);
            const Vec3 p{radial.x * r, minorRadius * std::sin(theta), radial.z * r};
            mesh.AddVertex(p, {static_cast<float>(i) / static_cast<float>(majorSegments),
                               static_cast<float>(j) / static_cast<float>(minorSegments)});
        }
    }
    const auto at = [&](int i, int j) {
        // The modulo folds the row and column past the end back onto the first ones, so the torus
        // closes without duplicated vertices.
        return static_cast<uint16_t>((i % majorSegments) * minorSegments + (j % minorSegments));
    };
    for (int i = 0; i < majorSegments; ++i) {
        for (int j = 0; j < minorSegments; ++j) {
            mesh.AddQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    FaceOutwards(mesh);
    return mesh;
}

TMeshBuilder MakeTube(const std::vector<Vec3>& path, const std::vector<float>& radii, int sides)
{
    TMeshBuilder mesh;
    // The start pole is added before the rings; it later caps the first ring as a fan.
    const uint16_t start = mesh.AddVertex(path.front(), {0.5f, 0.0f});
    std::vector<std::vector<uint16_t>> rings;
    for (size_t k = 0; k < path.size(); ++k) {
        // Central difference of the neighbours, one-sided at the two ends. For three points, the
        // middle tangent points from path[0] to path[2].
        const Vec3 tangent = Unit(Sub(path[std::min(k + 1, path.size() - 1)], path[k > 0 ? k - 1 : 0]));
        // The reference axis is switched when the tangent is nearly vertical, so the cross product
        // never gets close to zero length.
        const Vec3 reference = std::fabs(tangent.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 side = Unit(Cross(tangent, reference));
        // tangent and side are unit and perpendicular, so up is already unit length and needs no
        // normalising.
        const Vec3 up = Cross(side, tangent);
        std::vector<uint16_t> ring;
        for (int j = 0; j < sides; ++j) {
            const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(sides);
            const Vec3 offset = Add(Mul(side, std::cos(a) * radii[k]), Mul(up, std::sin(a) * radii[k]));
            ring.push_back(
                mesh.AddVertex(Add(path[k], offset), {static_cast<float>(j) / static_cast<float>(sides),
                                                      static_cast<float>(k) / static_cast<float>(path.size())}));
        }
        rings.push_back(std::move(ring));
    }
    const uint16_t end = mesh.AddVertex(path.back(), {0.5f, 1.0f});
    JoinRings(mesh, {start}, rings.front(), sides);
    for (size_t k = 1; k < rings.size(); ++k) {
        JoinRings(mesh, rings[k - 1], rings[k], sides);
    }
    JoinRings(mesh, rings.back(), {end}, sides);
    // The winding of the rings depends on the path's direction, so it is fixed afterwards from the
    // volume.
    FaceOutwards(mesh);
    return mesh;
}

void FaceOutwards(TMeshBuilder& mesh)
{
    // Six times the enclosed volume; its sign tells which way the faces turn.
    const std::vector<Vec3>& p = mesh.Positions();
    double volume = 0.0;
    for (const TFace3DS& f : mesh.Faces()) {
        // Each term is six times the signed volume of the tetrahedron from the origin to the face.
        // Over a closed mesh the sum does not depend on the origin, and it is positive when the
        // faces are wound counter-clockwise seen from outside.
        volume += static_cast<double>(Dot(p[f.v1], Cross(p[f.v2], p[f.v3])));
    }
    if (volume < 0.0) {
        mesh.FlipWinding();
    }
}
