/*
 * Edits sync track keys in its own copy, tracks_, and hands every change straight to the demo's
 * live tracks so playback follows the edit. Attach must be called with each loaded demo before
 * keys are handled. Each edit pushes a snapshot of the whole track onto the undo stack, and undo
 * and redo swap snapshots between the two stacks. Typed numbers collect in entry_ until Enter.
 * Requests to move the playhead are left in seekRow_ for the caller to take with TakeSeekRow. Save
 * writes each track and the bookmarks under the demo's tracks base.
 */
#include "edit/TKeysEditor.h"

#include "core/Errors.h"
#include "core/FileBytes.h"
#include "demo/TrackFile.h"
#include "edit/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>

namespace {
constexpr int KeyEnter = 0x1C;

// Copies the keys so they can be edited and given back through SetKeys.
std::vector<TSyncKey> KeysOf(const TSyncTrack& track)
{
    return {track.Keys().begin(), track.Keys().end()};
}

// First key on that row, or null when the row has none.
const TSyncKey* KeyAt(const TSyncTrack& track, int32_t row)
{
    for (const TSyncKey& key : track.Keys()) {
        if (key.row == row) {
            return &key;
        }
    }
    return nullptr;
}

// The letter of a Ctrl combination: the layout's character, else the
// letter at that place on a US keyboard.
char LetterOf(const TEditKey& key)
{
    if (std::isalpha(static_cast<unsigned char>(key.character))) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(key.character)));
    }
    switch (key.code) {
    case 0x2E: return 'c';
    case 0x2F: return 'v';
    case 0x2C: return 'z';
    case 0x15: return 'y';
    case 0x1F: return 's';
    default: return 0;
    }
}
}  // namespace

// While edits are unsaved, the editor's keys win and are written into the freshly loaded tracks;
// otherwise the editor takes the loaded keys. Tracks new to the editor are added, and tracks that
// only the editor holds are kept.
void TKeysEditor::Attach(TDemoScript& demo)
{
    live_ = &demo.SyncTracks;
    const bool moved = base_ != demo.TracksBase;
    base_ = demo.TracksBase;
    // Unsaved bookmarks survive a reload unless the tracks base changed, since the bookmarks
    // belong to that base's file.
    if (!bookmarksModified_ || moved) {
        ReadBookmarksFile();
    }
    for (int32_t i = 0; i < demo.SyncTracks.Count(); ++i) {
        TSyncTrack& fresh = demo.SyncTracks.Track(i);
        const int32_t held = tracks_.Find(fresh.Name());
        if (held >= 0 && modified_) {
            fresh.SetKeys(KeysOf(tracks_.Track(held)));
        } else {
            tracks_.Track(held >= 0 ? held : tracks_.Add(fresh.Name())).SetKeys(KeysOf(fresh));
        }
    }
    // Keeps the cursor on an existing track; with no tracks it becomes 0.
    cursor_ = std::clamp(cursor_, 0, std::max(tracks_.Count() - 1, 0));
}

void TKeysEditor::ReadBookmarksFile()
{
    // Cleared first, so a missing file leaves no bookmarks.
    bookmarks_.clear();
    bookmarkWarnings_.clear();
    bookmarksModified_ = false;
    const std::string path = BookmarksFileName(base_);
    if (const auto bytes = ReadFileBytes(path)) {
        bookmarks_ = ReadBookmarks(*bytes, path, bookmarkWarnings_);
    }
    for (const std::string& warning : bookmarkWarnings_) {
        std::cerr << warning << "\n";
    }
    if (!bookmarkWarnings_.empty()) {
        status_ = bookmarkWarnings_.front();
    }
}

void TKeysEditor::JumpToBookmark(int32_t row, int direction)
{
    // Forward takes the first bookmark strictly after the row, backward the last one strictly
    // before it. Example: with bookmarks {8, 16} at row 16, forward finds none and backward seeks
    // to 8.
    if (direction > 0) {
        if (const auto next = bookmarks_.upper_bound(row); next != bookmarks_.end()) {
            seekRow_ = *next;
        }
    } else if (const auto at = bookmarks_.lower_bound(row); at != bookmarks_.begin()) {
        seekRow_ = *std::prev(at);
    }
}

void TKeysEditor::GiveToDemo(int32_t track)
{
    // Only tracks that the attached demo also has are updated; before Attach nothing happens.
    if (!live_) {
        return;
    }
    if (const int32_t mine = live_->Find(tracks_.Track(track).Name()); mine >= 0) {
        live_->Track(mine).SetKeys(KeysOf(tracks_.Track(track)));
    }
}

void TKeysEditor::Push(std::vector<TStep>& stack, TStep step)
{
    // Bounded at MaxUndo: the oldest step is dropped to make room.
    if (stack.size() == MaxUndo) {
        stack.erase(stack.begin());
    }
    stack.push_back(std::move(step));
}

void TKeysEditor::Change(const std::vector<TSyncKey>& keys)
{
    TSyncTrack& track = tracks_.Track(cursor_);
    Push(undo_, {cursor_, KeysOf(track)});
    // A new edit ends the redo history.
    redo_.clear();
    track.SetKeys(keys);
    GiveToDemo(cursor_);
    modified_ = true;
    ++edits_;
}

void TKeysEditor::Restore(std::vector<TStep>& from, std::vector<TStep>& to)
{
    if (from.empty()) {
        return;
    }
    TStep step = std::move(from.back());
    from.pop_back();
    TSyncTrack& track = tracks_.Track(step.track);
    // The current keys go onto the other stack before the snapshot is restored, so the same step
    // can be reversed again.
    Push(to, {step.track, KeysOf(track)});
    track.SetKeys(std::move(step.keys));
    GiveToDemo(step.track);
    cursor_ = step.track;
    modified_ = true;
}

bool TKeysEditor::HandleKey(const TEditKey& key, int32_t row, bool playing)
{
    // Returns whether the key was used; `row` is the playhead's row.
    if (tracks_.Count() == 0) {
        return false;
    }
    if (key.control) {
        return HandleControl(key, row);
    }
    switch (key.code) {
    case EditKeys::Left:
    case EditKeys::Right:
        // Changing track drops the typed number and the selection.
        cursor_ = std::clamp(cursor_ + (key.code == EditKeys::Left ? -1 : 1), 0, tracks_.Count() - 1);
        entry_.clear();
        anchor_.reset();
        return true;
    case EditKeys::Up:
    case EditKeys::Down:
        // While playing, the arrows are left to the caller.
        if (playing) {
            return false;
        }
        // Shift anchors a selection at the row where it starts; a plain arrow ends the selection.
        if (!key.shift) {
            anchor_.reset();
        } else if (!anchor_) {
            anchor_ = row;
        }
        seekRow_ = std::max(0, row + (key.code == EditKeys::Up ? -1 : 1));
        return true;
    case EditKeys::Delete: {
        std::vector<TSyncKey> keys = KeysOf(tracks_.Track(cursor_));
        std::erase_if(keys, [row](const TSyncKey& k) { return k.row == row; });
        // Only an actual removal becomes an undo step.
        if (keys.size() != tracks_.Track(cursor_).Keys().size()) {
            Change(keys);
        }
        return true;
    }
    case EditKeys::Backspace:
        if (!entry_.empty()) {
            entry_.pop_back();
        }
        return true;
    case KeyEnter: {
        char* end = nullptr;
        // The whole entry must parse and stay finite: "1.5x" and a lone "-" stop early and fail,
        // and an overflow to infinity fails too.
        const float value = std::strtof(entry_.c_str(), &end);
        if (entry_.empty() || *end != '\0' || !std::isfinite(value)) {
            status_ = entry_.empty() ? "type a number, then Enter" : entry_ + " is not a number";
            entry_.clear();
            return true;
        }
        std::vector<TSyncKey> keys = KeysOf(tracks_.Track(cursor_));
        const TSyncKey* old = KeyAt(tracks_.Track(cursor_), row);
        // A key already on the row lends its interpolation to the new one; otherwise Step is used.
        keys.push_back({row, value, old ? old->interpolation : TKeyInterpolation::Step});
        Change(keys);
        entry_.clear();
        return true;
    }
    default: break;
    }
    const char c = key.character;
    // Accepted unchecked here; the number is checked only on Enter.
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
        entry_ += c;
        return true;
    }
    if (c == 'b' || c == 'B') {
        // erase returns 0 when the row had no bookmark, so B toggles it.
        if (bookmarks_.erase(row) == 0) {
            bookmarks_.insert(row);
        }
        bookmarksModified_ = true;
        return true;
    }
    if (c == 'i' || c == 'I') {
        if (const TSyncKey* old = KeyAt(tracks_.Track(cursor_), row)) {
            std::vector<TSyncKey> keys = KeysOf(tracks_.Track(cursor_));
            TSyncKey cycled = *old;
            // Steps to the next interpolation and wraps after the last one; a row without a key is
            // left alone.
            cycled.interpolation =
                static_cast<TKeyInterpolation>((static_cast<int>(old->interpolation) + 1) % KeyInterpolationCount);
            keys.push_back(cycled);
            Change(keys);
        }
        return true;
    }
    return false;
}

bool TKeysEditor::HandleControl(const TEditKey& key, int32_t row)
{
    if (key.code == EditKeys::PageUp || key.code == EditKeys::PageDown) {
        JumpToBookmark(row, key.code == EditKeys::PageUp ? -1 : 1);
        return true;
    }
    switch (LetterOf(key)) {
    // Ctrl+Shift+Z redoes, the same as Ctrl+Y.
    case 'z': key.shift ? Restore(redo_, undo_) : Restore(undo_, redo_); return true;
    case 'y': Restore(redo_, undo_); return true;
    case 's': (void)Save(); return true;
    case 'c': {
        // Copies the selection or the single row, with rows stored relative to the block's start.
        // Example: for selection 4..7 with a key at 5, rows is 4 and the key is stored at 1.
        const auto [first, last] = Block(row);
        clip_.rows = last - first + 1;
        clip_.keys.clear();
        for (const TSyncKey& k : tracks_.Track(cursor_).Keys()) {
            if (k.row >= first && k.row <= last) {
                clip_.keys.push_back({k.row - first, k.value, k.interpolation});
            }
        }
        status_ = "copied " + std::to_string(clip_.keys.size()) + " keys of " + std::to_string(clip_.rows) + " rows";
        return true;
    }
    case 'v': {
        // Nothing has been copied yet.
        if (clip_.rows == 0) {
            return true;
        }
        // The block's rows take the copy's keys, and only those: a pasted
        // gap clears what was there, as in a tracker.
        std::vector<TSyncKey> keys = KeysOf(tracks_.Track(cursor_));
        // Pasting 4 rows at row 10 clears rows 10..13, and a copied key at 1 lands on row 11.
        std::erase_if(keys, [&](const TSyncKey& k) { return k.row >= row && k.row < row + clip_.rows; });
        for (const TSyncKey& k : clip_.keys) {
            keys.push_back({k.row + row, k.value, k.interpolation});
        }
        // A paste that changes nothing leaves no undo step.
        if (keys != KeysOf(tracks_.Track(cursor_))) {
            Change(keys);
        }
        return true;
    }
    default: return false;
    }
}

std::pair<int32_t, int32_t> TKeysEditor::Block(int32_t row) const
{
    return Selection(row).value_or(std::pair{row, row});
}

std::optional<std::pair<int32_t, int32_t>> TKeysEditor::Selection(int32_t row) const
{
    if (!anchor_) {
        return std::nullopt;
    }
    // Ordered, whichever way the cursor moved from the anchor.
    return std::pair{std::min(*anchor_, row), std::max(*anchor_, row)};
}

std::optional<int32_t> TKeysEditor::TakeSeekRow()
{
    // Each seek request is handed out only once.
    return std::exchange(seekRow_, std::nullopt);
}

bool TKeysEditor::Save()
{
    // Every track is written, changed or not; the first failure stops the save, keeps the modified
    // flags and puts the reason in the status.
    for (const TSyncTrack& track : tracks_.Tracks()) {
        const std::string path = TrackFileName(base_, track.Name());
        try {
            std::error_code ignored;  // a folder that cannot be made fails the write, which says why
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
            (void)WriteFileAtomically(path, TrackFileBytes(track.Keys()));
        } catch (const EQuorvaneError& error) {
            status_ = error.what();
            return false;
        }
    }
    const std::string bookmarks = BookmarksFileName(base_);
    std::error_code ignored;
    // Written when there are bookmarks, or when a file already exists, so that removing every
    // bookmark also empties the file.
    if (!bookmarks_.empty() || std::filesystem::exists(bookmarks, ignored)) {
        try {
            (void)WriteFileAtomically(bookmarks, BookmarksBytes(bookmarks_));
        } catch (const EQuorvaneError& error) {
            status_ = error.what();
            return false;
        }
    }
    // Cleared only once every write has succeeded.
    modified_ = false;
    bookmarksModified_ = false;
    status_ = "saved " + std::to_string(tracks_.Count()) + " tracks as " + base_ + "_NAME.track";
    return true;
}
