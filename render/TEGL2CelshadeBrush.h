#pragma once
// A mesh drawn in cartoon style: flat bands of light from a ramp texture
// (its bottom row, read left to right by the shade value), a thick back-face
// silhouette, black lines along sharp creases and flare sprites where a
// specular highlight would be. Copies one mesh out of a 3DS file and adds a
// shade value per vertex and an edge list; the caller keeps the lights.
//
// Owned by the effect that made it, for the whole run. Loading needs no GL;
// the Draw* operations need a current GL context on the main thread and
// leave the state they describe behind. Load the ramp with TextureFilter 0
// so that the bands stay hard.
#include "render/CelShading.h"
#include "render/TMeshDataNM.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TEGL2CelshadeBrush : public TMeshDataNM {
public:
    TEGL2CelshadeBrush() = default;
    // Mesh meshIndex of the file, upright as TEGLBrush turns it. A file with
    // fewer meshes gives an empty brush, which draws nothing. The 3DS
    // reader's errors come out as they are.
    TEGL2CelshadeBrush(const std::string& fileName, int32_t meshIndex);
    // The same from a file already in memory; fileName only names errors.
    TEGL2CelshadeBrush(std::span<const std::byte> bytes, const std::string& fileName, int32_t meshIndex);
    // A copy of mesh's geometry.
    explicit TEGL2CelshadeBrush(const TMeshDataN& mesh);

    // Replaces edges with the crease edges of the current geometry.
    void BuildCreaseEdges();
    // Shade values from the current positions and normals (see ComputeShadeValues).
    void ComputeShade(const TLights& lights);

    // The faces textured by the ramp at each corner's shade value, in
    // whatever lighting and colour the caller set.
    void DrawShaded(int32_t rampTexture) const;
    // Back faces as lines of the given width in the current colour, over the
    // filled mesh. Leaves face culling on (back faces), depth test GL_LESS.
    void DrawSilhouette(float width) const;
    // The edge list as lines in the current colour, over the filled mesh.
    void DrawCreaseEdges(float width) const;
    // Additive flare sprites at the vertices that mirror the light into the
    // eye; leaves additive blending on, the flare bound, lighting off.
    void DrawHighlights(const Vec3& lightPos, const Vec3& eyePos, float size, float exponent,
                        int32_t flareTexture) const;

    std::vector<float> shade;  // one per vertex, in [0, 1]
    TEdgeBuffer edges;

private:
    void TakeMesh(const TMeshDataN& mesh);
};
