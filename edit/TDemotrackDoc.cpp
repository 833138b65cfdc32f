/*
 * Holds the demotrack grid as one byte vector per track, each rows_ long, plus any bytes found
 * after the grid. FromBytes fills the grid from the tracker's reader, and Bytes writes it back
 * with the kept tail. Each editing call starts with NewEdit, which records the grid size; Change
 * records and applies each cell, and Commit files the edit as one history entry with a fresh step
 * number. Undo and Redo replay an entry's cell list and size, and Modified compares the current
 * entry's step with the saved one.
 */
#include "edit/TDemotrackDoc.h"

#include <algorithm>
#include <cstring>
#include <utility>

TDemotrackDoc::TDemotrackDoc(int32_t tracks, int32_t rows)
{
    // Negative sizes become 0, and tracks are capped at MaxTracks.
    Resize(std::clamp(tracks, 0, MaxTracks), std::max(rows, 0));
}

TDemotrackDoc TDemotrackDoc::FromBytes(std::span<const std::byte> bytes, const std::string& fileName)
{
    TDemoTracker reader;
    reader.LoadDemotrackBytes(bytes, fileName);
    const int32_t tracks = reader.TrackCount();
    // All tracks are given the row count of track 0.
    const int32_t rows = tracks > 0 ? reader.RowCount(0) : 0;
    TDemotrackDoc doc(tracks, rows);
    for (int32_t t = 0; t < tracks; ++t) {
        for (int32_t r = 0; r < rows; ++r) {
            doc.tracks_[static_cast<size_t>(t)][static_cast<size_t>(r)] = reader.ByteAt(t, r);
        }
    }
    // A header read without tracks still spans 8 bytes when the file has them.
    const size_t gridEnd = DemotrackHeaderBytes + static_cast<size_t>(tracks) * static_cast<size_t>(rows);
    // A file no longer than the grid leaves the tail empty.
    if (bytes.size() > gridEnd) {
        doc.tail_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(gridEnd), bytes.end());
    }
    return doc;
}

std::vector<std::byte> TDemotrackDoc::Bytes() const
{
    std::vector<uint8_t> grid;
    grid.reserve(static_cast<size_t>(Tracks()) * static_cast<size_t>(rows_));
    for (const auto& track : tracks_) {
        grid.insert(grid.end(), track.begin(), track.end());
    }
    std::vector<std::byte> bytes = DemotrackFileBytes(Tracks(), rows_, grid);
    bytes.insert(bytes.end(), tail_.begin(), tail_.end());
    return bytes;
}

bool TDemotrackDoc::Holds(std::span<const std::byte> bytes) const
{
    const size_t grid = static_cast<size_t>(Tracks()) * static_cast<size_t>(rows_);
    // For 2 tracks of 3 rows with a 4-byte tail, only 8 + 6 + 4 = 18 bytes can match.
    if (bytes.size() != 8 + grid + tail_.size()) {
        return false;
    }
    int32_t header[2] = {0, 0};
    // The size check above guarantees the 8 header bytes exist; they are read as the track count,
    // then the row count.
    std::memcpy(header, bytes.data(), sizeof header);
    if (header[0] != Tracks() || header[1] != rows_) {
        return false;
    }
    auto at = bytes.begin() + 8;
    for (const auto& track : tracks_) {
        if (!std::equal(track.begin(), track.end(), at, [](uint8_t a, std::byte b) { return std::byte{a} == b; })) {
            return false;
        }
        at += static_cast<std::ptrdiff_t>(track.size());
    }
    // The sizes already match exactly, so the tail comparison covers the rest of the span.
    return std::equal(tail_.begin(), tail_.end(), at);
}

void TDemotrackDoc::ApplyTo(TDemoTracker& tracker) const
{
    tracker.LoadDemotrackBytes(Bytes(), "(editor)");
}

bool TDemotrackDoc::Contains(int32_t track, int32_t row) const
{
    return track >= 0 && track < Tracks() && row >= 0 && row < rows_;
}

uint8_t TDemotrackDoc::At(int32_t track, int32_t row) const
{
    return Contains(track, row) ? tracks_[static_cast<size_t>(track)][static_cast<size_t>(row)] : 0;
}

TDemotrackDoc::TEdit TDemotrackDoc::NewEdit() const
{
    TEdit edit;
    // Before and after start equal; only Grow sets the after size.
    edit.tracksBefore = edit.tracksAfter = Tracks();
    edit.rowsBefore = edit.rowsAfter = rows_;
    return edit;
}

void TDemotrackDoc::Change(TEdit& edit, int32_t track, int32_t row, uint8_t value)
{
    // No bounds check: every caller checks Contains or clips the block first.
    uint8_t& cell = tracks_[static_cast<size_t>(track)][static_cast<size_t>(row)];
    if (cell != value) {
        // A cell that already holds the value records nothing, so an edit that changes nothing
        // stays empty.
        edit.cells.push_back({track, row, cell, value});
        cell = value;
    }
}

bool TDemotrackDoc::Commit(TEdit&& edit)
{
    const bool resized = edit.tracksAfter != edit.tracksBefore || edit.rowsAfter != edit.rowsBefore;
    // No step is used up, and Modified and Edits are unaffected.
    if (edit.cells.empty() && !resized) {
        return false;
    }
    // A new edit ends the redo branch.
    history_.resize(done_);
    // Steps are never reused. If a save is made at step 3, an undo goes back to step 2, and a new
    // edit takes step 4, then Modified is true.
    edit.step = nextStep_++;
    history_.push_back(std::move(edit));
    done_ = history_.size();
    return true;
}

void TDemotrackDoc::Resize(int32_t tracks, int32_t rows)
{
    tracks_.resize(static_cast<size_t>(tracks));
    for (auto& track : tracks_) {
        // New cells are 0; a smaller size truncates, which Undo relies on.
        track.resize(static_cast<size_t>(rows), 0);
    }
    rows_ = rows;
}

TCellRect TDemotrackDoc::Clip(const TCellRect& block) const
{
    const int32_t t0 = std::max(block.track, 0);
    const int32_t r0 = std::max(block.row, 0);
    // int64 keeps track + tracks from overflowing. A block at row -2 with 5 rows in a 10-row grid
    // clips to rows 0 to 2.
    const int64_t t1 = std::min<int64_t>(int64_t{block.track} + block.tracks, Tracks());
    const int64_t r1 = std::min<int64_t>(int64_t{block.row} + block.rows, rows_);
    return {t0, r0, static_cast<int32_t>(std::max<int64_t>(t1 - t0, 0)),
            static_cast<int32_t>(std::max<int64_t>(r1 - r0, 0))};
}

bool TDemotrackDoc::Set(int32_t track, int32_t row, uint8_t value)
{
    if (!Contains(track, row)) {
        return false;
    }
    TEdit edit = NewEdit();
    Change(edit, track, row, value);
    return Commit(std::move(edit));
}

bool TDemotrackDoc::Clear(const TCellRect& block)
{
    const TCellRect cells = Clip(block);
    TEdit edit = NewEdit();
    for (int32_t t = cells.track; t < cells.track + cells.tracks; ++t) {
        for (int32_t r = cells.row; r < cells.row + cells.rows; ++r) {
            Change(edit, t, r, 0);
        }
    }
    return Commit(std::move(edit));
}

TTrackBlock TDemotrackDoc::Copy(const TCellRect& block) const
{
    const TCellRect cells = Clip(block);
    // The copy has the clipped size, so pasting it reproduces only what was inside the grid.
    TTrackBlock copy{cells.tracks, cells.rows, {}};
    copy.bytes.reserve(static_cast<size_t>(cells.tracks) * static_cast<size_t>(cells.rows));
    for (int32_t t = cells.track; t < cells.track + cells.tracks; ++t) {
        for (int32_t r = cells.row; r < cells.row + cells.rows; ++r) {
            copy.bytes.push_back(At(t, r));
        }
    }
    return copy;
}

TTrackBlock TDemotrackDoc::Cut(const TCellRect& block)
{
    TTrackBlock copy = Copy(block);
    // Clear is its own undo step; the copy was taken before it.
    Clear(block);
    return copy;
}

bool TDemotrackDoc::Paste(const TTrackBlock& block, int32_t track, int32_t row)
{
    TEdit edit = NewEdit();
    for (int32_t t = 0; t < block.tracks; ++t) {
        for (int32_t r = 0; r < block.rows; ++r) {
            // Bytes are laid out track after track: in a 2x3 block, track 1 row 2 is at index 5.
            const int64_t at = int64_t{t} * block.rows + r;
            if (Contains(track + t, row + r) && at < static_cast<int64_t>(block.bytes.size())) {
                Change(edit, track + t, row + r, block.bytes[static_cast<size_t>(at)]);
            }
        }
    }
    return Commit(std::move(edit));
}

bool TDemotrackDoc::Shift(const TCellRect& block, int direction)
{
    const TCellRect cells = Clip(block);
    const int step = direction < 0 ? -1 : 1;
    // For rows 4..6 moving down, the neighbour is row 7. After the shift the block holds rows
    // 5..7, and row 7's old value moves to row 4.
    const int32_t neighbour = step > 0 ? cells.row + cells.rows : cells.row - 1;
    if (cells.tracks == 0 || cells.rows == 0 || direction == 0 || !Contains(cells.track, neighbour)) {
        return false;
    }
    TEdit edit = NewEdit();
    for (int32_t t = cells.track; t < cells.track + cells.tracks; ++t) {
        // A copy, so every read sees the values from before this shift while Change writes the
        // grid.
        const std::vector<uint8_t> column = tracks_[static_cast<size_t>(t)];
        // The neighbour row takes the place the block leaves.
        const int32_t vacated = step > 0 ? cells.row : cells.row + cells.rows - 1;
        Change(edit, t, vacated, column[static_cast<size_t>(neighbour)]);
        for (int32_t r = cells.row; r < cells.row + cells.rows; ++r) {
            Change(edit, t, r + step, column[static_cast<size_t>(r)]);
        }
    }
    return Commit(std::move(edit));
}

bool TDemotrackDoc::Grow(int32_t tracks, int32_t rows)
{
    const int32_t newTracks = std::clamp(tracks, Tracks(), MaxTracks);
    const int32_t newRows = std::max(rows, rows_);
    // Too large a grid returns false with nothing changed. Asking for the current size makes an
    // empty edit, which Commit refuses.
    if (int64_t{newTracks} * newRows > MaxCells) {
        return false;
    }
    TEdit edit = NewEdit();
    edit.tracksAfter = newTracks;
    edit.rowsAfter = newRows;
    Resize(newTracks, newRows);
    return Commit(std::move(edit));
}

bool TDemotrackDoc::Undo()
{
    if (!CanUndo()) {
        return false;
    }
    const TEdit& edit = history_[--done_];
    // Undone in reverse, so if a cell appears more than once in an edit, its earliest before value
    // is the one left.
    for (auto it = edit.cells.rbegin(); it != edit.cells.rend(); ++it) {
        tracks_[static_cast<size_t>(it->track)][static_cast<size_t>(it->row)] = it->before;
    }
    // Only what the edit itself added goes: later edits are undone already.
    Resize(edit.tracksBefore, edit.rowsBefore);
    return true;
}

bool TDemotrackDoc::Redo()
{
    if (!CanRedo()) {
        return false;
    }
    const TEdit& edit = history_[done_++];
    // The grid is grown first so the after values have their cells.
    Resize(edit.tracksAfter, edit.rowsAfter);
    for (const TCellChange& cell : edit.cells) {
        tracks_[static_cast<size_t>(cell.track)][static_cast<size_t>(cell.row)] = cell.after;
    }
    return true;
}
