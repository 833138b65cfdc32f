#pragma once
// The window-free half of cel shading: the edge list of a mesh with the two
// faces along each edge, the crease test, the per-vertex shade values read
// against the light ramp and the size of a specular flare. Pure arithmetic
// on the mesh's arrays, run at load (edges) or once per frame (shade); the
// drawing lives in TEGL2CelshadeBrush.
#include "render/TMeshData.h"

#include <cstdint>
#include <vector>

// Light positions; every scene keeps exactly one.
using TLights = std::vector<Vec3>;

struct TEdge {
    int32_t lowVertex = 0;
    int32_t highVertex = 0;
    int32_t face1 = 0;  // runs along the edge from lowVertex to highVertex
    int32_t face2 = 0;  // runs back from highVertex to lowVertex; 0 when none does
};

using TEdgeBuffer = std::vector<TEdge>;

// One edge per face corner that runs from a lower to a higher index, in face
// and corner order; face2 is the first face (in face order) that runs the
// other way. Edges that no face runs upwards are not recorded; an open edge
// is paired with face 0. Near-linear: the reverse corners find their edges
// through a hash of (low, high) instead of a scan of the list.
void BuildEdges(TEdgeBuffer& edges, const TMeshData& mesh);

// Keeps, in order, the edges whose two face normals (unnormalised, so tiny
// faces count as creases too) have a dot product below 0.01: roughly the
// edges where the surface folds by 90 degrees or more.
void KeepCreaseEdges(TEdgeBuffer& edges, const TMeshData& mesh);

// Per-vertex diffuse term in [0, 1] for the last light of the list: each
// light overwrites what the one before gave. A vertex lit edge-on, from
// behind or with an undefined normal gets 0. An empty list leaves shade as
// it is. shade must hold one value per vertex of positions.
void ComputeShadeValues(std::vector<float>& shade, const TVertexArray& positions, const TVertexArray& normals,
                        const TLights& lights);

// Half-size of the flare at a vertex: size · (m^exponent − 0.5), m the
// cosine between the mirrored light ray and the eye direction; 0 when the
// vertex faces away from the light or the flare would be empty.
[[nodiscard]] float HighlightSize(const Vec3& position, const Vec3& normal, const Vec3& lightPos, const Vec3& eyePos,
                                  float size, float exponent);
