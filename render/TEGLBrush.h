#pragma once
// A drawable model: every triangle mesh of one 3DS file, turned from the
// file's Z-up axes to the scene's Y-up axes and given smooth vertex normals
// (not welded: seams the file splits stay split). Owns its meshes; effects
// keep brushes for the whole run and draw the meshes directly, usually the
// first. Loading needs no GL; drawing the meshes does.
//
// Errors: the 3DS loader's, out of the constructor (a missing file is
// "Cannot open file <name>"). A file with no meshes gives an empty brush.
#include "render/TMeshDataNM.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class T3DSLoader;

// Selects the constructors that keep the file's own Z-up frame.
struct TFileFrame {};

class TEGLBrush {
public:
    explicit TEGLBrush(const std::string& fileName);
    // From a file already in memory; fileName only names errors.
    TEGLBrush(std::span<const std::byte> bytes, const std::string& fileName);
    // The meshes as the file holds them, not turned upright, with normals
    // computed in that frame: for techniques that animate the geometry in
    // the frame it was modelled in (the deform brush).
    TEGLBrush(const std::string& fileName, TFileFrame);
    TEGLBrush(std::span<const std::byte> bytes, const std::string& fileName, TFileFrame);

    // Turns every mesh by RotateMesh and recomputes its normals.
    void RotateAll(const Vec3& angles);
    // Scales every mesh; normals are kept as they are.
    void ScaleAll(const Vec3& factors);

    [[nodiscard]] int32_t MeshCount() const { return static_cast<int32_t>(meshes.size()); }

    // In the file's order of named objects.
    std::vector<std::unique_ptr<TMeshDataNM>> meshes;

private:
    void TakeMeshes(T3DSLoader& loader);
    void TurnUpright();
    void ComputeAllNormals();
};
