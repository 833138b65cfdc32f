#pragma once
// The in-memory tree of every chunk of a 3DS file, built at once from its
// bytes. Nodes live in one array and refer to each other by index, children in
// file order. The tree does not own the bytes; they must outlive it, since
// payloads are decoded from them on demand (Body).
//
// Building never reads outside the file or loops: a size below the header, a
// child running past its parent, fixed data running past its chunk, a string
// without its NUL or nesting deeper than Const3DS::kMaxDepth raise E3DSError;
// a file shorter than its root chunk raises EReadError. A root tag other than
// a scene, material library or project file leaves the root alone.
#include "assets/Types3DS.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TByteReader;

class TChunkTree3DS {
public:
    TChunkTree3DS(std::span<const std::byte> bytes, std::string fileName);

    [[nodiscard]] TChunkId Root() const { return 0; }
    [[nodiscard]] size_t Count() const { return nodes_.size(); }
    [[nodiscard]] const TChunk3DS& Node(TChunkId id) const { return nodes_.at(id); }
    [[nodiscard]] TChunk3DS& Node(TChunkId id) { return nodes_.at(id); }
    [[nodiscard]] const std::string& FileName() const { return fileName_; }

    // The chunk's bytes after its header, up to its declared end.
    [[nodiscard]] std::span<const std::byte> Body(TChunkId id) const;

    // Depth-first: from itself, then its children in file order and theirs.
    [[nodiscard]] TChunkId Find(TChunkId from, uint16_t tag) const;
    // The next sibling after from with the tag.
    [[nodiscard]] TChunkId FindNextSibling(TChunkId from, uint16_t tag) const;
    // The first direct child with the tag.
    [[nodiscard]] TChunkId FindChild(TChunkId parent, uint16_t tag) const;

    // Appends a node made in memory as the parent's last child.
    TChunkId AppendChild(TChunkId parent, TChunk3DS node);

private:
    void ReadRoot();
    void ReadChildren(TChunkId parent, TByteReader& reader, int depth);
    void ReadExtendedChildren(TChunkId parent, TByteReader& reader, int depth);
    [[nodiscard]] TChunkId ReadChild(TChunkId parent, TByteReader& reader, int depth);
    void KeepInFile(TChunkId child, size_t parentEnd);
    void SkipFixedData(TChunkId id, TByteReader& reader) const;

    std::span<const std::byte> bytes_;
    std::string fileName_;
    std::vector<TChunk3DS> nodes_;
    size_t maxNodes_ = 0;
};
