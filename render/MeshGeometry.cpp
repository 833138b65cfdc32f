/*
 * Rotates mesh positions and builds smooth vertex normals by summing face normals at each corner.
 * The sums are taken from a separate position array, and faces whose indices fall outside both
 * arrays are skipped.
 */
#include "render/MeshGeometry.h"

#include <algorithm>

namespace {

bool CornersBelow(const TFace& face, int32_t limit)
{
    return face.a >= 0 && face.b >= 0 && face.c >= 0 && face.a < limit && face.b < limit && face.c < limit;
}

void AddTo(Vec3& sum, const Vec3& v)
{
    sum = Add(sum, v);
}

}  // namespace

void RotateMesh(TMeshData& mesh, const Vec3& angles)
{
    for (Vec3& p : mesh.vertices) {
        p = RotateVec(p, angles);
    }
}

void ComputeNormalsFrom(TMeshDataN& mesh, const TVertexArray& positions)
{
    mesh.normals.assign(mesh.vertices.size(), Vec3{});
    // The bound is the smaller of the vertex count and the position count, so every index that
    // passes CornersBelow is valid in both arrays.
    const int32_t limit = std::min(mesh.VertexCount(), static_cast<int32_t>(positions.size()));
    for (const TFace& face : mesh.faces) {
        if (!CornersBelow(face, limit)) {
            continue;
        }
        // The face normal is added unnormalised, so larger faces weigh more in each vertex's sum.
        const Vec3 n = FaceNormal(positions[face.a], positions[face.b], positions[face.c]);
        AddTo(mesh.normals[face.a], n);
        AddTo(mesh.normals[face.b], n);
        AddTo(mesh.normals[face.c], n);
    }
    // Each sum is normalised only once every face has been added.
    for (Vec3& n : mesh.normals) {
        Normalize(n);
    }
}
