/*
 * Loads a 3DS file, from a path or from bytes, and keeps it open, so meshes can be pulled out by
 * index later. Record checks the index against the mesh count taken at load. GetMesh copies one
 * record's vertices and texture coordinates into a TMeshDataNM and checks every face corner before
 * copying it. ReleaseFile drops the file and sets the count to 0, so later lookups throw.
 */
#include "render/T3DSLoader.h"

#include <algorithm>

namespace {

void CopyVertices(const TMesh3DS& record, TMeshDataNM& mesh)
{
    const size_t count = record.vertices.size();
    mesh.vertices.resize(count);
    mesh.texcoords.assign(count, TTexCoord{});
    // Normals start at zero; nothing here computes them.
    mesh.normals.assign(count, Vec3{});
    for (size_t v = 0; v < count; ++v) {
        const TPoint3DS& p = record.vertices[v];
        mesh.vertices[v] = {p.x, p.y, p.z};
    }
    // Exporters write one texture vertex per vertex; a short array leaves the
    // rest at (0, 0) rather than reading past it.
    const size_t mapped = std::min(count, record.textureVertices.size());
    for (size_t v = 0; v < mapped; ++v) {
        mesh.texcoords[v] = {record.textureVertices[v].u, record.textureVertices[v].v};
    }
}

// Every consumer of a mesh indexes its vertices by the face corners without
// checking, so a corner past the end is refused here, at the file's edge.
void CheckCorner(const TMesh3DS& record, const std::string& fileName, size_t face, uint16_t corner)
{
    // A corner is 16 bits, so a mesh can address at most 65536 vertices.
    if (corner < record.vertices.size()) {
        return;
    }
    // An empty file name is left out of the message, which only says which mesh and face it is.
    const std::string where = fileName.empty() ? "" : " in " + fileName;
    throw E3DSError("Mesh " + record.name + where + ": face " + std::to_string(face) + " names vertex " +
                    std::to_string(corner) + " of " + std::to_string(record.vertices.size()));
}

void CopyFaces(const TMesh3DS& record, const std::string& fileName, TMeshDataNM& mesh)
{
    mesh.faces.resize(record.faces.size());
    for (size_t f = 0; f < record.faces.size(); ++f) {
        const TFace3DS& face = record.faces[f];
        for (const uint16_t corner : {face.v1, face.v2, face.v3}) {
            // All three corners are checked before the face is stored. If a check throws,
            // GetMesh's mesh, still half filled, is destroyed as the exception leaves.
            CheckCorner(record, fileName, f, corner);
        }
        mesh.faces[f] = {face.v1, face.v2, face.v3};
    }
}

}  // namespace

void T3DSLoader::Load(const std::string& fileName)
{
    Take(TFile3DS::Open(fileName));
}

void T3DSLoader::Load(std::span<const std::byte> bytes, const std::string& fileName)
{
    Take(std::make_unique<TFile3DS>(bytes, fileName));
}

void T3DSLoader::Take(std::unique_ptr<TFile3DS> file)
{
    // The count is read before the move, because file is empty afterwards.
    meshCount_ = file->ObjectList().MeshCount();
    file_ = std::move(file);
}

void T3DSLoader::ReleaseFile()
{
    file_.reset();
    meshCount_ = 0;
}

const TMesh3DS& T3DSLoader::Record(int32_t index)
{
    // This throws when no file is loaded, when the index is out of range, or when the lookup
    // returns null.
    const TMesh3DS* record =
        (file_ && index >= 0 && index < meshCount_) ? file_->ObjectList().MeshByIndex(index) : nullptr;
    if (record == nullptr) {
        throw EQuorvaneError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *record;
}

std::unique_ptr<TMeshDataNM> T3DSLoader::GetMesh(int32_t index)
{
    const TMesh3DS& record = Record(index);
    auto mesh = std::make_unique<TMeshDataNM>();
    CopyVertices(record, *mesh);
    // Record has already thrown if there was no file, so file_ is set by the time it is used here.
    CopyFaces(record, file_->FileName(), *mesh);
    mesh->name = record.name;
    return mesh;
}
