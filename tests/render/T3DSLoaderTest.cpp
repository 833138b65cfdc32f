/*
 * Writes small 3DS files in memory with TWriter3DS and loads them with T3DSLoader to check how
 * meshes come back. The checks cover positions, the three face corners, zero normals, texcoords
 * padded with zeros, meshes in file order, and a fresh mesh from each GetMesh call. They also
 * cover the errors for a face naming a missing vertex, a bad mesh index and a missing file.
 */
#include "assets/Writer3DS.h"
#include "render/T3DSLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TMesh3DS Square(const std::string& name)
{
    TMesh3DS mesh;
    mesh.name = name;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Each face carries a fourth value after its corners, and only the three corners appear in the
    // loaded mesh.
    mesh.faces = {{0, 1, 2, 7}, {3, 0, 2, 3}};
    mesh.localMatrix = TWriter3DS::Identity();
    return mesh;
}

T3DSLoader LoaderOf(const TWriter3DS& writer)
{
    T3DSLoader loader;
    // The name given with the bytes is the one quoted in error messages.
    loader.Load(writer.Build(), "model.3ds");
    return loader;
}

TEST(MeshLoading, KeepsPositionsAndFaceIndicesWithZeroNormals)
{
    T3DSLoader loader = LoaderOf(TWriter3DS().AddMesh(Square("Box")));
    ASSERT_EQ(loader.MeshCount(), 1);
    const std::unique_ptr<TMeshDataNM> mesh = loader.GetMesh(0);
    ASSERT_EQ(mesh->VertexCount(), 4);
    ASSERT_EQ(mesh->FaceCount(), 2);
    EXPECT_EQ(mesh->vertices[2].x, 1);
    EXPECT_EQ(mesh->vertices[2].y, 1);
    EXPECT_EQ(mesh->faces[1].a, 3);
    EXPECT_EQ(mesh->faces[1].b, 0);
    EXPECT_EQ(mesh->faces[1].c, 2);
    ASSERT_EQ(mesh->normals.size(), 4u);
    for (const Vec3& n : mesh->normals) {
        EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 0);
    }
    EXPECT_EQ(mesh->name, "Box");
}

TEST(MeshLoading, TexcoordsComeFromTheFileOrAreZero)
{
    TMesh3DS mapped = Square("Mapped");
    mapped.textureVertices = {{0.5f, 0.25f}, {1, 0}, {1, 1}};  // one short
    T3DSLoader loader = LoaderOf(TWriter3DS().AddMesh(Square("Plain")).AddMesh(mapped));
    const std::unique_ptr<TMeshDataNM> plain = loader.GetMesh(0);
    for (const TTexCoord& t : plain->texcoords) {
        EXPECT_TRUE(t.u == 0 && t.v == 0);
    }
    const std::unique_ptr<TMeshDataNM> withMap = loader.GetMesh(1);
    ASSERT_EQ(withMap->texcoords.size(), 4u);
    EXPECT_EQ(withMap->texcoords[0].u, 0.5f);
    EXPECT_EQ(withMap->texcoords[0].v, 0.25f);
    // Vertex 3 has no entry in the short list and gets (0,0).
    EXPECT_TRUE(withMap->texcoords[3].u == 0 && withMap->texcoords[3].v == 0);
}

TEST(MeshLoading, MeshesComeInFileOrderAndEachCallBuildsANewOne)
{
    T3DSLoader loader =
        LoaderOf(TWriter3DS().AddMesh(Square("First")).AddCamera("Cam", {0, 0, 5}, {}).AddMesh(Square("Second")));
    ASSERT_EQ(loader.MeshCount(), 2);
    EXPECT_EQ(loader.GetMesh(0)->name, "First");
    std::unique_ptr<TMeshDataNM> a = loader.GetMesh(1);
    const std::unique_ptr<TMeshDataNM> b = loader.GetMesh(1);
    EXPECT_EQ(a->name, "Second");
    // Editing the first result must not show in the second, so each call builds its own mesh.
    a->vertices[0].x = 9;
    EXPECT_EQ(b->vertices[0].x, 0);
    EXPECT_EQ(b->FaceCount(), 2);
}

TEST(MeshLoading, AFaceNamingAMissingVertexIsRefused)
{
    TMesh3DS broken = Square("Broken");
    // Vertex 4 is one past the four vertices; Load still succeeds and GetMesh throws, naming the
    // mesh, the file, the face and the vertex count.
    broken.faces[1].v2 = 4;
    T3DSLoader loader = LoaderOf(TWriter3DS().AddMesh(broken));
    try {
        (void)loader.GetMesh(0);
        ADD_FAILURE() << "a face past the vertices was accepted";
    } catch (const E3DSError& e) {
        EXPECT_STREQ(e.what(), "Mesh Broken in model.3ds: face 1 names vertex 4 of 4");
    }
}

TEST(MeshLoading, IndicesOutsideTheFileAndMissingFilesAreErrors)
{
    T3DSLoader empty = LoaderOf(TWriter3DS());
    EXPECT_EQ(empty.MeshCount(), 0);
    // Index 0 is out of range when the file holds no meshes.
    EXPECT_THROW((void)empty.GetMesh(0), EQuorvaneError);
    T3DSLoader loader;
    try {
        // Given only a path, Load opens the file itself and throws EFileOpenError when it cannot.
        loader.Load("no-such-model.3ds");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const EFileOpenError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file no-such-model.3ds");
    }
}

}  // namespace
