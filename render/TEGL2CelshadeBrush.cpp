/*
 * Copies one mesh, either from a 3DS file or from an existing mesh, and adds a zeroed shade value
 * per vertex, so that DrawShaded has a ramp coordinate for every corner. ComputeShade fills those
 * values from the caller's lights, and BuildCreaseEdges fills the edge list. The Draw methods then
 * issue immediate-mode or array GL calls and put back only part of the state they change.
 */
#include "render/TEGL2CelshadeBrush.h"

#include "gl/Billboards.h"
#include "gl/EGL2Materials.h"
#include "gl/RampTextures.h"
#include "gl/SceneState.h"
#include "render/TEGLBrush.h"

#include <GL/gl.h>

namespace {

// A file with fewer meshes than asked for gives an empty mesh, not a read
// past the brush's list.
const TMeshDataN& MeshOrEmpty(const TEGLBrush& brush, int32_t meshIndex)
{
    static const TMeshDataN empty;
    return meshIndex >= 0 && meshIndex < brush.MeshCount() ? *brush.meshes[static_cast<size_t>(meshIndex)] : empty;
}

}  // namespace

TEGL2CelshadeBrush::TEGL2CelshadeBrush(const std::string& fileName, int32_t meshIndex)
{
    // The temporary brush lives until the end of this full expression, so TakeMesh copies the mesh
    // before the brush and its meshes are destroyed.
    TakeMesh(MeshOrEmpty(TEGLBrush(fileName), meshIndex));
}

TEGL2CelshadeBrush::TEGL2CelshadeBrush(std::span<const std::byte> bytes, const std::string& fileName, int32_t meshIndex)
{
    TakeMesh(MeshOrEmpty(TEGLBrush(bytes, fileName), meshIndex));
}

TEGL2CelshadeBrush::TEGL2CelshadeBrush(const TMeshDataN& mesh)
{
    TakeMesh(mesh);
}

void TEGL2CelshadeBrush::TakeMesh(const TMeshDataN& mesh)
{
    CopyFrom(mesh);
    // The shade array is sized to the copied vertices; until ComputeShade runs, every corner
    // samples the ramp at s = 0.
    shade.assign(static_cast<size_t>(VertexCount()), 0.0f);
}

void TEGL2CelshadeBrush::BuildCreaseEdges()
{
    // BuildEdges first fills edges from the geometry, and KeepCreaseEdges then works on that list,
    // so the order matters.
    BuildEdges(edges, *this);
    KeepCreaseEdges(edges, *this);
}

void TEGL2CelshadeBrush::ComputeShade(const TLights& lights)
{
    ComputeShadeValues(shade, vertices, normals, lights);
}

void TEGL2CelshadeBrush::DrawShaded(int32_t rampTexture) const
{
    UseTexture(rampTexture);
    // Only s varies (t is 0 throughout), so a ramp can be sampled as a line.
    const bool line = BeginRampSampling(rampTexture);
    glBegin(GL_TRIANGLES);
    for (const TFace& face : faces) {
        for (const int32_t corner : {face.a, face.b, face.c}) {
            const size_t i = static_cast<size_t>(corner);
            glTexCoord1f(shade[i]);
            glVertex3fv(&vertices[i].x);
        }
    }
    glEnd();
    if (line) {
        EndRampSampling();
    }
}

void TEGL2CelshadeBrush::DrawSilhouette(float width) const
{
    glEnable(GL_CULL_FACE);
    // With front faces culled and back faces drawn as lines, only the back-facing polygons'
    // outlines are drawn. GL_LEQUAL lets lines at the filled mesh's own depth pass.
    glPolygonMode(GL_BACK, GL_LINE);
    glLineWidth(width);
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LEQUAL);
    DrawArrays();
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);
    glPolygonMode(GL_BACK, GL_FILL);
}

void TEGL2CelshadeBrush::DrawCreaseEdges(float width) const
{
    glDepthFunc(GL_LEQUAL);
    glLineWidth(width);
    glBegin(GL_LINES);
    for (const TEdge& edge : edges) {
        glVertex3fv(&vertices[static_cast<size_t>(edge.lowVertex)].x);
        glVertex3fv(&vertices[static_cast<size_t>(edge.highVertex)].x);
    }
    glEnd();
    glDepthFunc(GL_LESS);
}

void TEGL2CelshadeBrush::DrawHighlights(const Vec3& lightPos, const Vec3& eyePos, float size, float exponent,
                                        int32_t flareTexture) const
{
    UseTexture(flareTexture);
    const TSpriteOutline& outline = SpriteOutlineOf(flareTexture);
    BlendAdditive();
    // Depth writes are off while the sprites are drawn, so overlapping flares add up instead of
    // hiding one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const float halfSize = HighlightSize(vertices[i], normals[i], lightPos, eyePos, size, exponent);
        // HighlightSize gives zero or less for a vertex that shows no highlight, and such a vertex
        // gets no sprite.
        if (halfSize > 0.0f) {
            DrawBillboard(vertices[i], halfSize, &outline);
        }
    }
    glDepthMask(GL_TRUE);
}
