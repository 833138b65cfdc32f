/*
 * Drives a TTrackerEditor over a TDemotrackDoc with made-up key presses and checks the cells,
 * cursor, selection, undo history and record mode that result. Cells are read as At(track, row).
 * Every key goes through HandleKey along with a TPlayState: the default one stands for stopped
 * playback, and only the recording case passes a playing state, which changes which keys the
 * editor takes. The helpers fill a TEditKey as key code, character, Shift and Ctrl.
 */
#include "edit/TTrackerEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEditKey Char(char c)
{
    return {0, c, false, false};
}
TEditKey Key(int code, bool shift = false)
{
    return {code, 0, shift, false};
}
TEditKey Ctrl(char c, bool shift = false)
{
    return {0, c, shift, true};
}
TEditKey CtrlKey(int code)
{
    return {code, 0, false, true};
}

const TPlayState Stopped{};

// One HandleKey call per character, so "2A" is two presses, and the half-typed value between them
// can be seen through PendingDigit.
void Type(TTrackerEditor& editor, const std::string& text, const TPlayState& play = Stopped)
{
    for (const char c : text) {
        editor.HandleKey(Char(c), play);
    }
}
}  // namespace

TEST(TrackerEditing, TwoHexDigitsSetTheCellUnderTheCursor)
{
    TDemotrackDoc doc(4, 32);
    TTrackerEditor editor(doc);
    editor.HandleKey(Key(EditKeys::Right), Stopped);
    editor.HandleKey(Key(EditKeys::Down), Stopped);
    // Right then Down put the cursor on track 1, row 1. The first digit is only held, and the
    // second completes 0x2a = 2 × 16 + 10.
    Type(editor, "2");
    EXPECT_EQ(editor.PendingDigit(), 2);
    EXPECT_EQ(doc.At(1, 1), 0);
    Type(editor, "A");
    EXPECT_EQ(doc.At(1, 1), 0x2a);
    // TakeChanged reports the edit once and then clears it, so the second call is false.
    EXPECT_TRUE(editor.TakeChanged());
    EXPECT_FALSE(editor.TakeChanged());
    // A move between the digits drops the first one.
    Type(editor, "f");
    editor.HandleKey(Key(EditKeys::Down), Stopped);
    Type(editor, "0");
    EXPECT_EQ(editor.PendingDigit(), 0);
    EXPECT_EQ(doc.At(1, 1), 0x2a);
    // 'g' is not a hex digit, so HandleKey returns false and leaves the key to another handler.
    EXPECT_FALSE(editor.HandleKey(Char('g'), Stopped));  // not ours: the transport's
    editor.HandleKey(Key(EditKeys::Up), Stopped);
    editor.HandleKey(Key(EditKeys::Delete), Stopped);
    EXPECT_EQ(doc.At(1, 1), 0);
}

TEST(TrackerEditing, TheCursorStaysOnTheGrid)
{
    TDemotrackDoc doc(2, 20);
    TTrackerEditor editor(doc);
    editor.HandleKey(Key(EditKeys::Up), Stopped);
    editor.HandleKey(Key(EditKeys::Left), Stopped);
    EXPECT_EQ(editor.CursorRow(), 0);
    EXPECT_EQ(editor.CursorTrack(), 0);
    // PageDown steps 16 rows: first from 0 to 16, then only to 19, the last row of 20.
    editor.HandleKey(Key(EditKeys::PageDown), Stopped);
    EXPECT_EQ(editor.CursorRow(), 16);
    editor.HandleKey(Key(EditKeys::PageDown), Stopped);
    EXPECT_EQ(editor.CursorRow(), 19);
    for (int i = 0; i < 5; ++i) {
        editor.HandleKey(Key(EditKeys::Right), Stopped);
    }
    EXPECT_EQ(editor.CursorTrack(), 1);
    // Rows added by Ctrl+P go again with undo, and the cursor with them.
    editor.HandleKey(Ctrl('p'), Stopped);
    // Ctrl+P grows the document, so End now reaches row 83. Undo takes those rows away and brings
    // the cursor back within the 20 rows.
    editor.HandleKey(Key(EditKeys::End), Stopped);
    EXPECT_EQ(editor.CursorRow(), 83);
    editor.HandleKey(Ctrl('z'), Stopped);
    EXPECT_EQ(doc.Rows(), 20);
    EXPECT_EQ(editor.CursorRow(), 19);
}

TEST(TrackerBlock, SelectCopyPasteThenUndo)
{
    TDemotrackDoc doc(3, 16);
    doc.Set(0, 0, 1);
    doc.Set(0, 1, 2);
    doc.Set(1, 1, 3);
    TTrackerEditor editor(doc);
    editor.HandleKey(Key(EditKeys::Down, true), Stopped);
    editor.HandleKey(Key(EditKeys::Right, true), Stopped);
    EXPECT_TRUE(editor.Selected(1, 0));
    EXPECT_FALSE(editor.Selected(2, 0));
    // Tracks 0–1, rows 0–1 are selected. Two plain moves then take the cursor to track 1, row 3,
    // so the paste puts 1 at (1,3), 2 at (1,4) and 3 at (2,4).
    editor.HandleKey(Ctrl('c'), Stopped);
    editor.HandleKey(Key(EditKeys::Down), Stopped);  // a plain move drops the selection
    editor.HandleKey(Key(EditKeys::Down), Stopped);
    EXPECT_FALSE(editor.HasSelection());
    editor.HandleKey(Ctrl('v'), Stopped);
    EXPECT_EQ(doc.At(1, 3), 1);
    EXPECT_EQ(doc.At(1, 4), 2);
    EXPECT_EQ(doc.At(2, 4), 3);
    editor.HandleKey(Ctrl('z'), Stopped);
    EXPECT_EQ(doc.At(1, 3), 0);
    editor.HandleKey(Ctrl('y'), Stopped);
    EXPECT_EQ(doc.At(2, 4), 3);
    editor.HandleKey(Ctrl('z'), Stopped);
    editor.HandleKey(Ctrl('z', true), Stopped);  // Ctrl+Shift+Z redoes too
    EXPECT_EQ(doc.At(2, 4), 3);
}

TEST(TrackerBlock, CutAndShiftCarryTheSelectionAlong)
{
    TDemotrackDoc doc(1, 8);
    doc.Set(0, 1, 5);
    doc.Set(0, 2, 6);
    TTrackerEditor editor(doc);
    editor.MoveCursorTo(0, 1);
    editor.HandleKey(Key(EditKeys::Down, true), Stopped);
    // With rows 1–2 selected, each Ctrl+Down moves their contents one row down, leaves 0 behind
    // and carries the selection along. After two presses the values sit on rows 3–4, and the cut
    // clears exactly those.
    editor.HandleKey(CtrlKey(EditKeys::Down), Stopped);
    editor.HandleKey(CtrlKey(EditKeys::Down), Stopped);
    EXPECT_EQ(doc.At(0, 3), 5);
    EXPECT_EQ(doc.At(0, 4), 6);
    EXPECT_EQ(doc.At(0, 1), 0);
    EXPECT_TRUE(editor.Selected(0, 4));
    editor.HandleKey(Ctrl('x'), Stopped);
    EXPECT_EQ(doc.At(0, 3), 0);
    EXPECT_EQ(doc.At(0, 4), 0);
}

TEST(TrackerRecord, KeysOneToEightTapWhilePlayingAndAreDigitsOtherwise)
{
    TDemotrackDoc doc(4, 64);
    TTrackerEditor editor(doc);
    editor.MoveCursorTo(2, 0);
    editor.HandleKey(Ctrl('r'), Stopped);
    ASSERT_TRUE(editor.Recording());
    // With this playing state a tap lands on row 8: key '4' writes 4 there, and LastRecordedRow
    // reports that row.
    const TPlayState playing{true, 1.06f, 120.0f, 8};
    editor.HandleKey(Char('4'), playing);
    EXPECT_EQ(doc.At(2, 8), 4);
    EXPECT_EQ(editor.LastRecordedRow(), 8);
    editor.HandleKey(Char('9'), playing);  // not a record key: a digit
    EXPECT_EQ(editor.PendingDigit(), 9);
    // While playing, Up is left to the transport and returns false. Right is still taken, and the
    // move drops the held 9.
    EXPECT_FALSE(editor.HandleKey(Key(EditKeys::Up), playing));  // the transport's while playing
    EXPECT_TRUE(editor.HandleKey(Key(EditKeys::Right), playing));
    EXPECT_FALSE(editor.PendingDigit());
    // Stopped, the same key starts a hexadecimal value.
    editor.HandleKey(Char('4'), Stopped);
    EXPECT_EQ(editor.PendingDigit(), 4);
    EXPECT_EQ(doc.At(2, 8), 4);
}
