#pragma once
// Closed triangle meshes made on the spot for the technique and effect
// tests: in the 3DS file's frame (Z up), wound counter-clockwise seen from
// outside, with every vertex shared by its neighbouring faces (no seams).
#include "assets/Types3DS.h"

#include <cstddef>
#include <string>
#include <vector>

// Poles on the Z axis, rings of `slices` vertices between them.
[[nodiscard]] TMesh3DS SphereMesh3DS(float radius, int slices, int stacks);
// From z = 0 to z = height, with both caps fanned from a centre vertex.
[[nodiscard]] TMesh3DS CylinderMesh3DS(float radius, float height, int slices);
// Around the Z axis; vertex 0 sits at (major + minor, 0, 0).
[[nodiscard]] TMesh3DS TorusMesh3DS(float majorRadius, float minorRadius, int rings, int sides);

// A 3DS file holding the one mesh.
[[nodiscard]] std::vector<std::byte> Model3DS(const TMesh3DS& mesh);
void WriteModel3DS(const std::string& path, const TMesh3DS& mesh);
