#pragma once
// One triangle mesh under construction, in the engine's frame (Y up,
// counter-clockwise corners facing the viewer). ToMesh3DS hands it over in
// the 3DS file's frame (Z up), which the brushes turn back by rotating 270
// degrees about X. Plain data; no GL.
#include "assets/Types3DS.h"
#include "core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TMeshBuilder {
public:
    uint16_t AddVertex(const Vec3& position, const TTexCoord& uv = {});
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c);
    // a, b, c, d counter-clockwise seen from the front.
    void AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d);

    void Append(const TMeshBuilder& other);
    void Transform(const std::function<Vec3(const Vec3&)>& map);
    void Translate(const Vec3& offset);
    void Scale(const Vec3& factors);
    // Degrees, right-handed, about the axis through the origin.
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    // Turns the mesh inside out (for rooms seen from within).
    void FlipWinding();
    // Makes vertices at exactly the same place one vertex, so faces share
    // them and normals come out smooth across the seams.
    void Weld();

    [[nodiscard]] size_t VertexCount() const { return positions_.size(); }
    [[nodiscard]] size_t FaceCount() const { return faces_.size(); }
    [[nodiscard]] const std::vector<Vec3>& Positions() const { return positions_; }
    [[nodiscard]] const std::vector<TFace3DS>& Faces() const { return faces_; }

    [[nodiscard]] TMesh3DS ToMesh3DS(const std::string& name) const;

private:
    std::vector<Vec3> positions_;
    std::vector<TTexCoord> uvs_;
    std::vector<TFace3DS> faces_;
};
