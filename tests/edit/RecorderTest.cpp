/*
 * Tests TRecorder's two static functions. NearestRow turns a tap time in seconds and a tempo into
 * a row, or -1 when there is none. Tap writes a value at that row of a TDemotrackDoc as one
 * undoable step and returns the row, or -1 when nothing is written.
 */
#include "edit/TRecorder.h"

#include <gtest/gtest.h>

#include <ostream>

struct TNearestRowCase {
    const char* name;
    float seconds;
    float bpm;
    int32_t row;
};

void PrintTo(const TNearestRowCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordQuantise : public testing::TestWithParam<TNearestRowCase> {};

TEST_P(RecordQuantise, ATapLandsOnTheNearestRow)
{
    const TNearestRowCase& c = GetParam();
    // A row lasts 15/bpm seconds, so "JustLate" at 1.06 s is 8.48 rows and rounds to 8.
    EXPECT_EQ(TRecorder::NearestRow(c.seconds, c.bpm), c.row);
}

// At 120 bpm a row lasts 0.125 s.
INSTANTIATE_TEST_SUITE_P(Cases, RecordQuantise,
                         testing::Values(TNearestRowCase{"OnTheRow", 1.0f, 120.0f, 8},
                                         TNearestRowCase{"JustLate", 1.06f, 120.0f, 8},
                                         TNearestRowCase{"JustEarly", 0.94f, 120.0f, 8},
                                         TNearestRowCase{"HalfWayGoesToTheEvenRow", 0.0625f, 120.0f, 0},
                                         TNearestRowCase{"HalfWayUpToTheEvenRow", 0.1875f, 120.0f, 2},
                                         TNearestRowCase{"OddTempo", 10.0f, 133.0f, 89},  // 88.67 rows
                                         TNearestRowCase{"BeforeTheStart", -0.2f, 120.0f, -1},
                                         TNearestRowCase{"NoTempo", 1.0f, 0.0f, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordTap, WritesTheKeyAtTheNearestRowAsOneStep)
{
    TDemotrackDoc doc(8, 64);
    // 1.05 s is 8.4 rows at 120 bpm, so track 3 row 8 gets 4 and 8 is returned.
    EXPECT_EQ(TRecorder::Tap(doc, 3, 1.05f, 120.0f, 4), 8);
    EXPECT_EQ(doc.At(3, 8), 4);
    EXPECT_EQ(TRecorder::Tap(doc, 3, 100.0f, 120.0f, 4), -1);  // row 800: past the grid
    // Track 9 lies outside the doc's 8 tracks, so nothing is written.
    EXPECT_EQ(TRecorder::Tap(doc, 9, 1.0f, 120.0f, 4), -1);
    // Only the first tap wrote, so one Undo empties the history and restores the 0.
    doc.Undo();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.At(3, 8), 0);
}
