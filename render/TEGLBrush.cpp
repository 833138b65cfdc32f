/*
 * Each constructor loads the file into a loader local to that constructor, moves every mesh out of
 * it in file order and releases the parsed file. The plain constructors then turn the meshes
 * upright, which also gives them normals. The TFileFrame constructors only compute normals in the
 * file's own frame.
 */
#include "render/TEGLBrush.h"

#include "render/MeshGeometry.h"
#include "render/T3DSLoader.h"

namespace {

// 3DS files are Z-up; 270 degrees about X puts +Z on +Y.
constexpr Vec3 kZUpToYUp{270.0f, 0.0f, 0.0f};

}  // namespace

TEGLBrush::TEGLBrush(const std::string& fileName)
{
    T3DSLoader loader;
    loader.Load(fileName);
    // A loader or GetMesh error propagates out of the constructor, so no brush is made.
    TakeMeshes(loader);
    TurnUpright();
}

TEGLBrush::TEGLBrush(std::span<const std::byte> bytes, const std::string& fileName)
{
    T3DSLoader loader;
    loader.Load(bytes, fileName);
    TakeMeshes(loader);
    TurnUpright();
}

TEGLBrush::TEGLBrush(const std::string& fileName, TFileFrame)
{
    T3DSLoader loader;
    loader.Load(fileName);
    TakeMeshes(loader);
    ComputeAllNormals();
}

TEGLBrush::TEGLBrush(std::span<const std::byte> bytes, const std::string& fileName, TFileFrame)
{
    T3DSLoader loader;
    loader.Load(bytes, fileName);
    TakeMeshes(loader);
    ComputeAllNormals();
}

void TEGLBrush::TakeMeshes(T3DSLoader& loader)
{
    meshes.clear();
    meshes.reserve(static_cast<size_t>(loader.MeshCount()));
    for (int32_t i = 0; i < loader.MeshCount(); ++i) {
        meshes.push_back(loader.GetMesh(i));
    }
    // Every mesh is held by meshes by now, so the parsed file is no longer needed.
    loader.ReleaseFile();
}

void TEGLBrush::TurnUpright()
{
    // The normals of the file's frame would be thrown away by the turn, so
    // they are computed only once, afterwards.
    RotateAll(kZUpToYUp);
}

void TEGLBrush::ComputeAllNormals()
{
    for (const std::unique_ptr<TMeshDataNM>& mesh : meshes) {
        mesh->ComputeNormals();
    }
}

void TEGLBrush::RotateAll(const Vec3& angles)
{
    for (const std::unique_ptr<TMeshDataNM>& mesh : meshes) {
        RotateMesh(*mesh, angles);
        // Normals are recomputed after each turn rather than turned with the mesh.
        mesh->ComputeNormals();
    }
}

void TEGLBrush::ScaleAll(const Vec3& factors)
{
    for (const std::unique_ptr<TMeshDataNM>& mesh : meshes) {
        mesh->Scale(factors);
    }
}
