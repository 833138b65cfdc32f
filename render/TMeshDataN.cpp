/*
 * Adds a normal per vertex to the base mesh, grown with the positions and recomputed whenever the
 * geometry or the sharing of corners changes. ComputeNormals hands the work to ComputeNormalsFrom,
 * while ComputeVertexNormal rescans every face for one vertex. Both draw paths send a normal with
 * each corner.
 */
#include "render/TMeshDataN.h"

#include "render/MeshGeometry.h"

#include <GL/gl.h>

int32_t TMeshDataN::AddVertex(const Vec3& position, const TTexCoord& texcoord)
{
    // Pushed before the base call so both arrays grow together; it stays zero until the normals
    // are recomputed.
    normals.push_back({});
    return TMeshData::AddVertex(position, texcoord);
}

void TMeshDataN::SetSize(int32_t vertexCount, int32_t faceCount)
{
    TMeshData::SetSize(vertexCount, faceCount);
    normals.resize(static_cast<size_t>(vertexCount));
    ComputeNormalsPerVertex();
}

void TMeshDataN::WeldVertices()
{
    TMeshData::WeldVertices();
    // Welding moves corners between vertices, so normals computed earlier no longer match the
    // faces around each vertex.
    ComputeNormals();
}

void TMeshDataN::Clear()
{
    TMeshData::Clear();
    normals.clear();
}

void TMeshDataN::ComputeNormals()
{
    ComputeNormalsFrom(*this, vertices);
}

Vec3 TMeshDataN::ComputeVertexNormal(int32_t index) const
{
    Vec3 sum{};
    for (size_t f = 0; f < faces.size(); ++f) {
        const TFace& face = faces[f];
        if (!FaceInRange(face)) {
            continue;  // as ComputeNormals does: never read past the vertices
        }
        for (const int32_t corner : {face.a, face.b, face.c}) {
            if (corner == index) {
                const std::array<Vec3, 3> p = GetFaceCorners(static_cast<int32_t>(f));
                // FaceNormal is not normalised, so larger faces weigh more; a vertex on no face
                // keeps a zero sum, which Normalize turns into non-numbers.
                sum = Add(sum, FaceNormal(p[0], p[1], p[2]));
            }
        }
    }
    Normalize(sum);
    return sum;
}

void TMeshDataN::ComputeNormalsPerVertex()
{
    // Summing every face into its three corners visits each vertex's faces
    // in the same order as the scan of ComputeVertexNormal, so the float sums
    // are identical.
    ComputeNormals();
}

void TMeshDataN::Scale(const Vec3& factors)
{
    // A non-uniform factor tilts the faces, so the normals match them again only after
    // ComputeNormals.
    for (Vec3& p : vertices) {
        p = {p.x * factors.x, p.y * factors.y, p.z * factors.z};
    }
}

void TMeshDataN::Draw() const
{
    for (const TFace& face : faces) {
        glBegin(GL_TRIANGLES);
        for (const int32_t corner : {face.a, face.b, face.c}) {
            const size_t i = static_cast<size_t>(corner);
            glTexCoord2f(texcoords[i].u, texcoords[i].v);
            glNormal3f(normals[i].x, normals[i].y, normals[i].z);
            glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
        }
        glEnd();
    }
}

void TMeshDataN::DrawArrays() const
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    // glNormalPointer always reads three components, so the normals need the same packing as the
    // positions.
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords.data());
    glDrawElements(GL_TRIANGLES, FaceCount() * 3, GL_UNSIGNED_INT, faces.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
