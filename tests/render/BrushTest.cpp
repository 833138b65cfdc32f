/*
 * Builds brushes from 3DS data written in memory and checks the upright turn: the file's Z-up
 * ground plane becomes the XZ plane, with normals along +Y or -Y by winding. Scaling must leave
 * the normals alone. A file holding only a camera gives a brush with no meshes, and a path with no
 * file behind it throws.
 */
#include "render/TEGLBrush.h"

#include "assets/File3DS.h"
#include "assets/Writer3DS.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A unit square in the file's ground plane, counter-clockwise seen from +Z
// (the file's up), and the same square wound the other way.
TMesh3DS Square(const std::string& name, bool facingUp)
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The reversed winding flips the face normal, which is why the "Down" mesh's normals are
    // expected at y = -1.
    mesh.faces = facingUp ? std::vector<TFace3DS>{{0, 1, 2, 0}, {0, 2, 3, 0}}
                          : std::vector<TFace3DS>{{0, 2, 1, 0}, {0, 3, 2, 0}};
    mesh.localMatrix = TWriter3DS::Identity();
    return mesh;
}

TEGLBrush TwoSquares()
{
    // Mesh order in the file is kept: "Up" is expected at meshes[0] and "Down" at meshes[1].
    return TEGLBrush(TWriter3DS().AddMesh(Square("Up", true)).AddMesh(Square("Down", false)).Build(), "squares.3ds");
}

TEST(BrushUpright, FileGroundPlaneBecomesTheXZPlaneWithVerticalNormals)
{
    const TEGLBrush brush = TwoSquares();
    ASSERT_EQ(brush.MeshCount(), 2);
    const TMeshDataNM& up = *brush.meshes[0];
    for (const Vec3& p : up.vertices) {
        EXPECT_NEAR(p.y, 0, 1e-6f);
    }
    // The file's +Y edge now runs along -Z.
    EXPECT_NEAR(up.vertices[2].x, 1, 1e-6f);
    // Vertex 2 is the file's (1, 1, 0); once the file's +Y maps to -Z, it lands at (1, 0, -1).
    EXPECT_NEAR(up.vertices[2].z, -1, 1e-6f);
    for (const Vec3& n : up.normals) {
        EXPECT_NEAR(n.y, 1, 1e-6f);
    }
    for (const Vec3& n : brush.meshes[1]->normals) {
        EXPECT_NEAR(n.y, -1, 1e-6f);
    }
    EXPECT_EQ(brush.meshes[1]->name, "Down");
}

TEST(BrushUpright, ScaleAllKeepsNormals)
{
    TEGLBrush brush = TwoSquares();
    const TVertexArray before = brush.meshes[0]->normals;
    brush.ScaleAll({3, 3, 3});
    EXPECT_NEAR(brush.meshes[0]->vertices[1].x, 3, 1e-6f);
    for (size_t i = 0; i < before.size(); ++i) {
        // The comparison is exact, so a uniform scale by 3 must not rewrite the stored normals at
        // all.
        EXPECT_EQ(brush.meshes[0]->normals[i].y, before[i].y);
    }
}

TEST(BrushUpright, AFileWithoutMeshesGivesAnEmptyBrush)
{
    const TEGLBrush brush(TWriter3DS().AddCamera("Cam", {0, 0, 5}, {}).Build(), "camera.3ds");
    EXPECT_EQ(brush.MeshCount(), 0);
    // The path constructor is expected to throw EFileOpenError when nothing is at the path.
    EXPECT_THROW(TEGLBrush("no-such-model.3ds"), EFileOpenError);
}

}  // namespace
