#pragma once
// Triangle geometry: positions, one texture coordinate per position, and
// faces that index them. Filled by the 3DS loader or by the effect that owns
// it; faces are written straight into `faces` by their producers. Every face
// index must be below VertexCount() before the mesh is drawn (the loader
// guarantees it for meshes from files). The drawing operations need a current
// GL context on the main thread; everything else is plain data work.
#include "core/Types.h"
#include "render/VectorMath.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TMeshData {
public:
    TMeshData() = default;
    virtual ~TMeshData() = default;
    TMeshData(const TMeshData&) = delete;
    TMeshData& operator=(const TMeshData&) = delete;
    TMeshData(TMeshData&&) = default;
    TMeshData& operator=(TMeshData&&) = default;

    // Appends a vertex and returns its index.
    virtual int32_t AddVertex(const Vec3& position, const TTexCoord& texcoord);
    // Immediate mode: one GL_TRIANGLES block, texcoord and position per corner.
    virtual void Draw() const;
    // Resizes the arrays; new entries are zero.
    virtual void SetSize(int32_t vertexCount, int32_t faceCount);
    // Client-side vertex and texcoord arrays, one glDrawElements.
    virtual void DrawArrays() const;
    // Points every face corner of a group of exactly coincident vertices at
    // the group's highest index. Vertices are not removed.
    virtual void WeldVertices();
    // Empties every array.
    virtual void Clear();

    // The positions of a face's three corners, in corner order.
    [[nodiscard]] std::array<Vec3, 3> GetFaceCorners(int32_t faceIndex) const;
    [[nodiscard]] int32_t VertexCount() const { return static_cast<int32_t>(vertices.size()); }
    [[nodiscard]] int32_t FaceCount() const { return static_cast<int32_t>(faces.size()); }
    // True when every index of the face names an existing vertex.
    [[nodiscard]] bool FaceInRange(const TFace& face) const;
    // True when every face index names an existing vertex.
    [[nodiscard]] bool FacesInRange() const;

    TVertexArray vertices;
    std::vector<TFace> faces;
    std::vector<TTexCoord> texcoords;  // same length as vertices
    std::string name;                  // the 3DS object name; empty otherwise
};

// For each vertex, the index its face corners are re-pointed to by welding:
// the highest index of its group of exactly equal positions (+0 and -0 count
// as equal; a vertex with a non-number component equals nothing).
[[nodiscard]] std::vector<int32_t> WeldTargets(const TVertexArray& positions);
