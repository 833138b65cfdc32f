/*
 * Generates sphere, cylinder and torus meshes by laying out vertex rings and stitching
 * neighbouring rings with AddQuad, wrapping indices so the last column reuses the first. Model3DS
 * and WriteModel3DS turn a mesh into 3DS bytes through TWriter3DS.
 */
#include "support/ModelFixtures.h"

#include "assets/Writer3DS.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Narrows to 16 bits, so a mesh must stay within 65536 vertices.
uint16_t Index(int i)
{
    return static_cast<uint16_t>(i);
}

TMesh3DS Named(const std::string& name)
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.localMatrix = TWriter3DS::Identity();
    return mesh;
}

// Two triangles over the quad whose corners run a, b (along), c, d (back).
void AddQuad(TMesh3DS& mesh, int a, int b, int c, int d)
{
    mesh.faces.push_back({Index(a), Index(b), Index(c), 0});
    mesh.faces.push_back({Index(a), Index(c), Index(d), 0});
}

}  // namespace

TMesh3DS SphereMesh3DS(float radius, int slices, int stacks)
{
    TMesh3DS mesh = Named("Sphere");
    // The north pole is vertex 0. Rings k = 1 to stacks-1 follow, each of slices vertices, so
    // stacks must be at least 2.
    mesh.vertices.push_back({0, 0, radius});
    for (int k = 1; k < stacks; ++k) {
        const float polar = std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(stacks);
        for (int s = 0; s < slices; ++s) {
            const float around = kTwoPi * static_cast<float>(s) / static_cast<float>(slices);
            mesh.vertices.push_back({radius * std::sin(polar) * std::cos(around),
                                     radius * std::sin(polar) * std::sin(around), radius * std::cos(polar)});
        }
    }
    // With slices 8 and stacks 4: 1 + 3 * 8 = 25, so the south pole is index 25 of 26 vertices.
    const int south = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({0, 0, -radius});
    // s % slices wraps slice number slices back to the ring's first vertex, which closes the seam.
    auto ring = [slices](int k, int s) { return 1 + (k - 1) * slices + (s % slices); };
    // Each slice adds 2 * (stacks - 1) triangles: a north fan triangle, stacks - 2 quads and a
    // south fan triangle. Eight slices of 4 stacks give 48.
    for (int s = 0; s < slices; ++s) {
        mesh.faces.push_back({0, Index(ring(1, s)), Index(ring(1, s + 1)), 0});
        for (int k = 1; k + 1 < stacks; ++k) {
            AddQuad(mesh, ring(k, s), ring(k + 1, s), ring(k + 1, s + 1), ring(k, s + 1));
        }
        mesh.faces.push_back({Index(south), Index(ring(stacks - 1, s + 1)), Index(ring(stacks - 1, s)), 0});
    }
    return mesh;
}

TMesh3DS CylinderMesh3DS(float radius, float height, int slices)
{
    TMesh3DS mesh = Named("Cylinder");
    for (const float z : {0.0f, height}) {
        for (int s = 0; s < slices; ++s) {
            const float around = kTwoPi * static_cast<float>(s) / static_cast<float>(slices);
            mesh.vertices.push_back({radius * std::cos(around), radius * std::sin(around), z});
        }
    }
    // Vertices 0 to slices-1 form the bottom ring and slices to 2*slices-1 the top ring, followed
    // by the two centres.
    const int bottomCentre = 2 * slices;
    const int topCentre = bottomCentre + 1;
    mesh.vertices.push_back({0, 0, 0});
    mesh.vertices.push_back({0, 0, height});
    for (int s = 0; s < slices; ++s) {
        const int next = (s + 1) % slices;
        AddQuad(mesh, s, next, slices + next, slices + s);
        // The top fan runs centre, s, next and the bottom fan runs centre, next, s, so each cap
        // faces away from the body.
        mesh.faces.push_back({Index(topCentre), Index(slices + s), Index(slices + next), 0});
        mesh.faces.push_back({Index(bottomCentre), Index(next), Index(s), 0});
    }
    return mesh;
}

TMesh3DS TorusMesh3DS(float majorRadius, float minorRadius, int rings, int sides)
{
    TMesh3DS mesh = Named("Torus");
    for (int i = 0; i < rings; ++i) {
        const float u = kTwoPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j < sides; ++j) {
            const float v = kTwoPi * static_cast<float>(j) / static_cast<float>(sides);
            const float r = majorRadius + minorRadius * std::cos(v);
            mesh.vertices.push_back({r * std::cos(u), r * std::sin(u), minorRadius * std::sin(v)});
        }
    }
    // Wraps both i and j, so ring rings-1 joins ring 0 and side sides-1 joins side 0. rings *
    // sides vertices give 2 * rings * sides faces.
    auto at = [rings, sides](int i, int j) { return (i % rings) * sides + (j % sides); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            AddQuad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return mesh;
}

std::vector<std::byte> Model3DS(const TMesh3DS& mesh)
{
    return TWriter3DS().AddMesh(mesh).Build();
}

void WriteModel3DS(const std::string& path, const TMesh3DS& mesh)
{
    const std::vector<std::byte> bytes = Model3DS(mesh);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
