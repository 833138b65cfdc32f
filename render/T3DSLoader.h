#pragma once
// Turns the triangle meshes of one 3DS file into engine meshes: positions,
// texture coordinates, faces and the object name, in the file's own frame
// and indexing (nothing is welded, split or transformed). Brushes make one
// loader per model, pull out every mesh and drop it. No GL; main thread only.
//
// Errors: the reader's (EFileOpenError, EReadError, E3DSError) from Load;
// from GetMesh, EQuorvaneError "List index out of bounds (<index>)" outside
// the mesh count and E3DSError when a face names a vertex the mesh lacks.
#include "assets/File3DS.h"
#include "render/TMeshDataNM.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class T3DSLoader {
public:
    // Opens and parses the file; replaces any file loaded before.
    void Load(const std::string& fileName);
    // The same from bytes already in memory; fileName only names errors.
    void Load(std::span<const std::byte> bytes, const std::string& fileName);

    // A new mesh built from the index-th mesh of the file. Normals are zero
    // until the caller computes them. Texture coordinates the file lacks are
    // (0, 0).
    [[nodiscard]] std::unique_ptr<TMeshDataNM> GetMesh(int32_t index);

    // Meshes in the loaded file; 0 before a load or for a file with no scene.
    [[nodiscard]] int32_t MeshCount() const { return meshCount_; }

    // Drops the parsed file once every mesh has been taken.
    void ReleaseFile();

private:
    void Take(std::unique_ptr<TFile3DS> file);
    [[nodiscard]] const TMesh3DS& Record(int32_t index);

    std::unique_ptr<TFile3DS> file_;
    int32_t meshCount_ = 0;
};
