/*
 * Tests TDemotrackDoc, the editable form of a demotrack. It reads and writes the same bytes as the
 * file, applies its grid to a TDemoTracker, and records each change as one undo step. Set, Clear,
 * Paste, Shift and Grow return whether they changed anything, and a false result adds no step.
 * Modified follows the step marked saved. Numbered fills a grid with distinct values so moved
 * cells can be recognised, and Column reads one track from top to bottom.
 */
#include "core/Errors.h"
#include "edit/TDemotrackDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {
std::vector<std::byte> FileBytes(int32_t tracks, int32_t rows, const std::vector<uint8_t>& data,
                                 const std::vector<uint8_t>& tail = {})
{
    // The counts go in host byte order; the data and tail bytes follow the 8-byte header as given.
    std::vector<std::byte> bytes(8);
    std::memcpy(bytes.data(), &tracks, 4);
    std::memcpy(bytes.data() + 4, &rows, 4);
    for (const uint8_t b : data) {
        bytes.push_back(std::byte{b});
    }
    for (const uint8_t b : tail) {
        bytes.push_back(std::byte{b});
    }
    return bytes;
}

// Track t holds t*16 + r at row r, so every cell is told apart.
TDemotrackDoc Numbered(int32_t tracks, int32_t rows)
{
    std::vector<uint8_t> data;
    for (int32_t t = 0; t < tracks; ++t) {
        for (int32_t r = 0; r < rows; ++r) {
            // Values stay distinct while rows and tracks are both below 16; the tests here use at
            // most 3 tracks and 6 rows.
            data.push_back(static_cast<uint8_t>(t * 16 + r));
        }
    }
    return TDemotrackDoc::FromBytes(FileBytes(tracks, rows, data), "t");
}

std::vector<uint8_t> Column(const TDemotrackDoc& doc, int32_t track)
{
    std::vector<uint8_t> bytes;
    for (int32_t r = 0; r < doc.Rows(); ++r) {
        bytes.push_back(doc.At(track, r));
    }
    return bytes;
}
}  // namespace

TEST(DemotrackFile, ReadsAndWritesBackByteForByte)
{
    const auto exact = FileBytes(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(TDemotrackDoc::FromBytes(exact, "t").Bytes(), exact);
    // Bytes after the grid are not ours to drop.
    const auto withTail = FileBytes(2, 3, {1, 2, 3, 4, 5, 6}, {9, 8});
    EXPECT_EQ(TDemotrackDoc::FromBytes(withTail, "t").Bytes(), withTail);
    // A short file reads as zeros, as the demo reads it, and is written whole.
    const TDemotrackDoc shortFile = TDemotrackDoc::FromBytes(FileBytes(2, 3, {1, 2}), "t");
    EXPECT_EQ(shortFile.Bytes(), FileBytes(2, 3, {1, 2, 0, 0, 0, 0}));
}

TEST(DemotrackFile, CorruptHeaderIsRefusedAsTheDemoRefusesIt)
{
    EXPECT_THROW((void)TDemotrackDoc::FromBytes(FileBytes(-1, 3, {}), "bad.dtk"), EQuorvaneError);
}

TEST(DemotrackFile, EditReachesTheRunningTrackerAndKeepsItsTempo)
{
    TDemotrackDoc doc(8, 32);
    TDemoTracker tracker;
    tracker.bpm = 133.0f;
    doc.Set(5, 20, 0x7f);
    // ApplyTo hands the grid and its size to the tracker but leaves its bpm at 133.
    doc.ApplyTo(tracker);
    EXPECT_EQ(tracker.ByteAt(5, 20), 0x7f);
    EXPECT_EQ(tracker.TrackCount(), 8);
    EXPECT_EQ(tracker.RowCount(7), 32);
    EXPECT_EQ(tracker.bpm, 133.0f);
}

TEST(DemotrackEdit, UndoAndRedoWalkEveryStep)
{
    TDemotrackDoc doc(2, 8);
    const auto empty = doc.Bytes();
    doc.Set(0, 1, 5);
    const auto one = doc.Bytes();
    doc.Set(1, 7, 6);
    const auto two = doc.Bytes();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Bytes(), one);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Bytes(), empty);
    // Undo and Redo return false at either end of the history, and the later redos show nothing
    // was changed.
    EXPECT_FALSE(doc.Undo());
    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Bytes(), two);
    EXPECT_FALSE(doc.Redo());
}

TEST(DemotrackEdit, ChangesThatChangeNothingLeaveNoStep)
{
    TDemotrackDoc doc(2, 8);
    // Writing the value already there, or a cell outside the 2 × 8 grid on any side, returns
    // false, and so does clearing an all-zero grid.
    EXPECT_FALSE(doc.Set(0, 0, 0));
    EXPECT_FALSE(doc.Set(2, 0, 1));
    EXPECT_FALSE(doc.Set(0, 8, 1));
    EXPECT_FALSE(doc.Set(-1, 0, 1));
    EXPECT_FALSE(doc.Clear({0, 0, 2, 8}));
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Modified());
}

TEST(DemotrackEdit, ANewEditEndsTheRedoBranch)
{
    TDemotrackDoc doc(1, 4);
    doc.Set(0, 0, 1);
    doc.Set(0, 1, 2);
    doc.Undo();
    // Editing after an undo drops the undone step, so row 1 keeps its undone 0 and Redo has
    // nothing left to redo.
    doc.Set(0, 2, 3);
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(Column(doc, 0), (std::vector<uint8_t>{1, 0, 3, 0}));
}

TEST(DemotrackEdit, ModifiedFollowsTheSavedStepThroughUndoAndRedo)
{
    TDemotrackDoc doc(1, 4);
    doc.Set(0, 0, 1);
    EXPECT_TRUE(doc.Modified());
    doc.MarkSaved();
    EXPECT_FALSE(doc.Modified());
    doc.Undo();
    EXPECT_TRUE(doc.Modified());
    doc.Redo();
    EXPECT_FALSE(doc.Modified());
    // Undone past the save and edited anew: the saved state is gone.
    doc.Undo();
    // The cell holds the saved value again, yet Modified is true, because the new edit discarded
    // the saved step and steps are compared, not bytes.
    doc.Set(0, 0, 1);
    EXPECT_TRUE(doc.Modified());
}

TEST(DemotrackBlock, CutPasteMovesABlockAndUndoesInOneStepEach)
{
    TDemotrackDoc doc = Numbered(3, 6);
    const auto before = doc.Bytes();
    // A rect is first track, first row, track count and row count. The block holds each track's
    // rows in turn, so rows 1 to 2 of tracks 0 and 1 give 1, 2, 17, 18, and the cut zeroes those
    // cells.
    const TTrackBlock block = doc.Cut({0, 1, 2, 2});
    EXPECT_EQ(block.tracks, 2);
    EXPECT_EQ(block.rows, 2);
    EXPECT_EQ(block.bytes, (std::vector<uint8_t>{1, 2, 17, 18}));
    EXPECT_EQ(doc.At(0, 1), 0);
    EXPECT_EQ(doc.At(1, 2), 0);
    // Pasting at track 1 row 3 writes the block's first track into rows 3 to 4 of track 1 and its
    // second track into track 2.
    ASSERT_TRUE(doc.Paste(block, 1, 3));
    EXPECT_EQ(Column(doc, 1), (std::vector<uint8_t>{16, 0, 0, 1, 2, 21}));
    EXPECT_EQ(Column(doc, 2), (std::vector<uint8_t>{32, 33, 34, 17, 18, 37}));
    doc.Undo();
    doc.Undo();
    // Cut and Paste are one undo step each, so two undos restore the original bytes.
    EXPECT_EQ(doc.Bytes(), before);
}

TEST(DemotrackBlock, CopyAndPasteAreClippedAtTheGridEdge)
{
    TDemotrackDoc doc = Numbered(2, 4);
    // The rect asks for 5 tracks and 5 rows from track 1 row 2, but only rows 2 to 3 of track 1
    // exist, giving 18 and 19.
    const TTrackBlock block = doc.Copy({1, 2, 5, 5});
    EXPECT_EQ(block.tracks, 1);
    EXPECT_EQ(block.rows, 2);
    EXPECT_EQ(block.bytes, (std::vector<uint8_t>{18, 19}));
    const TTrackBlock wide{2, 2, {7, 7, 9, 9}};
    // Only the block's top-left cell lands inside the grid; the rest is dropped, and the grid
    // keeps its size.
    ASSERT_TRUE(doc.Paste(wide, 1, 3));
    EXPECT_EQ(Column(doc, 1), (std::vector<uint8_t>{16, 17, 18, 7}));
    EXPECT_EQ(doc.Tracks(), 2);
    EXPECT_EQ(doc.Rows(), 4);
}

struct TShiftCase {
    const char* name;
    TCellRect block;
    int direction;
    bool moves;
    std::vector<uint8_t> column0;  // track 0 afterwards
};

void PrintTo(const TShiftCase& c, std::ostream* os)
{
    *os << c.name;
}

class DemotrackShift : public testing::TestWithParam<TShiftCase> {};

TEST_P(DemotrackShift, TheBlockSwapsPlacesWithTheNeighbourRow)
{
    const TShiftCase& c = GetParam();
    TDemotrackDoc doc = Numbered(2, 5);  // track 0: 0 1 2 3 4
    const auto before = doc.Bytes();
    // Shifting rows 1 to 2 of track 0 down by one moves row 3's value up to row 1 (0 3 1 2 4), and
    // shifting up moves row 0's value down to row 2 (1 2 0 3 4). A move past the first or last row
    // is refused and changes nothing.
    EXPECT_EQ(doc.Shift(c.block, c.direction), c.moves);
    EXPECT_EQ(Column(doc, 0), c.column0);
    // Only a shift that moved adds a step, so the bytes must match the start, either after one
    // undo or untouched.
    if (c.moves) {
        doc.Undo();
    }
    EXPECT_EQ(doc.Bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DemotrackShift,
                         testing::Values(TShiftCase{"Down", {0, 1, 1, 2}, 1, true, {0, 3, 1, 2, 4}},
                                         TShiftCase{"Up", {0, 1, 1, 2}, -1, true, {1, 2, 0, 3, 4}},
                                         TShiftCase{
                                             "DownAtTheLastRowIsRefused", {0, 3, 1, 2}, 1, false, {0, 1, 2, 3, 4}},
                                         TShiftCase{"UpAtRowZeroIsRefused", {0, 0, 1, 2}, -1, false, {0, 1, 2, 3, 4}},
                                         TShiftCase{"OtherTracksStay", {1, 0, 1, 2}, 1, true, {0, 1, 2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemotrackGrow, TheHeaderGrowsAndUndoTakesOnlyWhatWasAdded)
{
    TDemotrackDoc doc = TDemotrackDoc::FromBytes(FileBytes(1, 2, {4, 5}), "t");
    // Growing to 2 tracks of 3 rows keeps track 0's bytes first and fills the new cells with
    // zeros, matching the new header counts.
    ASSERT_TRUE(doc.Grow(2, 3));
    EXPECT_EQ(doc.Bytes(), FileBytes(2, 3, {4, 5, 0, 0, 0, 0}));
    doc.Set(1, 2, 9);
    doc.Undo();
    // Two undos take back the Set and then the Grow, giving back the exact original 1 × 2 file.
    doc.Undo();
    EXPECT_EQ(doc.Bytes(), FileBytes(1, 2, {4, 5}));
}

TEST(DemotrackGrow, NeverShrinksAndStaysWithinWhatTheDemoReads)
{
    TDemotrackDoc doc(4, 100);
    // Asking for fewer tracks and rows than the grid has returns false and keeps both counts.
    EXPECT_FALSE(doc.Grow(2, 50));
    EXPECT_EQ(doc.Tracks(), 4);
    EXPECT_EQ(doc.Rows(), 100);
    // Asking for 2^20 rows is refused as a whole, so the rows stay at 100.
    EXPECT_FALSE(doc.Grow(4096, 1 << 20));
    EXPECT_EQ(doc.Rows(), 100);
    // More tracks than MaxTracks are clamped to MaxTracks rather than refused.
    ASSERT_TRUE(doc.Grow(5000, 100));
    EXPECT_EQ(doc.Tracks(), TDemotrackDoc::MaxTracks);
    // What the editor writes, the demo reads back.
    TDemoTracker tracker;
    // The tracker's loader accepts the grown size, so the document's limits fall within what the
    // demo loads.
    doc.ApplyTo(tracker);
    EXPECT_EQ(tracker.TrackCount(), TDemotrackDoc::MaxTracks);
}
