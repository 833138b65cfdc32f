/*
 * Works out cel-shading data from a mesh's arrays. BuildEdges makes two passes over the face
 * corners: the first records each upward edge and chains repeats of the same vertex pair through a
 * hash map, and the second pairs them with the first face that runs the same edge downwards.
 * KeepCreaseEdges then filters that list by the faces' normals. The shade and highlight functions
 * are separate per-vertex formulas that read the light and eye positions.
 */
#include "render/CelShading.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr int32_t kUnpaired = -1;

struct TEdgeChain {
    int32_t first = kUnpaired;
    int32_t last = kUnpaired;
};

uint64_t EdgeKey(int32_t low, int32_t high)
{
    // Packs the pair into 64 bits, so every (low, high) pair gets its own key.
    return (static_cast<uint64_t>(static_cast<uint32_t>(low)) << 32) | static_cast<uint32_t>(high);
}

template <typename Visit>
void ForEachCorner(const TMeshData& mesh, Visit visit)
{
    for (int32_t j = 0; j < mesh.FaceCount(); ++j) {
        const TFace& face = mesh.faces[static_cast<size_t>(j)];
        visit(j, face.a, face.b);
        visit(j, face.b, face.c);
        visit(j, face.c, face.a);
    }
}

}  // namespace

void BuildEdges(TEdgeBuffer& edges, const TMeshData& mesh)
{
    edges.clear();
    edges.reserve(static_cast<size_t>(mesh.FaceCount()) * 3);
    // Edges sharing a key are chained in list order: a non-manifold mesh can
    // run the same edge upwards more than once.
    std::vector<int32_t> nextOfKey;
    nextOfKey.reserve(edges.capacity());
    std::unordered_map<uint64_t, TEdgeChain> chains;
    chains.reserve(edges.capacity());
    ForEachCorner(mesh, [&](int32_t face, int32_t a, int32_t b) {
        // Only upward corners are recorded here. For faces (0,1,2) and (2,1,3) this gives edges
        // {0,1,f0}, {1,2,f0} and {1,3,f1}.
        if (a >= b) {
            return;
        }
        const int32_t index = static_cast<int32_t>(edges.size());
        edges.push_back({a, b, face, kUnpaired});
        nextOfKey.push_back(kUnpaired);
        // When the key is already there, the new edge is linked after the chain's last one, which
        // keeps list order.
        if (const auto [it, added] = chains.try_emplace(EdgeKey(a, b), TEdgeChain{index, index}); !added) {
            nextOfKey[static_cast<size_t>(it->second.last)] = index;
            it->second.last = index;
        }
    });
    // The first reverse face pairs every edge of its key at once, so later
    // ones would find nothing unpaired: the key can go.
    ForEachCorner(mesh, [&](int32_t face, int32_t a, int32_t b) {
        if (b >= a) {
            return;
        }
        // In the example, face 1's corner 2→1 finds key (1,2) and sets edge {1,2}'s face2 to 1.
        // Corners 2→0 and 3→2 find no key.
        const auto it = chains.find(EdgeKey(b, a));
        if (it == chains.end()) {
            return;
        }
        for (int32_t e = it->second.first; e != kUnpaired; e = nextOfKey[static_cast<size_t>(e)]) {
            edges[static_cast<size_t>(e)].face2 = face;
        }
        chains.erase(it);
    });
    for (TEdge& edge : edges) {
        // Edges that are still unpaired become face 0.
        edge.face2 = std::max(edge.face2, 0);
    }
}

void KeepCreaseEdges(TEdgeBuffer& edges, const TMeshData& mesh)
{
    auto normalOf = [&mesh](int32_t face) {
        const std::array<Vec3, 3> p = mesh.GetFaceCorners(face);
        return FaceNormal(p[0], p[1], p[2]);
    };
    // Normals are compared unnormalised. A NaN product fails the < test, so such an edge is
    // removed.
    std::erase_if(edges, [&](const TEdge& edge) { return !(Dot(normalOf(edge.face1), normalOf(edge.face2)) < 0.01f); });
}

void ComputeShadeValues(std::vector<float>& shade, const TVertexArray& positions, const TVertexArray& normals,
                        const TLights& lights)
{
    if (lights.empty()) {
        return;
    }
    const Vec3& light = lights.back();
    for (size_t i = 0; i < positions.size(); ++i) {
        // d runs from the light to the vertex. When they coincide the length is 0 and s comes out
        // NaN, which the >= test turns into 0.
        const Vec3 d = Sub(positions[i], light);
        const float length = std::sqrt(Dot(d, d));
        const float s = Dot({d.x / length, d.y / length, d.z / length}, normals[i]);
        shade[i] = s >= 0.0f ? s : 0.0f;
    }
}

float HighlightSize(const Vec3& position, const Vec3& normal, const Vec3& lightPos, const Vec3& eyePos, float size,
                    float exponent)
{
    Vec3 toEye = Sub(position, eyePos);
    Normalize(toEye);
    Vec3 ray = Sub(lightPos, position);
    Normalize(ray);
    if (Dot(ray, normal) >= 0.0f) {
        return 0.0f;
    }
    // With m = 1 and any exponent, k = 0.5, so the result is size/2. With exponent 2, m must
    // exceed about 0.707 for any flare at all.
    const float m = std::max(Dot(Reflect(ray, normal), toEye), 0.0f);
    const float k = std::pow(m, exponent) - 0.5f;
    return k > 0.0f ? size * k : 0.0f;
}
