/*
 * Builds a triangle mesh in memory from three arrays (positions, texture coordinates and faces of
 * 16-bit vertex indices) and hands it over as a 3DS mesh record. Vertices come first, and faces
 * refer to them by the index AddVertex returns; Append and Weld rewrite face indices so they stay
 * consistent. The transforms move positions only, leaving texture coordinates and faces alone,
 * except that a mirroring scale also reverses the winding. ToMesh3DS copies everything, swapping
 * axes from the engine's Y-up frame to the file's Z-up frame.
 */
#include "production/MeshBuilder.h"

#include "assets/Writer3DS.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Turns (a, b) by the angle, right-handed: the plane's first axis goes
// towards its second.
void Turn(float& a, float& b, float degrees)
{
    const float c = std::cos(degrees * kDegToRad);
    const float s = std::sin(degrees * kDegToRad);
    // Worked case: at 90 degrees c is 0 and s is 1, so (a, b) = (1, 0) becomes (0, 1), which
    // carries the first axis onto the second.
    const float na = c * a - s * b;
    const float nb = s * a + c * b;
    a = na;
    b = nb;
}
}  // namespace

uint16_t TMeshBuilder::AddVertex(const Vec3& position, const TTexCoord& uv)
{
    // The cap of 65535 keeps every index, 0 to 65534, within the uint16_t that faces store. The
    // check runs before the push, so a failing call leaves the arrays unchanged.
    if (positions_.size() >= 65535) {
        throw std::length_error("mesh has more vertices than a 3DS file holds");
    }
    positions_.push_back(position);
    uvs_.push_back(uv);
    return static_cast<uint16_t>(positions_.size() - 1);
}

void TMeshBuilder::AddTriangle(uint16_t a, uint16_t b, uint16_t c)
{
    faces_.push_back(TFace3DS{a, b, c, 0});
}

void TMeshBuilder::AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    // Both triangles share the a-c diagonal and keep the quad's corner order, so they face the
    // same way the quad does.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void TMeshBuilder::Append(const TMeshBuilder& other)
{
    const size_t base = positions_.size();
    // Checked before anything is inserted, so an append that would overflow throws with this mesh
    // untouched.
    if (base + other.positions_.size() > 65535) {
        throw std::length_error("mesh has more vertices than a 3DS file holds");
    }
    positions_.insert(positions_.end(), other.positions_.begin(), other.positions_.end());
    uvs_.insert(uvs_.end(), other.uvs_.begin(), other.uvs_.end());
    for (const TFace3DS& f : other.faces_) {
        // The other mesh's vertices now start at base, so its indices shift by it: with base 100,
        // its face (0, 1, 2) becomes (100, 101, 102).
        faces_.push_back(TFace3DS{static_cast<uint16_t>(f.v1 + base), static_cast<uint16_t>(f.v2 + base),
                                  static_cast<uint16_t>(f.v3 + base), 0});
    }
}

void TMeshBuilder::Transform(const std::function<Vec3(const Vec3&)>& map)
{
    for (Vec3& p : positions_) {
        p = map(p);
    }
}

void TMeshBuilder::Translate(const Vec3& offset)
{
    Transform([&](const Vec3& p) { return Vec3{p.x + offset.x, p.y + offset.y, p.z + offset.z}; });
}

void TMeshBuilder::Scale(const Vec3& factors)
{
    Transform([&](const Vec3& p) { return Vec3{p.x * factors.x, p.y * factors.y, p.z * factors.z}; });
    // A mirroring scale turns the faces inside out; keep them facing out.
    if (factors.x * factors.y * factors.z < 0.0f) {
        FlipWinding();
    }
}

void TMeshBuilder::RotateX(float degrees)
{
    for (Vec3& p : positions_) {
        Turn(p.y, p.z, degrees);
    }
}

void TMeshBuilder::RotateY(float degrees)
{
    for (Vec3& p : positions_) {
        // The pair is (z, x), not (x, z), so a positive turn carries +z towards +x, as the
        // right-handed rule about Y requires.
        Turn(p.z, p.x, degrees);
    }
}

void TMeshBuilder::RotateZ(float degrees)
{
    for (Vec3& p : positions_) {
        Turn(p.x, p.y, degrees);
    }
}

void TMeshBuilder::FlipWinding()
{
    for (TFace3DS& f : faces_) {
        // Swapping two corners reverses each triangle's order, which changes the side that counts
        // as its front.
        std::swap(f.v2, f.v3);
    }
}

void TMeshBuilder::Weld()
{
    // The map key is the exact float triple. The first vertex at a place keeps its slot and its
    // texture coordinate, and later vertices at that place are dropped along with theirs.
    std::map<std::tuple<float, float, float>, uint16_t> first;
    std::vector<uint16_t> remap(positions_.size());
    std::vector<Vec3> positions;
    std::vector<TTexCoord> uvs;
    for (size_t i = 0; i < positions_.size(); ++i) {
        const Vec3& p = positions_[i];
        const auto [it, added] = first.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<uint16_t>(positions.size()));
        if (added) {
            positions.push_back(p);
            uvs.push_back(uvs_[i]);
        }
        // remap sends each old index to its kept vertex: if vertices 0 and 3 share a place,
        // remap[3] is 0. The faces are rewritten through it below.
        remap[i] = it->second;
    }
    positions_ = std::move(positions);
    uvs_ = std::move(uvs);
    for (TFace3DS& f : faces_) {
        f = TFace3DS{remap[f.v1], remap[f.v2], remap[f.v3], 0};
    }
}

TMesh3DS TMeshBuilder::ToMesh3DS(const std::string& name) const
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.localMatrix = TWriter3DS::Identity();
    mesh.vertices.reserve(positions_.size());
    // Engine (x, y, z) is file (x, -z, y): the loading brush turns file +Z
    // back onto +Y.
    for (const Vec3& p : positions_) {
        // Engine (1, 2, 3) becomes file (1, -3, 2). The swap is a proper rotation about X, so the
        // faces below keep their winding unchanged.
        mesh.vertices.push_back(TPoint3DS{p.x, -p.z, p.y});
    }
    for (const TTexCoord& uv : uvs_) {
        mesh.textureVertices.push_back(TTexVert3DS{uv.u, uv.v});
    }
    mesh.faces = faces_;
    return mesh;
}
