#pragma once
// A mesh with one normal per vertex, kept the same length as the positions.
// Owned by whoever made it (a brush, an effect); drawing needs a current GL
// context on the main thread.
#include "render/TMeshData.h"

class TMeshDataN : public TMeshData {
public:
    // Also appends a zero normal.
    int32_t AddVertex(const Vec3& position, const TTexCoord& texcoord) override;
    // One GL_TRIANGLES block per face, texcoord, normal and position per corner.
    void Draw() const override;
    // Also resizes the normals and recomputes all of them.
    void SetSize(int32_t vertexCount, int32_t faceCount) override;
    // Vertex, normal and texcoord arrays, one glDrawElements.
    void DrawArrays() const override;
    // Welds, then smooths the normals across the closed seams.
    void WeldVertices() override;
    void Clear() override;

    // Area-weighted vertex normals. A vertex on no face, or only on faces of
    // zero area, gets a non-number normal.
    void ComputeNormals();
    // The normal of one vertex from a scan of every face (a face naming the
    // vertex twice counts twice).
    [[nodiscard]] Vec3 ComputeVertexNormal(int32_t index) const;
    // Every normal as ComputeVertexNormal gives it, bit for bit, without the
    // scan per vertex: the sums happen in the same face order.
    void ComputeNormalsPerVertex();
    // Multiplies every position component-wise; normals are left alone.
    void Scale(const Vec3& factors);

    TVertexArray normals;
};
