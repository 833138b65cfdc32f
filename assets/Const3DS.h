#pragma once
// Chunk ids of the 3DS format that the reader and the writer name, and the
// reader's messages. Tags are the 16-bit ids found in every chunk header.
#include <cstddef>
#include <cstdint>

namespace Const3DS {

inline constexpr size_t kHeaderBytes = 6;

// Deepest chain of nested chunks accepted; real files stay below ten.
inline constexpr int kMaxDepth = 64;

// Root kinds.
inline constexpr uint16_t kM3DMagic = 0x4D4D;   // a scene
inline constexpr uint16_t kMLibMagic = 0x3DAA;  // a material library
inline constexpr uint16_t kCMagic = 0xC23D;     // a project file
inline constexpr uint16_t kM3DVersion = 0x0002;

// Scene and objects.
inline constexpr uint16_t kMData = 0x3D3D;
inline constexpr uint16_t kMeshVersion = 0x3D3E;
inline constexpr uint16_t kNamedObject = 0x4000;
inline constexpr uint16_t kObjHidden = 0x4010;
inline constexpr uint16_t kObjVisLofter = 0x4011;
inline constexpr uint16_t kObjDoesntCast = 0x4012;
inline constexpr uint16_t kObjMatte = 0x4013;
inline constexpr uint16_t kObjFast = 0x4014;
inline constexpr uint16_t kObjProcedural = 0x4015;
inline constexpr uint16_t kObjFrozen = 0x4016;
inline constexpr uint16_t kObjDontRcvShadow = 0x4017;
inline constexpr uint16_t kNTriObject = 0x4100;
inline constexpr uint16_t kPointArray = 0x4110;
inline constexpr uint16_t kPointFlagArray = 0x4111;
inline constexpr uint16_t kFaceArray = 0x4120;
inline constexpr uint16_t kMshMatGroup = 0x4130;
inline constexpr uint16_t kTexVerts = 0x4140;
inline constexpr uint16_t kSmoothGroup = 0x4150;
inline constexpr uint16_t kMeshMatrix = 0x4160;
inline constexpr uint16_t kMeshColor = 0x4165;
inline constexpr uint16_t kMeshTextureInfo = 0x4170;
inline constexpr uint16_t kProcName = 0x4181;
inline constexpr uint16_t kProcData = 0x4182;
inline constexpr uint16_t kMshBoxMap = 0x4190;
inline constexpr uint16_t kNDirectLight = 0x4600;
inline constexpr uint16_t kNCamera = 0x4700;

// Extended data: a container whose children are vetted one by one.
inline constexpr uint16_t kXData = 0x8001;
inline constexpr uint16_t kXDataFirst = 0x8002;
inline constexpr uint16_t kXDataLast = 0x800F;
inline constexpr uint16_t kParentName = 0x80F0;

// Keyframer.
inline constexpr uint16_t kKFData = 0xB000;
inline constexpr uint16_t kAmbientNodeTag = 0xB001;
inline constexpr uint16_t kObjectNodeTag = 0xB002;
inline constexpr uint16_t kCameraNodeTag = 0xB003;
inline constexpr uint16_t kTargetNodeTag = 0xB004;
inline constexpr uint16_t kLightNodeTag = 0xB005;
inline constexpr uint16_t kLTargetNodeTag = 0xB006;
inline constexpr uint16_t kSpotlightNodeTag = 0xB007;
inline constexpr uint16_t kKFHdr = 0xB00A;
inline constexpr uint16_t kNodeHdr = 0xB010;
inline constexpr uint16_t kInstanceName = 0xB011;
inline constexpr uint16_t kNodeId = 0xB030;

// The reader's own messages; "\r" is the line break the user sees.
inline constexpr const char* kMsgNoDatabase = "The database passed as an argument has not be created yet.";
inline constexpr const char* kMsgWrongDatabase =
    "The database passed as an argument is the wrong kind of\rdatabase for this function.";
inline constexpr const char* kMsgWrongObject =
    "The Name passed to the functions exists but is not the type of object asked for.\r"
    "For example asking for a mesh object with the GetCameraByName3DS function.";
inline constexpr const char* kMsgNoMemory = "Not enough memory to complete operation.";
inline constexpr const char* kMsgListIndex = "List index out of bounds (%d)";

// Reasons given for a malformed chunk, after its tag and offset.
inline constexpr const char* kMsgSizeBelowHeader = "size below its 6-byte header";
inline constexpr const char* kMsgTooDeep = "nested more than 64 levels deep";
inline constexpr const char* kMsgTooMany = "more chunks than the file can hold";
inline constexpr const char* kMsgNoNul = "string without its terminating NUL";
inline constexpr const char* kMsgCountTooLarge = "count larger than the chunk";
inline constexpr const char* kMsgDataPastEnd = "data runs past the end of the chunk";

}  // namespace Const3DS
