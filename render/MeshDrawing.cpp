/*
 * Immediate-mode GL passes over a mesh: an outline pass that draws back faces as lines, and a flat
 * pass that sends one normal per triangle.
 */
#include "render/MeshDrawing.h"

#include <GL/gl.h>

namespace {

void SendCorner(const TMeshDataN& mesh, int32_t corner, bool withNormal)
{
    const size_t i = static_cast<size_t>(corner);
    glTexCoord2f(mesh.texcoords[i].u, mesh.texcoords[i].v);
    if (withNormal) {
        glNormal3f(mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z);
    }
    glVertex3f(mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z);
}

}  // namespace

void DrawOutline(const TMeshData& mesh, float width)
{
    glEnable(GL_CULL_FACE);
    // Front faces are culled, so only back faces remain, and those are drawn as lines. GL_LEQUAL
    // lets the lines pass where they meet the depth the filled pass left behind.
    glPolygonMode(GL_BACK, GL_LINE);
    glLineWidth(width);
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LEQUAL);
    mesh.DrawArrays();
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_BACK, GL_FILL);
}

void DrawFlat(const TMeshDataN& mesh)
{
    for (const TFace& face : mesh.faces) {
        glBegin(GL_TRIANGLES);
        SendCorner(mesh, face.a, true);
        // The corner after it gets no normal of its own: GL keeps the current normal set for
        // face.a, so all three corners are lit with it.
        SendCorner(mesh, face.b, false);
        SendCorner(mesh, face.c, false);
        glEnd();
    }
}
