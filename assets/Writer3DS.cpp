/*
 * Serializes meshes, cameras, lights and keyframe nodes into 3DS bytes through TChunkWriter3DS.
 * Each AddMesh, AddCamera or AddLight call encodes one NAMED_OBJECT in a local writer and appends
 * its bytes to objects_, so objects appear in call order. Nodes and raw chunks are stored until
 * Build. Build is const, so it can run any number of times: it places objects and raw scene chunks
 * inside MDATA, then keyframes if any nodes exist, then the raw root chunks.
 */
#include "assets/Writer3DS.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace {

using namespace Const3DS;

// Counts are 16-bit on disk; a larger one is the caller's mistake, not a
// file to write wrapped around.
uint16_t Count16(size_t count)
{
    // For example, 65536 vertices throw length_error. Because AddMesh builds into a local writer,
    // objects_ is left unchanged by the throw.
    if (count > 0xFFFF) {
        throw std::length_error("3DS count above 65535");
    }
    return static_cast<uint16_t>(count);
}

void Append(std::vector<std::byte>& to, const std::vector<std::byte>& bytes)
{
    // Plain concatenation with no framing: raw chunks must already be whole encoded chunks.
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void WritePoint(TChunkWriter3DS& w, TPoint3DS p)
{
    w.F32(p.x);
    w.F32(p.y);
    w.F32(p.z);
}

void WritePoints(TChunkWriter3DS& w, const std::vector<TPoint3DS>& points)
{
    w.Begin(kPointArray);
    // The count comes first in the chunk body, 12 bytes per point after it, matching what
    // ReadPoints expects.
    w.U16(Count16(points.size()));
    for (const TPoint3DS& p : points) {
        WritePoint(w, p);
    }
    w.End();
}

void WriteTexVerts(TChunkWriter3DS& w, const std::vector<TTexVert3DS>& texVerts)
{
    w.Begin(kTexVerts);
    w.U16(Count16(texVerts.size()));
    for (const TTexVert3DS& t : texVerts) {
        w.F32(t.u);
        w.F32(t.v);
    }
    w.End();
}

void WriteMaterialGroup(TChunkWriter3DS& w, const TObjMat3DS& group)
{
    w.Begin(kMshMatGroup);
    w.String(group.name);
    w.U16(Count16(group.faces.size()));
    for (const uint16_t face : group.faces) {
        w.U16(face);
    }
    w.End();
}

void WriteUShorts(TChunkWriter3DS& w, uint16_t tag, const std::vector<uint16_t>& values)
{
    w.Begin(tag);
    w.U16(Count16(values.size()));
    for (const uint16_t value : values) {
        w.U16(value);
    }
    w.End();
}

}  // namespace

TMatrix3DS TWriter3DS::Identity()
{
    // Ones at positions 0, 4 and 8, and zeros elsewhere, including the last three values.
    return {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
}

TWriter3DS& TWriter3DS::AddMesh(const TMesh3DS& mesh)
{
    TChunkWriter3DS w;
    // The name string comes first inside NAMED_OBJECT, then the mesh chunk, then the flag chunks
    // after it.
    w.Begin(kNamedObject);
    w.String(mesh.name);
    WriteMeshData(w, mesh);
    WriteObjectFlags(w, mesh);
    w.End();
    Append(objects_, w.Take());
    return *this;
}

void TWriter3DS::WriteMeshData(TChunkWriter3DS& w, const TMesh3DS& mesh) const
{
    w.Begin(kNTriObject);
    // The point array and the matrix are always written, even with zero points. Point flags and
    // texture vertices are written only when non-empty.
    WritePoints(w, mesh.vertices);
    if (!mesh.vertexFlags.empty()) {
        WriteUShorts(w, kPointFlagArray, mesh.vertexFlags);
    }
    if (!mesh.textureVertices.empty()) {
        WriteTexVerts(w, mesh.textureVertices);
    }
    w.Begin(kMeshMatrix);
    for (const float value : mesh.localMatrix) {
        w.F32(value);
    }
    w.End();
    WriteFaces(w, mesh);
    w.End();
}

void TWriter3DS::WriteFaces(TChunkWriter3DS& w, const TMesh3DS& mesh) const
{
    w.Begin(kFaceArray);
    w.U16(Count16(mesh.faces.size()));
    for (const TFace3DS& f : mesh.faces) {
        w.U16(f.v1);
        w.U16(f.v2);
        w.U16(f.v3);
        w.U16(f.flag);
    }
    // Material groups and smoothing nest inside the face chunk, before its End, which is where
    // ApplyFaceChildren looks for them.
    for (const TObjMat3DS& group : mesh.materialGroups) {
        WriteMaterialGroup(w, group);
    }
    if (!mesh.smoothGroups.empty()) {
        // No count is written here; the reader derives the group count from the chunk size.
        w.Begin(kSmoothGroup);
        for (const uint32_t group : mesh.smoothGroups) {
            w.U32(group);
        }
        w.End();
    }
    w.End();
}

void TWriter3DS::WriteObjectFlags(TChunkWriter3DS& w, const TMesh3DS& mesh) const
{
    const std::array<std::pair<bool, uint16_t>, 8> flags = {{{mesh.isHidden, kObjHidden},
                                                             {mesh.isVisLofter, kObjVisLofter},
                                                             {mesh.isNoCast, kObjDoesntCast},
                                                             {mesh.isMatte, kObjMatte},
                                                             {mesh.isFast, kObjFast},
                                                             {mesh.useProc, kObjProcedural},
                                                             {mesh.isFrozen, kObjFrozen},
                                                             {mesh.isNoRcvShad, kObjDontRcvShadow}}};
    for (const auto& [set, tag] : flags) {
        if (set) {
            // Each flag is a bare header of kHeaderBytes with an empty body. The reader checks
            // presence only, so the order here does not matter.
            w.Header(tag, kHeaderBytes);
        }
    }
}

TWriter3DS& TWriter3DS::AddCamera(const std::string& name, TPoint3DS position, TPoint3DS target, float bank, float lens)
{
    TChunkWriter3DS w;
    w.Begin(kNamedObject);
    w.String(name);
    w.Begin(kNCamera);
    // Position, target, bank and lens, in that order, as F32 values.
    WritePoint(w, position);
    WritePoint(w, target);
    w.F32(bank);
    w.F32(lens);
    Append(objects_, w.Take());
    return *this;
}

TWriter3DS& TWriter3DS::AddLight(const std::string& name, TPoint3DS position)
{
    TChunkWriter3DS w;
    w.Begin(kNamedObject);
    w.String(name);
    w.Begin(kNDirectLight);
    WritePoint(w, position);
    Append(objects_, w.Take());
    return *this;
}

TWriter3DS& TWriter3DS::AddNode(const TWriterNode3DS& node)
{
    nodes_.push_back(node);
    return *this;
}

TWriter3DS& TWriter3DS::AddRawSceneChunk(const std::vector<std::byte>& chunk)
{
    Append(rawScene_, chunk);
    return *this;
}

TWriter3DS& TWriter3DS::AddRawRootChunk(const std::vector<std::byte>& chunk)
{
    Append(rawRoot_, chunk);
    return *this;
}

std::vector<std::byte> TWriter3DS::Build() const
{
    TChunkWriter3DS w;
    w.Begin(rootTag_);
    // The size 10 covers the chunk header plus the single U32 version that follows.
    w.Header(kM3DVersion, 10);
    w.U32(3);
    w.Begin(kMData);
    w.Header(kMeshVersion, 10);
    w.U32(3);
    w.Bytes(objects_);
    w.Bytes(rawScene_);
    w.End();
    // KFDATA is written only when nodes were added.
    if (!nodes_.empty()) {
        WriteKeyframes(w);
    }
    w.Bytes(rawRoot_);
    return w.Take();
}

void TWriter3DS::WriteKeyframes(TChunkWriter3DS& w) const
{
    w.Begin(kKFData);
    w.Begin(kKFHdr);
    // Fixed keyframe-header values: a revision word, an empty name and a frame length.
    w.U16(5);
    w.String("");
    w.U32(100);
    w.End();
    for (const TWriterNode3DS& node : nodes_) {
        w.Begin(node.tag);
        // Omitting NODE_ID for any node makes BuildNodeList renumber every node by position on
        // reading.
        if (node.id) {
            w.Header(kNodeId, 8);
            w.I16(*node.id);
        }
        w.Begin(kNodeHdr);
        w.String(node.name);
        // Both header flag words are written as zero; only name and parent id vary.
        w.U16(0);
        w.U16(0);
        w.I16(node.parentId);
        w.End();
        // The instance name chunk is added only when non-empty, and NodeEntry reads it back only
        // for object nodes.
        if (!node.instanceName.empty()) {
            w.Begin(kInstanceName);
            w.String(node.instanceName);
            w.End();
        }
        w.End();
    }
    w.End();
}
