/*
 * Parses a 3DS file's bytes into a chunk tree when the object is made, attaching keyframe parent
 * names at the same time, and lists named objects on first request. The tree is built from bytes_
 * after the vector has been moved in, so the declaration order bytes_ before tree_ matters.
 * Read3DSFully pushes every mesh and every chunk through the decoders, as a fuzzing entry point.
 */
#include "assets/File3DS.h"

#include "assets/Const3DS.h"
#include "assets/E3DSError.h"
#include "assets/Utils3DS.h"
#include "core/FileBytes.h"

#include <new>
#include <utility>

namespace {

TChunkTree3DS BuildTree(std::span<const std::byte> bytes, std::string fileName)
{
    try {
        TChunkTree3DS tree(bytes, std::move(fileName));
        Utils3DS::AttachParentNames(tree, Utils3DS::BuildNodeList(tree));
        return tree;
    } catch (const std::bad_alloc&) {
        throw E3DSError(Const3DS::kMsgNoMemory);
    }
}

}  // namespace

TFile3DS::TFile3DS(std::vector<std::byte> bytes, std::string fileName)
    : bytes_(std::move(bytes)), tree_(BuildTree(bytes_, std::move(fileName))), objects_(*this)
{
}

TFile3DS::TFile3DS(std::span<const std::byte> bytes, std::string fileName)
    : TFile3DS(std::vector<std::byte>(bytes.begin(), bytes.end()), std::move(fileName))
{
}

std::unique_ptr<TFile3DS> TFile3DS::Open(const std::string& path)
{
    return std::make_unique<TFile3DS>(ReadFileBytesOrThrow(path), path);
}

const std::vector<TNamedObject3DS>& TFile3DS::NamedObjects()
{
    // The list is built on the first call, and later calls return that same vector.
    if (namedObjectsDirty_) {
        BuildNamedObjects();
        namedObjectsDirty_ = false;
    }
    return namedObjects_;
}

// The first NAMED_OBJECT below MDATA and the NAMED_OBJECT siblings after it.
void TFile3DS::BuildNamedObjects()
{
    namedObjects_.clear();
    const TChunkId mdata = tree_.Find(tree_.Root(), Const3DS::kMData);
    if (mdata == kNoChunk) {
        return;
    }
    for (TChunkId id = tree_.Find(mdata, Const3DS::kNamedObject); id != kNoChunk;
         id = tree_.FindNextSibling(id, Const3DS::kNamedObject)) {
        namedObjects_.push_back({Utils3DS::ChunkName(tree_, id), id});
    }
}

std::optional<std::string> TFile3DS::ParentNameOf(std::string_view nodeName) const
{
    return Utils3DS::ParentNameOf(tree_, nodeName);
}

size_t Read3DSFully(std::span<const std::byte> bytes)
{
    TFile3DS file(bytes);
    const int32_t count = file.ObjectList().MeshCount();
    for (int32_t i = 0; i < count; ++i) {
        (void)file.ObjectList().MeshByIndex(i);
    }
    // Chunk ids run from 0 to Count() - 1, so each chunk is decoded once and the result is
    // discarded.
    for (TChunkId id = 0; id < file.Tree().Count(); ++id) {
        (void)Utils3DS::DecodeChunk(file.Tree(), id);
    }
    return static_cast<size_t>(count);
}
