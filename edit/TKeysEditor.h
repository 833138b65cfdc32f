#pragma once
// The keys panel's behaviour: the keyed tracks of the demo being edited, a
// cursor column, and the playhead's row as the cursor row, in the Rocket
// way. Typing a number and Enter sets a key at the row, I cycles the key's
// interpolation, Delete removes it, Up and Down move the row (a seek, while
// paused; with Shift they select the rows passed over), Ctrl+C copies the
// selected rows' keys of the cursor track, Ctrl+V pastes them at the row,
// B bookmarks the row (or takes its bookmark away), Ctrl+PageUp and
// Ctrl+PageDown go to the previous and next bookmark, Ctrl+Z and Ctrl+Y undo
// and redo, Ctrl+S writes the track files and the bookmarks atomically. The
// keys live here between builds: a rebuilt demo (a seek, a reload) takes the
// unsaved ones. No GL, no SDL; main thread only.
#include "demo/TDemoScript.h"
#include "demo/TSyncTrack.h"
#include "edit/RowBookmarks.h"
#include "edit/TEditKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TKeysEditor {
public:
    // Steps kept for undo.
    static constexpr size_t MaxUndo = 256;

    // A new build of the demo: with unsaved edits its tracks take the keys
    // held here; without, this takes what the files hold now. The bookmarks
    // are read again too unless changed here; a bad line is a warning.
    void Attach(TDemoScript& demo);

    // A key press with the cursor at this row (the playhead's); true when
    // it was the panel's. While playing the row keys are the transport's.
    bool HandleKey(const TEditKey& key, int32_t row, bool playing);
    // A row the panel moved to, to seek there, once.
    std::optional<int32_t> TakeSeekRow();

    // Writes every track's file (the previous one kept as .bak); false with
    // the reason in Status().
    bool Save();
    // Edits made so far; undo and redo make none.
    [[nodiscard]] uint64_t Edits() const { return edits_; }
    [[nodiscard]] bool Modified() const { return modified_ || bookmarksModified_; }

    [[nodiscard]] const TSyncTrackSet& Tracks() const { return tracks_; }
    [[nodiscard]] int32_t CursorTrack() const { return cursor_; }
    // The number being typed, empty when none.
    [[nodiscard]] const std::string& Entry() const { return entry_; }
    [[nodiscard]] const std::string& Status() const { return status_; }
    [[nodiscard]] const std::string& Base() const { return base_; }
    [[nodiscard]] const TRowBookmarks& Bookmarks() const { return bookmarks_; }
    // The last bookmarks file read's bad lines, "FILE:LINE: text".
    [[nodiscard]] const std::vector<std::string>& BookmarkWarnings() const { return bookmarkWarnings_; }
    // The selected rows of the cursor track, first and last, with the
    // cursor at this row; none without a selection.
    [[nodiscard]] std::optional<std::pair<int32_t, int32_t>> Selection(int32_t row) const;

private:
    struct TStep {
        int32_t track = 0;
        std::vector<TSyncKey> keys;  // the track's keys on the other side of the step
    };
    // Replaces the cursor track's keys, remembering the old ones for undo.
    void Change(const std::vector<TSyncKey>& keys);
    void Restore(std::vector<TStep>& from, std::vector<TStep>& to);
    void Push(std::vector<TStep>& stack, TStep step);
    void GiveToDemo(int32_t track);
    void ReadBookmarksFile();
    void JumpToBookmark(int32_t row, int direction);
    bool HandleControl(const TEditKey& key, int32_t row);
    // The selected rows, or the row alone.
    [[nodiscard]] std::pair<int32_t, int32_t> Block(int32_t row) const;

    // Copied keys, their rows counted from the block's first; `rows` long.
    struct TClip {
        int32_t rows = 0;
        std::vector<TSyncKey> keys;
    };

    TSyncTrackSet tracks_;
    TSyncTrackSet* live_ = nullptr;
    std::string base_;
    int32_t cursor_ = 0;
    std::string entry_;
    std::string status_;
    std::vector<TStep> undo_;
    std::vector<TStep> redo_;
    std::optional<int32_t> seekRow_;
    std::optional<int32_t> anchor_;  // where a Shift selection started
    TClip clip_;
    bool modified_ = false;
    uint64_t edits_ = 0;
    TRowBookmarks bookmarks_;
    std::vector<std::string> bookmarkWarnings_;
    bool bookmarksModified_ = false;
};
