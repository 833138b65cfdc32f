#pragma once
// A 3DS model file: its chunk tree, built when the object is made, and the
// meshes it holds, extracted on request through ObjectList(). The object owns
// a copy of the file's bytes, since payloads are decoded from them only when
// a mesh is asked for. It is neither copied nor moved (its object list refers
// back to it); Open hands it out behind a unique_ptr. No GL; main thread only.
//
// Errors: EFileOpenError "Cannot open file <name>" from Open; EReadError
// "Stream read error" when the file ends inside its root chunk; E3DSError for
// a malformed chunk (naming its tag, offset and the file) and for the reader's
// own messages. A root tag other than a scene, material library or project
// file is not an error: such a file holds no meshes.
#include "assets/ChunkTree3DS.h"
#include "assets/E3DSError.h"
#include "assets/ObjectList.h"
#include "assets/Types3DS.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TFile3DS {
public:
    explicit TFile3DS(std::vector<std::byte> bytes, std::string fileName = {});
    explicit TFile3DS(std::span<const std::byte> bytes, std::string fileName = {});
    TFile3DS(const TFile3DS&) = delete;
    TFile3DS& operator=(const TFile3DS&) = delete;

    // Loads and parses the file at path.
    [[nodiscard]] static std::unique_ptr<TFile3DS> Open(const std::string& path);

    [[nodiscard]] const std::string& FileName() const { return tree_.FileName(); }
    [[nodiscard]] const TChunkTree3DS& Tree() const { return tree_; }
    [[nodiscard]] TObjectList& ObjectList() { return objects_; }

    // Every NAMED_OBJECT of the scene data, in file order; built on first use.
    [[nodiscard]] const std::vector<TNamedObject3DS>& NamedObjects();

    // The parent name given at opening to the keyframe node of that name:
    // "parent" or "parent.instance"; nothing for a node without a parent.
    [[nodiscard]] std::optional<std::string> ParentNameOf(std::string_view nodeName) const;

private:
    void BuildNamedObjects();

    std::vector<std::byte> bytes_;
    TChunkTree3DS tree_;
    bool namedObjectsDirty_ = true;
    std::vector<TNamedObject3DS> namedObjects_;
    TObjectList objects_;
};

// Reads everything a 3DS file holds, as the loader would and more: the tree,
// the keyframe node list with parent names, every mesh and every payload the
// reader can decode. Returns the mesh count or throws the reader's errors.
// Entry point for fuzzing.
[[nodiscard]] size_t Read3DSFully(std::span<const std::byte> bytes);
