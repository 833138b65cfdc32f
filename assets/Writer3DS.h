#pragma once
// Builds a 3DS file in memory: a scene (or any root kind) with triangle
// meshes, cameras and lights as named objects, an optional keyframe section
// of nodes with parent ids, and raw chunks placed as they are for fixtures a
// reader must reject. Used by the tests and by the production's data
// generator. Owns what it is given; pure, no GL. A mesh array longer than
// 65535 (the format's 16-bit counts) throws std::length_error.
//
// Layout written: root { M3D_VERSION, MDATA { MESH_VERSION, objects in the
// order added, raw scene chunks }, KFDATA { KFHDR, nodes } when nodes were
// added, raw root chunks }.
#include "assets/ChunkWriter3DS.h"
#include "assets/Const3DS.h"
#include "assets/Types3DS.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One keyframe node: its kind (object node by default), NODE_ID (left out
// when empty, which makes a reader renumber all nodes), NODE_HDR name and
// parent id (-1: none), and an instance name for object nodes.
struct TWriterNode3DS {
    uint16_t tag = Const3DS::kObjectNodeTag;
    std::optional<int16_t> id;
    std::string name;
    int16_t parentId = -1;
    std::string instanceName;
};

class TWriter3DS {
public:
    explicit TWriter3DS(uint16_t rootTag = Const3DS::kM3DMagic) : rootTag_(rootTag) {}

    // A named object holding the mesh: POINT_ARRAY, vertex flags when any,
    // TEX_VERTS when any, MESH_MATRIX (the local matrix), FACE_ARRAY with its
    // material groups and smoothing groups when any, then one chunk per set
    // object flag (hidden and the others).
    TWriter3DS& AddMesh(const TMesh3DS& mesh);
    TWriter3DS& AddCamera(const std::string& name, TPoint3DS position, TPoint3DS target, float bank = 0.0f,
                          float lens = 50.0f);
    TWriter3DS& AddLight(const std::string& name, TPoint3DS position);
    TWriter3DS& AddNode(const TWriterNode3DS& node);
    // Whole chunks, header included, copied as they are.
    TWriter3DS& AddRawSceneChunk(const std::vector<std::byte>& chunk);
    TWriter3DS& AddRawRootChunk(const std::vector<std::byte>& chunk);

    [[nodiscard]] std::vector<std::byte> Build() const;

    // The local matrix of an object that sits at the origin unrotated.
    [[nodiscard]] static TMatrix3DS Identity();

private:
    void WriteMeshData(TChunkWriter3DS& w, const TMesh3DS& mesh) const;
    void WriteFaces(TChunkWriter3DS& w, const TMesh3DS& mesh) const;
    void WriteObjectFlags(TChunkWriter3DS& w, const TMesh3DS& mesh) const;
    void WriteKeyframes(TChunkWriter3DS& w) const;

    uint16_t rootTag_ = Const3DS::kM3DMagic;
    std::vector<std::byte> objects_;
    std::vector<std::byte> rawScene_;
    std::vector<std::byte> rawRoot_;
    std::vector<TWriterNode3DS> nodes_;
};
