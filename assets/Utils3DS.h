#pragma once
// Routines over a 3DS chunk tree: payload decoding, mesh extraction and the
// keyframe node list with its parent names. Payloads are decoded from the
// file bytes each time they are asked for and handed over by value, so the
// tree never holds a copy of a mesh's arrays. Malformed payloads (a count or
// string running past its chunk) raise E3DSError naming the chunk.
#include "assets/ChunkTree3DS.h"
#include "assets/Types3DS.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Utils3DS {

// The chunk's payload: held data for a chunk made in memory, decoded from the
// file otherwise; nothing for the kinds the reader does not decode.
[[nodiscard]] std::optional<TChunkData3DS> DecodeChunk(const TChunkTree3DS& tree, TChunkId id);

// The name stored in a NAMED_OBJECT, instance-name, procedural-name or
// parent-name chunk.
[[nodiscard]] std::string ChunkName(const TChunkTree3DS& tree, TChunkId id);

// A mesh record from a NAMED_OBJECT chunk; E3DSError when it has no direct
// N_TRI_OBJECT child.
[[nodiscard]] TMesh3DS ExtractMesh(const TChunkTree3DS& tree, TChunkId namedObject);

// One entry per object, camera, target, light and spot node of KFDATA, in
// file order; renumbered from 0 when a node carries no NODE_ID.
[[nodiscard]] std::vector<TNodeList3DS> BuildNodeList(const TChunkTree3DS& tree);

// Gives each keyframe node whose parent is listed a parent-name chunk
// (0x80F0) below its NODE_HDR: "parent" or "parent.instance".
void AttachParentNames(TChunkTree3DS& tree, const std::vector<TNodeList3DS>& nodes);

// The parent name attached to the keyframe node of that name, if any.
[[nodiscard]] std::optional<std::string> ParentNameOf(const TChunkTree3DS& tree, std::string_view nodeName);

}  // namespace Utils3DS
