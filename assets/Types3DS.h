#pragma once
// Plain records of the 3DS reader: the chunk node of the in-memory tree, the
// decoded payloads of the chunks the reader understands, and the mesh record
// handed to the loader. Arrays are owned vectors; an empty vector is "no array".
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TPoint3DS {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct TTexVert3DS {
    float u = 0.0f;
    float v = 0.0f;
};

// Three vertex indices and the face-flags word, as stored in FACE_ARRAY.
struct TFace3DS {
    uint16_t v1 = 0;
    uint16_t v2 = 0;
    uint16_t v3 = 0;
    uint16_t flag = 0;
};

// One material group of a mesh: the faces drawn with one material.
struct TObjMat3DS {
    std::string name;
    std::vector<uint16_t> faces;
};

using TMatrix3DS = std::array<float, 12>;

// One triangle mesh, as extracted from a NAMED_OBJECT with an N_TRI_OBJECT.
struct TMesh3DS {
    std::string name;
    bool isHidden = false;     // 0x4010
    bool isVisLofter = false;  // 0x4011
    bool isMatte = false;      // 0x4013
    bool isNoCast = false;     // 0x4012
    bool isFast = false;       // 0x4014
    bool isNoRcvShad = false;  // 0x4017, does not receive shadows
    bool isFrozen = false;     // 0x4016
    std::vector<TPoint3DS> vertices;
    std::vector<uint16_t> vertexFlags;
    std::vector<TTexVert3DS> textureVertices;
    bool useMapInfo = false;
    uint16_t mapType = 0;
    float tileX = 1.0f;
    float tileY = 1.0f;
    TPoint3DS iconPos;
    float iconScaling = 1.0f;
    TMatrix3DS mapMatrix = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float iconWidth = 1.0f;
    float iconHeight = 1.0f;
    float cylIconHeight = 1.0f;
    TMatrix3DS localMatrix = {};
    std::vector<TFace3DS> faces;
    // One group word per face in a well-formed file; the count read comes
    // from the chunk size, so it may differ from the face count.
    std::vector<uint32_t> smoothGroups;
    bool useBoxMap = false;
    std::array<std::string, 6> boxMap;
    uint8_t meshColor = 0;
    std::vector<TObjMat3DS> materialGroups;
    bool useProc = false;  // 0x4015
    std::string procName;
    std::vector<std::byte> procData;
};

// One entry of the keyframe node list that lives while a file is opened.
struct TNodeList3DS {
    int16_t id = 0;
    uint16_t tag = 0;
    std::string name;
    std::string instanceName;
    int16_t parentId = 0;
};

// Decoded payloads, one type per chunk kind the reader understands.
struct TNameData3DS {
    std::string name;  // NAMED_OBJECT, procedural name, instance name, parent name
};
struct TPointData3DS {
    std::vector<TPoint3DS> points;
};
struct TPointFlagData3DS {
    std::vector<uint16_t> flags;
};
struct TFaceData3DS {
    std::vector<TFace3DS> faces;
};
struct TTexVertData3DS {
    std::vector<TTexVert3DS> texVerts;
};
struct TSmoothData3DS {
    std::vector<uint32_t> groups;
};
struct TMatrixData3DS {
    TMatrix3DS matrix = {};
};
struct TColorData3DS {
    uint8_t color = 0;
};
struct TMapData3DS {
    uint16_t mapType = 0;
    float tileX = 0.0f;
    float tileY = 0.0f;
    TPoint3DS iconPos;
    float iconScaling = 0.0f;
    TMatrix3DS matrix = {};
    float planarWidth = 0.0f;
    float planarHeight = 0.0f;
    float cylinderHeight = 0.0f;
};
struct TProcData3DS {
    std::vector<std::byte> bytes;
};
struct TBoxMapData3DS {
    std::array<std::string, 6> names;
};
struct TNodeHdrData3DS {
    std::string name;
    uint16_t flags1 = 0;
    uint16_t flags2 = 0;
    int16_t parentId = 0;
};
struct TNodeIdData3DS {
    int16_t id = 0;
};

using TChunkData3DS = std::variant<TNameData3DS, TPointData3DS, TPointFlagData3DS, TFaceData3DS, TObjMat3DS,
                                   TTexVertData3DS, TSmoothData3DS, TMatrixData3DS, TColorData3DS, TMapData3DS,
                                   TProcData3DS, TBoxMapData3DS, TNodeHdrData3DS, TNodeIdData3DS>;

// Index of a node in its tree; kNoChunk ends a chain.
using TChunkId = uint32_t;
inline constexpr TChunkId kNoChunk = std::numeric_limits<TChunkId>::max();

// One chunk of the file. Children stay in file order. Nodes made in memory
// (parent names) have no bytes in the file and carry their payload in data.
struct TChunk3DS {
    uint16_t tag = 0;
    uint32_t size = 0;
    uint32_t position = 0;
    bool inMemory = false;
    std::optional<TChunkData3DS> data;
    TChunkId next = kNoChunk;
    TChunkId firstChild = kNoChunk;
    TChunkId lastChild = kNoChunk;
};

// One entry of a file's named-object list: the object's name and its
// NAMED_OBJECT chunk (not owned; the tree holds it).
struct TNamedObject3DS {
    std::string name;
    TChunkId node = kNoChunk;
};
