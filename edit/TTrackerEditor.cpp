/*
 * Turns key presses into cursor moves, block selections, clipboard operations, hexadecimal entry
 * and record taps on a TDemotrackDoc. HandleKey sends Ctrl combinations to HandleControl, movement
 * keys to HandleMove, Delete and Backspace to clearing the block, and the rest to HandleCharacter,
 * while HandleUnseenKey lets through only Ctrl+R, Ctrl+Z, Ctrl+Y and record taps. Every document
 * call reports through Edited, which accumulates a flag that TakeChanged returns and clears; Block
 * derives the target rectangle from the selection anchor and the cursor.
 */
#include "edit/TTrackerEditor.h"

#include "edit/TRecorder.h"

#include <algorithm>
#include <cctype>

namespace {
// The letter of a Ctrl combination: the layout's character when there is
// one, else the letter printed at that place on a US keyboard.
char LetterOf(const TEditKey& key)
{
    if (std::isalpha(static_cast<unsigned char>(key.character))) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(key.character)));
    }
    // A key code not listed here gives 0, which matches no command.
    switch (key.code) {
    case 0x2E: return 'c';
    case 0x2D: return 'x';
    case 0x2F: return 'v';
    case 0x2C: return 'z';
    case 0x15: return 'y';
    case 0x13: return 'r';
    case 0x14: return 't';
    case 0x19: return 'p';
    default: return 0;
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // Accepts upper and lower case; anything else gives -1, which HandleCharacter treats as not an
    // entry key.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}
}  // namespace

bool TTrackerEditor::HandleKey(const TEditKey& key, const TPlayState& play)
{
    if (key.control) {
        return HandleControl(key);
    }
    // While playing the cursor row is the playhead's: the row keys seek.
    const bool rowKey = key.code == EditKeys::Up || key.code == EditKeys::Down || key.code == EditKeys::PageUp ||
                        key.code == EditKeys::PageDown || key.code == EditKeys::Home || key.code == EditKeys::End;
    // Returning false leaves these keys to the transport, which seeks with them.
    if (play.playing && rowKey) {
        return false;
    }
    if (HandleMove(key)) {
        // Moving drops a half-typed value so its first digit cannot combine with a digit typed in
        // another cell.
        pending_.reset();
        return true;
    }
    if (key.code == EditKeys::Delete || key.code == EditKeys::Backspace) {
        pending_.reset();
        Edited(doc_.Clear(Block()));
        return true;
    }
    return HandleCharacter(key, play);
}

bool TTrackerEditor::HandleUnseenKey(const TEditKey& key, const TPlayState& play)
{
    if (key.control) {
        const char letter = LetterOf(key);
        // Copy, cut, paste and block moves act on the block, so they need the grid in view.
        return (letter == 'r' || letter == 'z' || letter == 'y') && HandleControl(key);
    }
    const bool tap = recording_ && play.playing && key.character >= '1' && key.character <= '8';
    return tap && HandleCharacter(key, play);
}

bool TTrackerEditor::HandleMove(const TEditKey& key)
{
    switch (key.code) {
    case EditKeys::Up: Move(0, -1, key.shift); return true;
    case EditKeys::Down: Move(0, 1, key.shift); return true;
    case EditKeys::Left: Move(-1, 0, key.shift); return true;
    case EditKeys::Right: Move(1, 0, key.shift); return true;
    case EditKeys::PageUp: Move(0, -RowsPerPage, key.shift); return true;
    case EditKeys::PageDown: Move(0, RowsPerPage, key.shift); return true;
    // Home moves by minus the cursor row, landing on row 0; End lands on the last row.
    case EditKeys::Home: Move(0, -cursorRow_, key.shift); return true;
    case EditKeys::End: Move(0, doc_.Rows() - 1 - cursorRow_, key.shift); return true;
    default: return false;
    }
}

bool TTrackerEditor::HandleControl(const TEditKey& key)
{
    // Block shifting runs before the pending digit is reset, so it keeps a half-typed value.
    if (key.code == EditKeys::Up || key.code == EditKeys::Down) {
        ShiftBlock(key.code == EditKeys::Up ? -1 : 1);
        return true;
    }
    pending_.reset();
    switch (LetterOf(key)) {
    case 'c': clipboard_ = doc_.Copy(Block()); return true;
    case 'x':
        clipboard_ = doc_.Copy(Block());
        Edited(doc_.Clear(Block()));
        return true;
    case 'v': {
        const TCellRect at = Block();
        // Pastes at the block's top-left cell.
        Edited(doc_.Paste(clipboard_, at.track, at.row));
        return true;
    }
    // Undo and redo break out of the switch instead of returning, to reach the cursor clamp below.
    case 'z': Edited(key.shift ? doc_.Redo() : doc_.Undo()); break;
    case 'y': Edited(doc_.Redo()); break;
    case 'r': recording_ = !recording_; return true;
    case 't': Edited(doc_.Grow(doc_.Tracks() + 1, doc_.Rows())); return true;
    case 'p': Edited(doc_.Grow(doc_.Tracks(), doc_.Rows() + RowsPerPattern)); return true;
    default: return false;
    }
    // Undo and redo may take rows or tracks away from under the cursor.
    MoveCursorTo(cursorTrack_, cursorRow_);
    return true;
}

bool TTrackerEditor::HandleCharacter(const TEditKey& key, const TPlayState& play)
{
    if (recording_ && play.playing && key.character >= '1' && key.character <= '8') {
        const auto value = static_cast<uint8_t>(key.character - '0');
        // Tap gives the row it wrote, or a negative value when it wrote none, which is not
        // reported as an edit.
        lastRecorded_ = TRecorder::Tap(doc_, cursorTrack_, play.seconds, play.bpm, value);
        Edited(lastRecorded_ >= 0);
        return true;
    }
    const int digit = HexValue(key.character);
    if (digit < 0) {
        return false;
    }
    if (!pending_) {
        pending_ = static_cast<uint8_t>(digit);
        return true;
    }
    // Typing a then 3 stores 0xA3, that is 163.
    const auto value = static_cast<uint8_t>(*pending_ * 16 + digit);
    pending_.reset();
    Edited(doc_.Set(cursorTrack_, cursorRow_, value));
    return true;
}

void TTrackerEditor::Move(int32_t tracks, int32_t rows, bool extend)
{
    // The anchor is set on the first shift-move, kept through further shift-moves and dropped by a
    // plain move.
    if (extend && !anchor_) {
        anchor_ = std::make_pair(cursorTrack_, cursorRow_);
    } else if (!extend) {
        anchor_.reset();
    }
    MoveCursorTo(cursorTrack_ + tracks, cursorRow_ + rows);
}

void TTrackerEditor::MoveCursorTo(int32_t track, int32_t row)
{
    // max(..., 0) keeps the range valid when the document has no tracks or rows, leaving the
    // cursor at 0.
    cursorTrack_ = std::clamp(track, 0, std::max(doc_.Tracks() - 1, 0));
    cursorRow_ = std::clamp(row, 0, std::max(doc_.Rows() - 1, 0));
}

void TTrackerEditor::ShiftBlock(int direction)
{
    const TCellRect block = Block();
    // Nothing moves when the document refuses the shift.
    if (!doc_.Shift(block, direction)) {
        return;
    }
    Edited(true);
    // The selection travels with the block, so the next press moves it on.
    if (anchor_) {
        anchor_->second += direction;
    }
    cursorRow_ += direction;
}

TCellRect TTrackerEditor::Block() const
{
    if (!anchor_) {
        return {cursorTrack_, cursorRow_, 1, 1};
    }
    const int32_t t0 = std::min(anchor_->first, cursorTrack_);
    const int32_t r0 = std::min(anchor_->second, cursorRow_);
    // Anchor at track 1, row 5 with the cursor at track 3, row 2 gives a block from track 1, row
    // 2, three tracks by four rows.
    return {t0, r0, std::abs(anchor_->first - cursorTrack_) + 1, std::abs(anchor_->second - cursorRow_) + 1};
}

bool TTrackerEditor::Selected(int32_t track, int32_t row) const
{
    const TCellRect b = Block();
    // Without an anchor nothing is selected, even though Block still names the cursor's cell.
    return anchor_ && track >= b.track && track < b.track + b.tracks && row >= b.row && row < b.row + b.rows;
}

void TTrackerEditor::FollowPlayhead(const TPlayState& play)
{
    if (play.playing) {
        MoveCursorTo(cursorTrack_, play.row);
    }
}

void TTrackerEditor::Edited(bool changed)
{
    // Accumulates, so a failed edit after a successful one does not hide the earlier change before
    // TakeChanged reads it.
    changed_ = changed_ || changed;
}

bool TTrackerEditor::TakeChanged()
{
    const bool changed = changed_;
    changed_ = false;
    return changed;
}
