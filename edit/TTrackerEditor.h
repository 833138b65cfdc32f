#pragma once
// The demotrack editor's behaviour behind the tracker panel: the cursor, the
// block selection, the clipboard, two-digit hexadecimal entry and record
// mode, all driven by key presses and acting on a TDemotrackDoc. The panel
// only draws what this holds. No GL, no SDL; main thread only.
#include "edit/TDemotrackDoc.h"
#include "edit/TEditKey.h"

#include <cstdint>
#include <optional>

// What the editor needs to know of the transport when a key arrives.
struct TPlayState {
    bool playing = false;
    float seconds = 0.0f;  // demo time
    float bpm = 0.0f;
    int32_t row = 0;  // the frame loop's row at that time
};

class TTrackerEditor {
public:
    static constexpr int32_t RowsPerPage = 16;  // a bar
    static constexpr int32_t RowsPerPattern = 64;

    explicit TTrackerEditor(TDemotrackDoc& doc) : doc_(doc) {}

    // Handles a key; true when it was the editor's (the transport keeps the
    // rest, and while playing also the row keys: Up, Down, Page Up/Down,
    // Home, End).
    bool HandleKey(const TEditKey& key, const TPlayState& play);
    // The keys that need no sight of the grid, for when it is hidden: record
    // mode on and off (Ctrl+R), its taps on 1-8, undo and redo. True when the
    // key was one of them.
    bool HandleUnseenKey(const TEditKey& key, const TPlayState& play);
    // While playing, the cursor row follows the playhead.
    void FollowPlayhead(const TPlayState& play);

    [[nodiscard]] int32_t CursorTrack() const { return cursorTrack_; }
    [[nodiscard]] int32_t CursorRow() const { return cursorRow_; }
    void MoveCursorTo(int32_t track, int32_t row);
    // The block the editing keys act on: the selection, or the cursor's cell.
    [[nodiscard]] TCellRect Block() const;
    [[nodiscard]] bool HasSelection() const { return anchor_.has_value(); }
    [[nodiscard]] bool Selected(int32_t track, int32_t row) const;
    // The first digit typed of a value, until the second arrives.
    [[nodiscard]] std::optional<uint8_t> PendingDigit() const { return pending_; }

    [[nodiscard]] bool Recording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }
    // The row the last record tap wrote, -1 when none.
    [[nodiscard]] int32_t LastRecordedRow() const { return lastRecorded_; }

    // Edits changed the grid since the last call (the demo's tracker needs them).
    bool TakeChanged();

private:
    bool HandleMove(const TEditKey& key);
    bool HandleControl(const TEditKey& key);
    bool HandleCharacter(const TEditKey& key, const TPlayState& play);
    void Move(int32_t tracks, int32_t rows, bool extend);
    void ShiftBlock(int direction);
    void Edited(bool changed);

    TDemotrackDoc& doc_;
    int32_t cursorTrack_ = 0;
    int32_t cursorRow_ = 0;
    std::optional<std::pair<int32_t, int32_t>> anchor_;  // track, row
    TTrackBlock clipboard_;
    std::optional<uint8_t> pending_;
    bool recording_ = false;
    int32_t lastRecorded_ = -1;
    bool changed_ = false;
};
