/*
 * Finds the named objects of a 3DS file that hold a triangle mesh, and builds each mesh record
 * only when it is first asked for. MeshCount fills both member vectors on its first call, and
 * MeshByIndex calls it before touching either, so the slots always line up with the objects.
 */
#include "assets/ObjectList.h"

#include "assets/Const3DS.h"
#include "assets/E3DSError.h"
#include "assets/File3DS.h"
#include "assets/Utils3DS.h"

#include <cstdio>
#include <new>

namespace {

bool HoldsMesh(const TChunkTree3DS& tree, const TNamedObject3DS& object)
{
    return tree.Find(object.node, Const3DS::kNTriObject) != kNoChunk;
}

[[noreturn]] void ThrowListIndex(int32_t index)
{
    // A message longer than the 64-byte buffer is cut short by snprintf rather than overrunning
    // it.
    char text[64] = {};
    std::snprintf(text, sizeof text, Const3DS::kMsgListIndex, static_cast<int>(index));
    throw EQuorvaneError(text);
}

}  // namespace

int32_t TObjectList::MeshCount()
{
    // The tree never changes after opening, so a count once found holds.
    if (meshObjects_.empty()) {
        for (const TNamedObject3DS& object : owner_.NamedObjects()) {
            if (HoldsMesh(owner_.Tree(), object)) {
                meshObjects_.push_back(object.node);
            }
        }
        meshes_.resize(meshObjects_.size());
    }
    return static_cast<int32_t>(meshObjects_.size());
}

const TMesh3DS* TObjectList::MeshByIndex(int32_t index)
{
    // An empty count returns null here, so the range check below only ever sees a list with at
    // least one mesh.
    if (MeshCount() == 0) {
        return nullptr;
    }
    if (index < 0 || index >= MeshCount()) {
        ThrowListIndex(index);
    }
    auto& slot = meshes_[static_cast<size_t>(index)];
    if (!slot) {
        // Checked only when a slot is first filled: the root chunk's tag must be one of the two
        // accepted magic tags.
        const uint16_t rootTag = owner_.Tree().Node(owner_.Tree().Root()).tag;
        if (rootTag != Const3DS::kM3DMagic && rootTag != Const3DS::kCMagic) {
            throw E3DSError(Const3DS::kMsgWrongDatabase);
        }
        try {
            slot = std::make_unique<TMesh3DS>(
                Utils3DS::ExtractMesh(owner_.Tree(), meshObjects_[static_cast<size_t>(index)]));
        } catch (const std::bad_alloc&) {
            throw E3DSError(Const3DS::kMsgNoMemory);
        }
    }
    return slot.get();
}
