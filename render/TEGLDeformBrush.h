#pragma once
// Animates one mesh of a 3DS model through per-vertex arrays ("frames") kept
// beside it: a frame holds positions, weights or Euler angles in degrees.
// Deform moves a state frame towards a target with per-vertex gains read
// from a weight frame and turns another frame's points by the result;
// DrawFrame draws any frame with the mesh's faces, normals and texcoords.
// Owned by its effect for the whole run. Everything but DrawFrame is plain
// arithmetic; DrawFrame needs a current GL context on the main thread.
//
// The model keeps the file's own Z-up frame (no upright turn). Errors: the
// 3DS loader's from LoadFromFile; SelectMesh outside the mesh count throws
// EQuorvaneError "List index out of bounds (<index>)". Frame numbers outside
// the frame count throw std::out_of_range.
#include "render/TEGLBrush.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TEGLDeformBrush {
public:
    // frameCount frames of vertexCount zero entries; callers pass 0 and
    // select a mesh next, which sizes the frames.
    TEGLDeformBrush(int32_t frameCount, int32_t vertexCount);

    void LoadFromFile(const std::string& fileName);
    // The same from bytes already in memory; fileName only names errors.
    void LoadFromMemory(std::span<const std::byte> bytes, const std::string& fileName);

    // Deforms mesh `index` from now on and sizes every frame to its vertices.
    void SelectMesh(int32_t index);
    // Existing entries are kept, new ones are zero.
    void SetVertexCount(int32_t count);

    // frame := the selected mesh's rest vertices.
    void ResetFrame(int32_t frame);
    // Component distanceAxis of each entry := distance of its rest vertex
    // from point; the other two components are left alone.
    void StoreDistances(int32_t frame, const Vec3& point);
    // For each vertex, with w = component weightAxis of the weight frame:
    // state += (target - state) / (factor w), then the target frame's point
    // is turned by the state's angles (RotateVec, degrees). Gain 1 / (factor w)
    // reaches the target in one call; the lag is per call, not per second.
    // A vertex whose step would not be finite (w = 0: a rest vertex on the
    // distance point) keeps its state and stays unbent.
    void Deform(int32_t targetFrame, int32_t stateFrame, int32_t weightFrame, const Vec3& target, float factor);
    // Deform's move of the state alone, with no frame turned: for steps
    // whose turned points a later Deform from the rest pose replaces.
    void Bend(int32_t stateFrame, int32_t weightFrame, const Vec3& target, float factor);
    // The selected mesh with frame as its positions (client arrays, one
    // glDrawElements). The normals are the mesh's as last computed.
    void DrawFrame(int32_t frame) const;

    // The selected mesh; only valid once a mesh was selected.
    [[nodiscard]] TMeshDataNM& Mesh();
    [[nodiscard]] const TMeshDataNM& Mesh() const;
    [[nodiscard]] TVertexArray& Frame(int32_t frame) { return frames_.at(static_cast<size_t>(frame)); }
    [[nodiscard]] const TVertexArray& Frame(int32_t frame) const { return frames_.at(static_cast<size_t>(frame)); }
    [[nodiscard]] int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
    [[nodiscard]] int32_t VertexCount() const { return vertexCount_; }
    [[nodiscard]] int32_t MeshIndex() const { return meshIndex_; }

    // 0, 1, 2 = x, y, z; any other value reads and writes x.
    int32_t distanceAxis = 0;
    int32_t weightAxis = 0;

private:
    [[nodiscard]] bool HasMesh() const;
    [[nodiscard]] std::optional<Vec3> NextState(const TVertexArray& state, const TVertexArray& weights, size_t i,
                                                const Vec3& target, float factor) const;

    std::unique_ptr<TEGLBrush> brush_;
    int32_t meshIndex_ = -1;
    std::vector<TVertexArray> frames_;
    int32_t vertexCount_ = 0;
};
