#pragma once
// The meshes of one 3DS file, extracted on first request and cached. Owned by
// its TFile3DS, whose tree it reads; it must not outlive it. Main thread only.
#include "assets/Types3DS.h"

#include <cstdint>
#include <memory>
#include <vector>

class TFile3DS;

class TObjectList {
public:
    explicit TObjectList(TFile3DS& owner) : owner_(owner) {}
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    // Named objects holding a triangle mesh (an N_TRI_OBJECT below them).
    [[nodiscard]] int32_t MeshCount();

    // The index-th mesh in named-object order, owned by this list: the same
    // record on every call. Null when the file holds no mesh at all. Throws
    // EQuorvaneError "List index out of bounds (<index>)" outside the count,
    // and E3DSError when the file is not a scene or the object's mesh chunk
    // is not directly below it.
    [[nodiscard]] const TMesh3DS* MeshByIndex(int32_t index);

private:
    TFile3DS& owner_;
    // The NAMED_OBJECT of each mesh, in file order, and its record once made.
    std::vector<TChunkId> meshObjects_;
    std::vector<std::unique_ptr<TMesh3DS>> meshes_;
};
