#pragma once
// The demotrack as the editor changes it: a grid of tracks x rows of event
// bytes with undo and redo, block copy, cut, paste and shift, and growth of
// the grid (never shrinking). It reads and writes the demotrack file format
// and can hand its bytes to the running demo's tracker, so an edit is seen on
// the next frame. Owned by the editor; no GL, no SDL, main thread only.
#include "demo/TDemoTracker.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A block of cells: tracks [track, track + tracks) x rows [row, row + rows).
struct TCellRect {
    int32_t track = 0;
    int32_t row = 0;
    int32_t tracks = 1;
    int32_t rows = 1;
};

// Copied cells, track after track, `rows` bytes each.
struct TTrackBlock {
    int32_t tracks = 0;
    int32_t rows = 0;
    std::vector<uint8_t> bytes;
};

class TDemotrackDoc {
public:
    TDemotrackDoc() = default;
    TDemotrackDoc(int32_t tracks, int32_t rows);
    // Reads demotrack file bytes with the tracker's own reader (a short file
    // reads as zeros; a corrupt header throws). Bytes after the grid are kept
    // and written back, so a save never drops what it did not understand.
    static TDemotrackDoc FromBytes(std::span<const std::byte> bytes, const std::string& fileName);

    // The file's bytes: header, the tracks one after another, kept tail.
    [[nodiscard]] std::vector<std::byte> Bytes() const;
    // True when Bytes() would be these, found without making them.
    [[nodiscard]] bool Holds(std::span<const std::byte> bytes) const;
    // Gives the running demo the edited bytes (its tempo stays).
    void ApplyTo(TDemoTracker& tracker) const;

    [[nodiscard]] int32_t Tracks() const { return static_cast<int32_t>(tracks_.size()); }
    [[nodiscard]] int32_t Rows() const { return rows_; }
    // 0 outside the grid.
    [[nodiscard]] uint8_t At(int32_t track, int32_t row) const;
    [[nodiscard]] bool Contains(int32_t track, int32_t row) const;

    // Each call below that changes something is one undo step; calls that
    // change nothing (a cell outside the grid, the same value) leave none.
    bool Set(int32_t track, int32_t row, uint8_t value);
    bool Clear(const TCellRect& block);
    [[nodiscard]] TTrackBlock Copy(const TCellRect& block) const;
    TTrackBlock Cut(const TCellRect& block);
    // Cells that would land outside the grid are left out.
    bool Paste(const TTrackBlock& block, int32_t track, int32_t row);
    // Moves the block one row up (-1) or down (+1): it swaps places with the
    // row next to it, so no value is lost. False, and nothing changes, when
    // the block would leave the grid.
    bool Shift(const TCellRect& block, int direction);
    // Grows the grid to at least this size (the file's header grows too).
    bool Grow(int32_t tracks, int32_t rows);

    bool Undo();
    bool Redo();
    [[nodiscard]] bool CanUndo() const { return done_ > 0; }
    [[nodiscard]] bool CanRedo() const { return done_ < history_.size(); }
    // Edits made so far; undo and redo make none.
    [[nodiscard]] uint64_t Edits() const { return nextStep_ - 1; }

    // Changed since the last MarkSaved (or since loading).
    [[nodiscard]] bool Modified() const { return CurrentStep() != savedStep_; }
    void MarkSaved() { savedStep_ = CurrentStep(); }

    // The largest grid the tracker's reader accepts.
    static constexpr int32_t MaxTracks = 4096;
    static constexpr int64_t MaxCells = int64_t{1} << 28;

private:
    struct TCellChange {
        int32_t track;
        int32_t row;
        uint8_t before;
        uint8_t after;
    };
    struct TEdit {
        uint64_t step = 0;
        int32_t tracksBefore = 0;
        int32_t rowsBefore = 0;
        int32_t tracksAfter = 0;
        int32_t rowsAfter = 0;
        std::vector<TCellChange> cells;
    };

    [[nodiscard]] TEdit NewEdit() const;
    // Records cell = value in the edit and applies it; no-op when equal.
    void Change(TEdit& edit, int32_t track, int32_t row, uint8_t value);
    bool Commit(TEdit&& edit);
    void Resize(int32_t tracks, int32_t rows);
    [[nodiscard]] TCellRect Clip(const TCellRect& block) const;
    [[nodiscard]] uint64_t CurrentStep() const { return done_ > 0 ? history_[done_ - 1].step : 0; }

    std::vector<std::vector<uint8_t>> tracks_;
    int32_t rows_ = 0;
    std::vector<std::byte> tail_;
    std::vector<TEdit> history_;
    size_t done_ = 0;  // edits of history_ applied; the rest can be redone
    uint64_t nextStep_ = 1;
    uint64_t savedStep_ = 0;
};
