#include "assets/ChunkTree3DS.h"

#include "assets/ChunkReader3DS.h"
#include "assets/Const3DS.h"
#include "assets/E3DSError.h"
#include "core/ByteReader.h"

#include <algorithm>
#include <utility>

namespace {

using Const3DS::kHeaderBytes;

bool IsContainer(uint16_t tag)
{
    switch (tag) {
    case 0x1200:
    case 0x2100:
    case 0x2D2D:
    case 0x2D3D:
    case 0x3000:
    case 0x3D3D:
    case 0x3DAA:
    case 0x3DFF:
    case 0x4100:
    case 0x4D4D:
    case 0x8000:
    case 0x8001:
    case 0xA010:
    case 0xA020:
    case 0xA030:
    case 0xA040:
    case 0xA041:
    case 0xA042:
    case 0xA050:
    case 0xA052:
    case 0xA053:
    case 0xA084:
    case 0xA200:
    case 0xA204:
    case 0xA210:
    case 0xA220:
    case 0xA230:
    case 0xA33A:
    case 0xA33C:
    case 0xA33D:
    case 0xA33E:
    case 0xA340:
    case 0xA342:
    case 0xA344:
    case 0xA346:
    case 0xA348:
    case 0xA34A:
    case 0xA34C:
    case 0xC23D: return true;
    default: return tag >= 0xAFFF && tag <= 0xB007;
    }
}

bool StartsWithString(uint16_t tag)
{
    switch (tag) {
    case 0x1100:
    case 0x3080:
    case 0x4000:
    case 0x4181:
    case 0xA000:
    case 0xA300:
    case 0xB011: return true;
    default: return false;
    }
}

// Bytes of fixed data before the sub-chunks, for the tags where it is a
// constant; -1 for the others.
int FixedBytes(uint16_t tag)
{
    switch (tag) {
    case 0x0030:
    case 0x1420:
    case 0x1430:
    case 0xB030: return 2;
    case 0x0011: return 3;
    case 0x0002:
    case 0x0031:
    case 0x0100:
    case 0x1300:
    case 0x1400:
    case 0x1410:
    case 0x3D3E:
    case 0xB009:
    case 0xB015:
    case 0xD000: return 4;
    case 0xB008: return 8;
    case 0x4641: return 10;
    case 0x0010:
    case 0x1500:
    case 0x4600:
    case 0xA310:
    case 0xB013: return 12;
    case 0x7001: return 14;
    case 0x2200:
    case 0x2300:
    case 0x2302:
    case 0x3010:
    case 0x3020:
    case 0x3030:
    case 0x3040:
    case 0x3050:
    case 0x3060: return 16;
    case 0x4610: return 20;
    case 0xB014: return 24;
    case 0x3070: return 28;
    case 0x4700: return 32;
    case 0x4160: return 48;
    default: return -1;
    }
}

// Moves the reader past the chunk's fixed data, to its first sub-chunk. Kinds
// that are not known to have sub-chunks are skipped whole.
void SkipFixed(TChunkReader3DS& r)
{
    const uint16_t tag = r.Tag();
    if (IsContainer(tag)) {
        return;
    }
    if (StartsWithString(tag)) {
        (void)r.String();
    } else if (tag == Const3DS::kFaceArray) {
        r.Skip(static_cast<size_t>(r.Count(8)) * 8);
    } else if (tag == Const3DS::kNodeHdr) {
        (void)r.String();
        r.Skip(6);
    } else if (tag == Const3DS::kKFHdr) {
        (void)r.U16();
        (void)r.String();
        (void)r.U32();
    } else if (const int bytes = FixedBytes(tag); bytes >= 0) {
        r.Skip(static_cast<size_t>(bytes));
    } else {
        r.Skip(r.Remaining());
    }
}

bool IsRootKind(uint16_t tag)
{
    return tag == Const3DS::kM3DMagic || tag == Const3DS::kMLibMagic || tag == Const3DS::kCMagic;
}

bool IsExtendedKind(uint16_t tag)
{
    return tag >= Const3DS::kXDataFirst && tag <= Const3DS::kXDataLast;
}

}  // namespace

TChunkTree3DS::TChunkTree3DS(std::span<const std::byte> bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName)), maxNodes_(bytes.size() / kHeaderBytes + 1)
{
    ReadRoot();
}

std::span<const std::byte> TChunkTree3DS::Body(TChunkId id) const
{
    const TChunk3DS& node = Node(id);
    if (node.inMemory) {
        return {};
    }
    // A chunk may claim more than the file holds (a root whose tag is not a
    // scene, say): its body is what the file has, so reads past it fail as
    // reads past the file.
    const size_t start = std::min<size_t>(size_t{node.position} + kHeaderBytes, bytes_.size());
    const size_t claimed = node.size >= kHeaderBytes ? node.size - kHeaderBytes : 0;
    return bytes_.subspan(start, std::min(claimed, bytes_.size() - start));
}

void TChunkTree3DS::ReadRoot()
{
    TByteReader reader(bytes_);
    TChunk3DS root;
    root.tag = reader.U16();
    root.size = reader.U32();
    nodes_.push_back(root);
    if (!IsRootKind(root.tag)) {
        return;
    }
    if (root.size < kHeaderBytes) {
        throw Malformed3DS(root.tag, 0, fileName_, Const3DS::kMsgSizeBelowHeader);
    }
    if (root.size > bytes_.size()) {
        throw EReadError();  // the file ends before its root chunk does
    }
    ReadChildren(Root(), reader, 0);
}

void TChunkTree3DS::ReadChildren(TChunkId parent, TByteReader& reader, int depth)
{
    SkipFixedData(parent, reader);
    if (Node(parent).tag == Const3DS::kXData) {
        ReadExtendedChildren(parent, reader, depth);
        return;
    }
    const size_t end = size_t{Node(parent).position} + Node(parent).size;
    while (reader.Position() < end) {
        const TChunkId child = ReadChild(parent, reader, depth);
        KeepInFile(child, end);
        ReadChildren(child, reader, depth + 1);
    }
}

// Some exporters write a parent's size short of its last child. Such a child
// is read by its own size and its parent's list ends after it (the reading
// of the grandparent goes on from there); only a child that would run past
// the file is cut back to its parent's end, which lies inside the file.
void TChunkTree3DS::KeepInFile(TChunkId child, size_t parentEnd)
{
    TChunk3DS& node = Node(child);
    if (size_t{node.position} + node.size > bytes_.size()) {
        node.size = static_cast<uint32_t>(parentEnd - node.position);
    }
}

// Extended data is vetted child by child: a kind outside 0x8002..0x800F ends
// the list, and a child running past the list is dropped and the next header
// read right after its own.
void TChunkTree3DS::ReadExtendedChildren(TChunkId parent, TByteReader& reader, int depth)
{
    const size_t end = size_t{Node(parent).position} + Node(parent).size;
    while (end - reader.Position() >= kHeaderBytes) {
        const size_t position = reader.Position();
        const uint16_t tag = reader.U16();
        const uint32_t size = reader.U32();
        if (!IsExtendedKind(tag)) {
            break;
        }
        if (size < kHeaderBytes) {
            throw Malformed3DS(tag, static_cast<uint32_t>(position), fileName_, Const3DS::kMsgSizeBelowHeader);
        }
        if (position + size > end) {
            continue;
        }
        reader.Seek(position);
        ReadChildren(ReadChild(parent, reader, depth), reader, depth + 1);
    }
    reader.Seek(end);
}

TChunkId TChunkTree3DS::ReadChild(TChunkId parent, TByteReader& reader, int depth)
{
    const size_t end = size_t{Node(parent).position} + Node(parent).size;
    TChunk3DS child;
    child.position = static_cast<uint32_t>(reader.Position());
    if (end - child.position < kHeaderBytes) {
        throw Malformed3DS(Node(parent).tag, Node(parent).position, fileName_, Const3DS::kMsgDataPastEnd);
    }
    child.tag = reader.U16();
    child.size = reader.U32();
    if (child.size < kHeaderBytes) {
        throw Malformed3DS(child.tag, child.position, fileName_, Const3DS::kMsgSizeBelowHeader);
    }
    if (depth + 1 > Const3DS::kMaxDepth) {
        throw Malformed3DS(child.tag, child.position, fileName_, Const3DS::kMsgTooDeep);
    }
    if (nodes_.size() >= maxNodes_) {
        throw Malformed3DS(child.tag, child.position, fileName_, Const3DS::kMsgTooMany);
    }
    return AppendChild(parent, child);
}

void TChunkTree3DS::SkipFixedData(TChunkId id, TByteReader& reader) const
{
    const TChunk3DS& node = Node(id);
    TChunkReader3DS body(Body(id), node.tag, node.position, fileName_);
    SkipFixed(body);
    reader.Seek(node.position + kHeaderBytes + body.Position());
}

TChunkId TChunkTree3DS::AppendChild(TChunkId parent, TChunk3DS node)
{
    const auto id = static_cast<TChunkId>(nodes_.size());
    node.next = kNoChunk;
    nodes_.push_back(std::move(node));
    TChunk3DS& owner = Node(parent);
    if (owner.lastChild == kNoChunk) {
        owner.firstChild = id;
    } else {
        Node(owner.lastChild).next = id;
    }
    owner.lastChild = id;
    return id;
}

TChunkId TChunkTree3DS::Find(TChunkId from, uint16_t tag) const
{
    if (Node(from).tag == tag) {
        return from;
    }
    for (TChunkId child = Node(from).firstChild; child != kNoChunk; child = Node(child).next) {
        if (const TChunkId found = Find(child, tag); found != kNoChunk) {
            return found;
        }
    }
    return kNoChunk;
}

TChunkId TChunkTree3DS::FindNextSibling(TChunkId from, uint16_t tag) const
{
    for (TChunkId id = Node(from).next; id != kNoChunk; id = Node(id).next) {
        if (Node(id).tag == tag) {
            return id;
        }
    }
    return kNoChunk;
}

TChunkId TChunkTree3DS::FindChild(TChunkId parent, uint16_t tag) const
{
    for (TChunkId id = Node(parent).firstChild; id != kNoChunk; id = Node(id).next) {
        if (Node(id).tag == tag) {
            return id;
        }
    }
    return kNoChunk;
}
