/*
 * Holds a TEGLBrush loaded in the file's frame, an index into its meshes and a set of vertex
 * arrays that are all sized alike. SelectMesh checks the index and sizes every frame to that mesh.
 * ResetFrame and StoreDistances seed frames from the rest vertices, and Bend and Deform step a
 * state frame through NextState. DrawFrame pairs a frame with the mesh's own normals, texcoords
 * and faces. Frame numbers are checked by Frame, which throws before any other work.
 */
#include "render/TEGLDeformBrush.h"

#include "core/Errors.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

float& Component(Vec3& v, int32_t axis)
{
    return axis == 1 ? v.y : axis == 2 ? v.z : v.x;
}

float Component(const Vec3& v, int32_t axis)
{
    return axis == 1 ? v.y : axis == 2 ? v.z : v.x;
}

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

TEGLDeformBrush::TEGLDeformBrush(int32_t frameCount, int32_t vertexCount)
    : frames_(static_cast<size_t>(std::max(frameCount, 0)))
{
    // A negative vertex count is clamped to zero, as the frame count is above, so the frames start
    // empty.
    SetVertexCount(vertexCount);
}

void TEGLDeformBrush::LoadFromFile(const std::string& fileName)
{
    brush_ = std::make_unique<TEGLBrush>(fileName, TFileFrame{});
}

void TEGLDeformBrush::LoadFromMemory(std::span<const std::byte> bytes, const std::string& fileName)
{
    brush_ = std::make_unique<TEGLBrush>(bytes, fileName, TFileFrame{});
}

void TEGLDeformBrush::SelectMesh(int32_t index)
{
    // The check comes before anything changes, so a failed selection keeps the previous mesh and
    // frame sizes.
    if (!brush_ || index < 0 || index >= brush_->MeshCount()) {
        throw EQuorvaneError("List index out of bounds (" + std::to_string(index) + ")");
    }
    meshIndex_ = index;
    SetVertexCount(Mesh().VertexCount());
}

void TEGLDeformBrush::SetVertexCount(int32_t count)
{
    vertexCount_ = std::max(count, 0);
    for (TVertexArray& frame : frames_) {
        frame.resize(static_cast<size_t>(vertexCount_));
    }
}

bool TEGLDeformBrush::HasMesh() const
{
    return brush_ && meshIndex_ >= 0 && meshIndex_ < brush_->MeshCount();
}

TMeshDataNM& TEGLDeformBrush::Mesh()
{
    return *brush_->meshes[static_cast<size_t>(meshIndex_)];
}

const TMeshDataNM& TEGLDeformBrush::Mesh() const
{
    return *brush_->meshes[static_cast<size_t>(meshIndex_)];
}

void TEGLDeformBrush::ResetFrame(int32_t frame)
{
    // The frame is fetched before the mesh check, so a bad frame number throws even when no mesh
    // is selected.
    TVertexArray& positions = Frame(frame);
    if (!HasMesh()) {
        return;
    }
    const TVertexArray& rest = Mesh().vertices;
    // Only the shorter of the two lengths is copied; entries past it are left as they were.
    std::copy_n(rest.begin(), std::min(rest.size(), positions.size()), positions.begin());
}

void TEGLDeformBrush::StoreDistances(int32_t frame, const Vec3& point)
{
    TVertexArray& entries = Frame(frame);
    if (!HasMesh()) {
        return;
    }
    const TVertexArray& rest = Mesh().vertices;
    const size_t count = std::min(rest.size(), entries.size());
    for (size_t i = 0; i < count; ++i) {
        Component(entries[i], distanceAxis) = Distance(rest[i], point);
    }
}

// The state's next angles for vertex i, or nothing where a zero weight would
// make them infinite (and every later frame of the vertex with them): the
// vertex waits unbent instead.
std::optional<Vec3> TEGLDeformBrush::NextState(const TVertexArray& state, const TVertexArray& weights, size_t i,
                                               const Vec3& target, float factor) const
{
    // Example: state 0, target 90, factor 2 and weight 1.5 give a denominator of 3 and a next
    // angle of 30. A zero weight or factor gives an infinite step, or NaN where the state already
    // equals the target; both are rejected below.
    const float denominator = factor * Component(weights[i], weightAxis);
    const Vec3& s = state[i];
    const Vec3 next{s.x + (target.x - s.x) / denominator, s.y + (target.y - s.y) / denominator,
                    s.z + (target.z - s.z) / denominator};
    if (!IsFinite(next)) {
        return std::nullopt;
    }
    return next;
}

void TEGLDeformBrush::Bend(int32_t stateFrame, int32_t weightFrame, const Vec3& target, float factor)
{
    TVertexArray& state = Frame(stateFrame);
    const TVertexArray& weights = Frame(weightFrame);
    // The loop runs to vertexCount_, which SetVertexCount applies to every frame.
    for (size_t i = 0; i < static_cast<size_t>(vertexCount_); ++i) {
        if (const std::optional<Vec3> next = NextState(state, weights, i, target, factor)) {
            state[i] = *next;
        }
    }
}

void TEGLDeformBrush::Deform(int32_t targetFrame, int32_t stateFrame, int32_t weightFrame, const Vec3& target,
                             float factor)
{
    TVertexArray& points = Frame(targetFrame);
    TVertexArray& state = Frame(stateFrame);
    const TVertexArray& weights = Frame(weightFrame);
    for (size_t i = 0; i < static_cast<size_t>(vertexCount_); ++i) {
        if (const std::optional<Vec3> next = NextState(state, weights, i, target, factor)) {
            state[i] = *next;
            // The point is turned by the new state's angles as a whole, not by the step just
            // taken.
            points[i] = RotateVec(points[i], *next);
        }
    }
}

void TEGLDeformBrush::DrawFrame(int32_t frame) const
{
    const TVertexArray& positions = Frame(frame);
    if (!HasMesh()) {
        return;
    }
    const TMeshDataNM& mesh = Mesh();
    const size_t count = static_cast<size_t>(mesh.VertexCount());
    // The arrays are read by index up to the mesh's vertex count.
    if (positions.size() != count || mesh.normals.size() != count || mesh.texcoords.size() != count) {
        return;
    }
    // The client arrays are switched off again afterwards, so later draws do not read these
    // pointers.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, mesh.texcoords.data());
    glDrawElements(GL_TRIANGLES, mesh.FaceCount() * 3, GL_UNSIGNED_INT, mesh.faces.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
