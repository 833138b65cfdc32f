/*
 * Decodes the payloads of a 3DS chunk tree on demand through TChunkReader3DS, then builds mesh
 * records and the keyframe node list from them. Decode picks the payload type from the chunk tag,
 * and Payload wraps DecodeChunk so that a chunk yielding nothing, or the wrong type, gives a
 * default value instead of an error. ExtractMesh walks the N_TRI_OBJECT children in file order, so
 * a later chunk of one kind replaces an earlier one. On the keyframe side, BuildNodeList comes
 * first; AttachParentNames then adds in-memory parent-name chunks to the tree, and ParentNameOf
 * reads them back.
 */
#include "assets/Utils3DS.h"

#include "assets/ChunkReader3DS.h"
#include "assets/Const3DS.h"
#include "assets/E3DSError.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

namespace Utils3DS {
namespace {

using namespace Const3DS;

// Three F32 values in x, y, z order, 12 bytes, which is the itemBytes that ReadPoints passes to
// ReadCounted.
TPoint3DS ReadPoint(TChunkReader3DS& r)
{
    TPoint3DS p;
    p.x = r.F32();
    p.y = r.F32();
    p.z = r.F32();
    return p;
}

// Fills all 12 floats in array order, 48 bytes in total.
TMatrix3DS ReadMatrix(TChunkReader3DS& r)
{
    TMatrix3DS m = {};
    for (float& value : m) {
        value = r.F32();
    }
    return m;
}

// A 16-bit count, then that many items of itemBytes each, all inside the
// chunk (checked before anything is allocated).
template <typename T, typename ReadOne>
std::vector<T> ReadCounted(TChunkReader3DS& r, size_t itemBytes, ReadOne readOne)
{
    // The vector is sized from Count first, so readOne fills one slot per item in file order; a
    // count of 3 with itemBytes 12 needs 36 bytes left in the chunk.
    std::vector<T> items(r.Count(itemBytes));
    for (T& item : items) {
        item = readOne(r);
    }
    return items;
}

// Four U16 words, 8 bytes, matching the itemBytes of ReadFaces.
TFace3DS ReadFace(TChunkReader3DS& r)
{
    TFace3DS f;
    f.v1 = r.U16();
    f.v2 = r.U16();
    f.v3 = r.U16();
    f.flag = r.U16();
    return f;
}

// Two F32 values, 8 bytes, matching the itemBytes of ReadTexVerts.
TTexVert3DS ReadTexVert(TChunkReader3DS& r)
{
    TTexVert3DS t;
    t.u = r.F32();
    t.v = r.F32();
    return t;
}

// Adapter so the reader's U16 can be passed to ReadCounted as a plain function.
uint16_t ReadU16(TChunkReader3DS& r)
{
    return r.U16();
}

TPointData3DS ReadPoints(TChunkReader3DS& r)
{
    TPointData3DS data;
    data.points = ReadCounted<TPoint3DS>(r, 12, ReadPoint);
    return data;
}

TPointFlagData3DS ReadPointFlags(TChunkReader3DS& r)
{
    TPointFlagData3DS data;
    data.flags = ReadCounted<uint16_t>(r, 2, ReadU16);
    return data;
}

TFaceData3DS ReadFaces(TChunkReader3DS& r)
{
    TFaceData3DS data;
    data.faces = ReadCounted<TFace3DS>(r, 8, ReadFace);
    return data;
}

TObjMat3DS ReadMaterialGroup(TChunkReader3DS& r)
{
    TObjMat3DS group;
    // The group's material name comes before its counted list of 2-byte face numbers.
    group.name = r.String();
    group.faces = ReadCounted<uint16_t>(r, 2, ReadU16);
    return group;
}

TTexVertData3DS ReadTexVerts(TChunkReader3DS& r)
{
    TTexVertData3DS data;
    data.texVerts = ReadCounted<TTexVert3DS>(r, 8, ReadTexVert);
    return data;
}

// The group count comes from the chunk size alone, whatever the face count.
TSmoothData3DS ReadSmoothGroups(TChunkReader3DS& r)
{
    TSmoothData3DS data;
    // Integer division drops a partial word: 10 bytes left gives 2 groups, and the last 2 bytes
    // stay unread.
    data.groups.resize(r.Remaining() / 4);
    for (uint32_t& group : data.groups) {
        group = r.U32();
    }
    return data;
}

// Fixed field order, 86 bytes: 2 for the type, 4+4 for tiling, 12 for the icon position, 4 for
// scaling, 48 for the matrix and 12 for the three sizes.
TMapData3DS ReadMapping(TChunkReader3DS& r)
{
    TMapData3DS data;
    data.mapType = r.U16();
    data.tileX = r.F32();
    data.tileY = r.F32();
    data.iconPos = ReadPoint(r);
    data.iconScaling = r.F32();
    data.matrix = ReadMatrix(r);
    data.planarWidth = r.F32();
    data.planarHeight = r.F32();
    data.cylinderHeight = r.F32();
    return data;
}

TBoxMapData3DS ReadBoxMap(TChunkReader3DS& r)
{
    TBoxMapData3DS data;
    for (std::string& name : data.names) {
        name = r.String();
    }
    return data;
}

// Name, two flag words, then a signed parent id; ParentNameFor treats -1 as no parent.
TNodeHdrData3DS ReadNodeHeader(TChunkReader3DS& r)
{
    TNodeHdrData3DS data;
    data.name = r.String();
    data.flags1 = r.U16();
    data.flags2 = r.U16();
    data.parentId = r.I16();
    return data;
}

std::optional<TChunkData3DS> Decode(TChunkReader3DS& r)
{
    // Three name-bearing tags share TNameData3DS, which lets ChunkName serve all of them; any tag
    // not listed decodes to nullopt.
    switch (r.Tag()) {
    case kNamedObject:
    case kProcName:
    case kInstanceName: return TNameData3DS{r.String()};
    case kPointArray: return ReadPoints(r);
    case kPointFlagArray: return ReadPointFlags(r);
    case kFaceArray: return ReadFaces(r);
    case kMshMatGroup: return ReadMaterialGroup(r);
    case kTexVerts: return ReadTexVerts(r);
    case kSmoothGroup: return ReadSmoothGroups(r);
    case kMeshMatrix: return TMatrixData3DS{ReadMatrix(r)};
    case kMeshColor: return TColorData3DS{r.U8()};
    case kMeshTextureInfo: return ReadMapping(r);
    case kProcData: {
        // The procedural data has no count, so it takes every byte left in the chunk.
        const auto bytes = r.Rest();
        return TProcData3DS{std::vector<std::byte>(bytes.begin(), bytes.end())};
    }
    case kMshBoxMap: return ReadBoxMap(r);
    case kNodeHdr: return ReadNodeHeader(r);
    case kNodeId: return TNodeIdData3DS{r.I16()};
    default: return std::nullopt;
    }
}

// The payload of a chunk whose kind fixes its type.
template <typename T>
T Payload(const TChunkTree3DS& tree, TChunkId id)
{
    // Reader errors still propagate, but a chunk that decodes to nothing or to another alternative
    // yields a default T, so extraction goes on with empty fields.
    auto data = DecodeChunk(tree, id);
    if (!data || !std::holds_alternative<T>(*data)) {
        return T{};
    }
    // Moving out of the temporary variant avoids copying a large array payload.
    return std::get<T>(std::move(*data));
}

void ApplyMapping(const TMapData3DS& map, TMesh3DS& mesh)
{
    // Setting useMapInfo marks the mapping fields as read from the file. The planar width and
    // height land in iconWidth and iconHeight.
    mesh.useMapInfo = true;
    mesh.mapType = map.mapType;
    mesh.tileX = map.tileX;
    mesh.tileY = map.tileY;
    mesh.iconPos = map.iconPos;
    mesh.iconScaling = map.iconScaling;
    mesh.mapMatrix = map.matrix;
    mesh.iconWidth = map.planarWidth;
    mesh.iconHeight = map.planarHeight;
    mesh.cylIconHeight = map.cylinderHeight;
}

void ApplyFaceChildren(const TChunkTree3DS& tree, TChunkId faceChunk, TMesh3DS& mesh)
{
    // Every material-group chunk is collected by following same-tag siblings from the first one
    // found; smoothing and the box map take only their first direct child.
    for (TChunkId id = tree.Find(faceChunk, kMshMatGroup); id != kNoChunk;
         id = tree.FindNextSibling(id, kMshMatGroup)) {
        mesh.materialGroups.push_back(Payload<TObjMat3DS>(tree, id));
    }
    if (const TChunkId id = tree.FindChild(faceChunk, kSmoothGroup); id != kNoChunk) {
        mesh.smoothGroups = Payload<TSmoothData3DS>(tree, id).groups;
    }
    if (const TChunkId id = tree.FindChild(faceChunk, kMshBoxMap); id != kNoChunk) {
        mesh.boxMap = Payload<TBoxMapData3DS>(tree, id).names;
        // useBoxMap is set even when the payload came back as six empty names.
        mesh.useBoxMap = true;
    }
}

void ApplyMeshChunk(const TChunkTree3DS& tree, TChunkId id, TMesh3DS& mesh)
{
    // Tags not listed here, including the object-flag chunks, are ignored. A repeated chunk kind
    // overwrites what the earlier one set.
    switch (tree.Node(id).tag) {
    case kPointArray: mesh.vertices = Payload<TPointData3DS>(tree, id).points; break;
    case kPointFlagArray: mesh.vertexFlags = Payload<TPointFlagData3DS>(tree, id).flags; break;
    case kFaceArray:
        mesh.faces = Payload<TFaceData3DS>(tree, id).faces;
        // Material groups, smoothing and the box map are only looked for when the face chunk has
        // children.
        if (tree.Node(id).firstChild != kNoChunk) {
            ApplyFaceChildren(tree, id, mesh);
        }
        break;
    case kTexVerts: mesh.textureVertices = Payload<TTexVertData3DS>(tree, id).texVerts; break;
    case kMeshMatrix: mesh.localMatrix = Payload<TMatrixData3DS>(tree, id).matrix; break;
    case kMeshColor: mesh.meshColor = Payload<TColorData3DS>(tree, id).color; break;
    case kMeshTextureInfo: ApplyMapping(Payload<TMapData3DS>(tree, id), mesh); break;
    case kProcName: mesh.procName = Payload<TNameData3DS>(tree, id).name; break;
    case kProcData: mesh.procData = Payload<TProcData3DS>(tree, id).bytes; break;
    default: break;
    }
}

// The flags are presence-only chunks directly under NAMED_OBJECT. Each flag is set from presence
// alone, so no payload is decoded.
void ApplyObjectFlags(const TChunkTree3DS& tree, TChunkId named, TMesh3DS& mesh)
{
    const auto has = [&](uint16_t tag) { return tree.FindChild(named, tag) != kNoChunk; };
    mesh.isHidden = has(kObjHidden);
    mesh.isVisLofter = has(kObjVisLofter);
    mesh.isMatte = has(kObjMatte);
    mesh.isNoCast = has(kObjDoesntCast);
    mesh.isFast = has(kObjFast);
    mesh.isFrozen = has(kObjFrozen);
    mesh.isNoRcvShad = has(kObjDontRcvShadow);
    mesh.useProc = has(kObjProcedural);
}

// Only KFDATA children with one of these tags become node-list entries.
constexpr std::array<uint16_t, 6> kNodeKinds = {kObjectNodeTag, kCameraNodeTag,  kTargetNodeTag,
                                                kLightNodeTag,  kLTargetNodeTag, kSpotlightNodeTag};
// Parent names are attached kind by kind, targets first.
constexpr std::array<uint16_t, 6> kParentOrder = {kTargetNodeTag, kObjectNodeTag,  kCameraNodeTag,
                                                  kLightNodeTag,  kLTargetNodeTag, kSpotlightNodeTag};

// A node without NODE_HDR still gets an entry, the default one with id 0, tag 0 and no name, so
// entry positions still match the node order.
TNodeList3DS NodeEntry(const TChunkTree3DS& tree, TChunkId node)
{
    TNodeList3DS entry;
    const TChunkId header = tree.Find(node, kNodeHdr);
    if (header == kNoChunk) {
        return entry;
    }
    const auto hdr = Payload<TNodeHdrData3DS>(tree, header);
    entry.name = hdr.name;
    entry.parentId = hdr.parentId;
    entry.tag = tree.Node(node).tag;
    const TChunkId nodeId = tree.Find(node, kNodeId);
    // A missing NODE_ID is marked as -1, which makes BuildNodeList renumber every entry.
    entry.id = nodeId == kNoChunk ? int16_t{-1} : Payload<TNodeIdData3DS>(tree, nodeId).id;
    if (entry.tag == kObjectNodeTag) {
        // The instance name is only read for object nodes.
        if (const TChunkId instance = tree.Find(node, kInstanceName); instance != kNoChunk) {
            entry.instanceName = ChunkName(tree, instance);
        }
    }
    return entry;
}

// The first entry with each id; looked up once per keyframe node.
using TNodeIndex3DS = std::unordered_map<int16_t, const TNodeList3DS*>;

// emplace keeps the first entry for a repeated id. The pointers refer into nodes, so the index is
// valid only while that vector is unchanged.
TNodeIndex3DS IndexById(const std::vector<TNodeList3DS>& nodes)
{
    TNodeIndex3DS index;
    for (const TNodeList3DS& node : nodes) {
        index.emplace(node.id, &node);
    }
    return index;
}

const TNodeList3DS* EntryWithId(const TNodeIndex3DS& index, int16_t id)
{
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// Finds the node's entry by its NODE_ID, then the parent's entry by parentId. A parent "box" with
// instance "b1" gives "box.b1", and one without an instance gives "box". The result is empty when
// either entry is missing or the parent id is -1.
std::string ParentNameFor(const TChunkTree3DS& tree, const TNodeIndex3DS& nodes, TChunkId nodeId)
{
    const TNodeList3DS* entry = EntryWithId(nodes, Payload<TNodeIdData3DS>(tree, nodeId).id);
    if (entry == nullptr || entry->parentId == -1) {
        return {};
    }
    const TNodeList3DS* parent = EntryWithId(nodes, entry->parentId);
    if (parent == nullptr) {
        return {};
    }
    return parent->instanceName.empty() ? parent->name : parent->name + "." + parent->instanceName;
}

void AttachParentName(TChunkTree3DS& tree, const TNodeIndex3DS& nodes, TChunkId node)
{
    const TChunkId header = tree.Find(node, kNodeHdr);
    const TChunkId nodeId = tree.Find(node, kNodeId);
    if (header == kNoChunk || nodeId == kNoChunk) {
        return;
    }
    std::string name = ParentNameFor(tree, nodes, nodeId);
    // An empty result adds nothing, including when the parent's own name is empty.
    if (name.empty()) {
        return;
    }
    if (const TChunkId existing = tree.Find(header, kParentName); existing != kNoChunk) {
        // One read from the file holds no string and keeps holding none.
        TChunk3DS& chunk = tree.Node(existing);
        if (chunk.data) {
            chunk.data = TNameData3DS{std::move(name)};
        }
        return;
    }
    // inMemory makes DecodeChunk return this held name rather than read file bytes, which this
    // chunk does not have.
    TChunk3DS chunk;
    chunk.tag = kParentName;
    chunk.inMemory = true;
    chunk.data = TNameData3DS{std::move(name)};
    tree.AppendChild(header, std::move(chunk));
}

}  // namespace

// Held data wins, and an in-memory chunk returns its data even when empty. Everything else is
// decoded afresh from the chunk body on each call.
std::optional<TChunkData3DS> DecodeChunk(const TChunkTree3DS& tree, TChunkId id)
{
    const TChunk3DS& node = tree.Node(id);
    if (node.data || node.inMemory) {
        return node.data;
    }
    // A parent-name chunk read from the file is never decoded, which is why ParentNameOf ignores
    // such chunks.
    if (node.tag == kParentName) {
        return std::nullopt;
    }
    TChunkReader3DS reader(tree.Body(id), node.tag, node.position, tree.FileName());
    return Decode(reader);
}

std::string ChunkName(const TChunkTree3DS& tree, TChunkId id)
{
    return Payload<TNameData3DS>(tree, id).name;
}

TMesh3DS ExtractMesh(const TChunkTree3DS& tree, TChunkId namedObject)
{
    // Only a direct child counts, so a camera or light NAMED_OBJECT throws here.
    const TChunkId triObject = tree.FindChild(namedObject, kNTriObject);
    if (triObject == kNoChunk) {
        throw E3DSError(kMsgWrongObject);
    }
    TMesh3DS mesh;
    mesh.name = ChunkName(tree, namedObject);
    // Children are applied in file order; the object flags follow, read from the NAMED_OBJECT
    // itself.
    for (TChunkId id = tree.Node(triObject).firstChild; id != kNoChunk; id = tree.Node(id).next) {
        ApplyMeshChunk(tree, id, mesh);
    }
    ApplyObjectFlags(tree, namedObject, mesh);
    return mesh;
}

std::vector<TNodeList3DS> BuildNodeList(const TChunkTree3DS& tree)
{
    std::vector<TNodeList3DS> nodes;
    const TChunkId kfData = tree.Find(tree.Root(), kKFData);
    if (kfData == kNoChunk) {
        return nodes;
    }
    // Children of other kinds, such as the keyframe header, are skipped.
    for (TChunkId id = tree.Node(kfData).firstChild; id != kNoChunk; id = tree.Node(id).next) {
        if (std::find(kNodeKinds.begin(), kNodeKinds.end(), tree.Node(id).tag) != kNodeKinds.end()) {
            nodes.push_back(NodeEntry(tree, id));
        }
    }
    // A single missing NODE_ID renumbers all entries by position, so ids 5, -1, 7 become 0, 1, 2;
    // parentId values are left as read.
    const bool unnumbered = std::any_of(nodes.begin(), nodes.end(), [](const TNodeList3DS& n) { return n.id == -1; });
    if (unnumbered) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].id = static_cast<int16_t>(i);
        }
    }
    return nodes;
}

void AttachParentNames(TChunkTree3DS& tree, const std::vector<TNodeList3DS>& nodes)
{
    const TChunkId kfData = tree.Find(tree.Root(), kKFData);
    if (kfData == kNoChunk) {
        return;
    }
    // The index is built once and holds pointers into nodes, which must stay untouched until the
    // loop ends.
    const TNodeIndex3DS index = IndexById(nodes);
    for (const uint16_t tag : kParentOrder) {
        // Nodes are visited kind by kind in kParentOrder, and within one kind by following
        // same-tag siblings.
        for (TChunkId id = tree.Find(kfData, tag); id != kNoChunk; id = tree.FindNextSibling(id, tag)) {
            AttachParentName(tree, index, id);
        }
    }
}

std::optional<std::string> ParentNameOf(const TChunkTree3DS& tree, std::string_view nodeName)
{
    const TChunkId kfData = tree.Find(tree.Root(), kKFData);
    if (kfData == kNoChunk) {
        return std::nullopt;
    }
    for (TChunkId id = tree.Node(kfData).firstChild; id != kNoChunk; id = tree.Node(id).next) {
        const TChunkId header = tree.Find(id, kNodeHdr);
        // Nodes without a header, or with another name, are passed over.
        if (header == kNoChunk || Payload<TNodeHdrData3DS>(tree, header).name != nodeName) {
            continue;
        }
        const TChunkId parent = tree.Find(header, kParentName);
        // A parent chunk without data, such as one read from the file, is skipped and the scan
        // moves on to later nodes of the same name.
        if (parent != kNoChunk && tree.Node(parent).data) {
            return ChunkName(tree, parent);
        }
    }
    return std::nullopt;
}

}  // namespace Utils3DS
