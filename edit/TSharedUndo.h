#pragma once
// One undo history over the demotrack and keys panels: each keeps its own
// steps, and this remembers which panel made each edit, in order, so Ctrl+Z
// undoes the last edit whichever panel made it (and Ctrl+Y, or
// Ctrl+Shift+Z, redoes it). No GL, no SDL; main thread only.
#include "edit/TEditKey.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum class TEditPanel { Demotrack, Keys };

class TSharedUndo {
public:
    // Steps remembered (a panel may keep fewer: undoing past its own
    // oldest step then does nothing).
    static constexpr size_t MaxSteps = 4096;

    // After anything that may have edited: how many edits each panel has
    // made so far (undo and redo not counted). A count that went down is a
    // panel that started afresh (a reopened file): nothing new to remember.
    void Notice(uint64_t demotrackEdits, uint64_t keysEdits);
    [[nodiscard]] static bool IsUndoKey(const TEditKey& key);
    // The panel that must undo (or redo) for this undo key, none when there
    // is nothing to undo (or redo).
    std::optional<TEditPanel> Take(const TEditKey& key);

private:
    void Did(TEditPanel panel);

    std::vector<TEditPanel> done_;
    std::vector<TEditPanel> undone_;
    uint64_t demotrackEdits_ = 0;
    uint64_t keysEdits_ = 0;
};
