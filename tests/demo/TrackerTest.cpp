/*
 * Tests TDemoTracker, which holds a demotrack grid of byte cells per track and row and converts
 * between seconds and rows at its bpm. The Demotrack helper builds a file image: two int32 counts
 * followed by each track's rows in turn, so cell (track, row) sits at data[track × rows + row].
 * Tests cover RowAt's float arithmetic and range, Envelope's triangle around matching events,
 * EnvelopePeak and TEnvelopePeakTally for the highest value over a time span, RisingEdges counts,
 * and how the loader handles short data, oversized headers and missing files.
 */
#include "core/Errors.h"
#include "demo/TDemoTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
std::vector<std::byte> Demotrack(int32_t tracks, int32_t rows, const std::vector<uint8_t>& data)
{
    std::vector<std::byte> bytes(8 + data.size());
    // The counts are copied in host byte order.
    std::memcpy(bytes.data(), &tracks, 4);
    std::memcpy(bytes.data() + 4, &rows, 4);
    if (!data.empty()) {
        std::memcpy(bytes.data() + 8, data.data(), data.size());
    }
    return bytes;
}

// bpm 120, one event of value 3 on track 2 at row 8 (1.0 s).
TDemoTracker EventAtOneSecond()
{
    // At 120 bpm a row lasts 60 / (120 × 4) = 0.125 s, so row 8 falls at 1.0 s; each of the 3
    // tracks has 32 rows.
    std::vector<uint8_t> data(3 * 32, 0);
    data[2 * 32 + 8] = 3;
    TDemoTracker tracker;
    tracker.LoadDemotrackBytes(Demotrack(3, 32, data), "t");
    tracker.bpm = 120.0f;
    return tracker;
}

TEST(TrackerRows, SinglePrecisionStepsThenTruncation)
{
    TDemoTracker tracker;
    tracker.bpm = 120.0f;
    // RowAt computes time × 4 × bpm / 60 in float and truncates toward zero. So 0.99 s gives 7.92
    // and row 7, and −0.01 s gives −0.08, which truncates to 0.
    EXPECT_EQ(tracker.RowAt(1.0f), 8);
    EXPECT_EQ(tracker.RowAt(0.99f), 7);
    EXPECT_EQ(tracker.RowAt(-0.01f), 0);
    EXPECT_FLOAT_EQ(tracker.TimeOfRow(8), 1.0f);
    tracker.bpm = 0.0f;
    // A zero tempo gives row 0 for any time.
    EXPECT_EQ(tracker.RowAt(100.0f), 0);
}

TEST(TrackerRows, OddTempoMatchesTheFloatStepOrder)
{
    TDemoTracker tracker;
    tracker.bpm = 133.0f;
    for (float t = 0.0f; t < 60.0f; t += 0.0173f) {
        // The expected row repeats the tracker's order of float steps (times 4, then times the
        // bpm, then divided by 60), because another order can round differently at 133 bpm and
        // land on a neighbouring row.
        const float product = t * 4.0f * 133.0f;
        const float rows = product / 60.0f;
        ASSERT_EQ(tracker.RowAt(t), static_cast<int32_t>(rows)) << t;
    }
}

TEST(TrackerRows, HugeAndNotANumberTimesStayInRange)
{
    TDemoTracker tracker;
    tracker.bpm = 120.0f;
    // Results beyond the int32 range saturate instead of overflowing, and a NaN time gives row 0.
    EXPECT_EQ(tracker.RowAt(1e30f), INT32_MAX);
    EXPECT_EQ(tracker.RowAt(-1e30f), INT32_MIN);
    EXPECT_EQ(tracker.RowAt(std::nanf("")), 0);
}

struct EnvelopeCase {
    const char* name;
    float t;
    float lookahead;
    float width;
    float expected;
};

void PrintTo(const EnvelopeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackerEnvelope : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(TrackerEnvelope, TriangleAroundTheEvent)
{
    TDemoTracker tracker = EventAtOneSecond();
    const EnvelopeCase& c = GetParam();
    // With the event at 1.0 s and a width of 0.5 s, the value is 1 − distance / width. So 1.25 s,
    // 0.25 s away, gives 0.5, and 0.75 s, two rows earlier, gives the same. At 0.5 s the distance
    // equals the width and the value is 0; a zero width gives 0 even at the event.
    EXPECT_FLOAT_EQ(tracker.Envelope(2, 3, c.t, c.lookahead, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Times, TrackerEnvelope,
                         testing::Values(EnvelopeCase{"AtTheEvent", 1.0f, 0.0f, 0.5f, 1.0f},
                                         EnvelopeCase{"HalfWayDown", 1.25f, 0.0f, 0.5f, 0.5f},
                                         EnvelopeCase{"Over", 1.5f, 0.0f, 0.5f, 0.0f},
                                         EnvelopeCase{"TwoRowsAheadIsSeen", 0.75f, 0.0f, 0.5f, 0.5f},
                                         EnvelopeCase{"FourRowsAheadIsNot", 0.5f, 0.0f, 0.5f, 0.0f},
                                         EnvelopeCase{"LookaheadReachesFurther", 0.5f, 0.5f, 1.0f, 0.5f},
                                         EnvelopeCase{"ZeroWidth", 1.0f, 0.0f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackerEnvelopeSums, CloseEventsAddUpAndRowZeroNeverCounts)
{
    std::vector<uint8_t> data(16, 0);
    data[0] = 1;
    data[8] = 1;
    data[9] = 1;
    TDemoTracker tracker;
    tracker.LoadDemotrackBytes(Demotrack(1, 16, data), "t");
    tracker.bpm = 120.0f;
    // Events on rows 8 and 9 both match at 1.0 s. Row 8 adds 1, and row 9, 0.125 s later, adds 1 −
    // 0.125 / 0.5 = 0.75. The event on row 0 adds nothing, even when asked at 0.0 s.
    EXPECT_FLOAT_EQ(tracker.Envelope(0, 1, 1.0f, 0.5f, 0.5f), 1.0f + 0.75f);
    EXPECT_FLOAT_EQ(tracker.Envelope(0, 1, 0.0f, 0.0f, 0.5f), 0.0f);
}

// The peak a frame at every instant would see: at an event between the two
// times, or at an end.
TEST(TrackerEnvelopePeak, FindsTheEventBetweenTwoFrames)
{
    TDemoTracker tracker = EventAtOneSecond();
    // The span 0.7 to 1.3 s holds the event at 1.0 s, so the peak is 1 even though neither end is
    // near it.
    EXPECT_FLOAT_EQ(tracker.EnvelopePeak(2, 3, 0.7f, 1.3f, 0.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(tracker.EnvelopePeak(2, 3, 1.25f, 3.0f, 0.0f, 0.5f), 0.5f);  // only the falling end
    EXPECT_FLOAT_EQ(tracker.EnvelopePeak(2, 3, 2.0f, 3.0f, 0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(tracker.EnvelopePeak(2, 7, 0.0f, 3.0f, 0.0f, 0.5f), 0.0f);   // another value
    EXPECT_FLOAT_EQ(tracker.EnvelopePeak(2, 3, 0.0f, 1e30f, 0.0f, 0.5f), 1.0f);  // rows past the track unread
}

// Carried on over frames that move on, stand still, skip rows and go back,
// the peak is the one read from the start each time.
TEST(TrackerEnvelopePeak, CarriedOnEqualsReadFromTheStart)
{
    std::vector<uint8_t> data(64, 0);
    // These value-3 events fall at 0.125 s per row, from 0.375 s (row 3) to 5.5 s (row 44).
    for (const int row : {3, 9, 10, 17, 30, 31, 44}) {
        data[static_cast<size_t>(row)] = 3;
    }
    TDemoTracker tracker;
    tracker.LoadDemotrackBytes(Demotrack(1, 64, data), "t");
    tracker.bpm = 120.0f;
    // One tally is reused for every end with the same start, track and width. Any state it carries
    // from one call to the next must still give the fresh peak when the end repeats (1.13), moves
    // back (1.3 after 4.0) or falls before the start (0.2).
    TEnvelopePeakTally tally;
    const float from = 0.5f;
    for (const float to : {0.5f, 0.6f, 1.13f, 1.13f, 1.25f, 2.2f, 2.21f, 4.0f, 1.3f, 1.4f, 5.6f, 9.0f, 0.2f, 3.0f}) {
        EXPECT_EQ(tally.PeakTo(tracker, 0, 3, from, to, 0.0f, 0.3f), tracker.EnvelopePeak(0, 3, from, to, 0.0f, 0.3f))
            << "to " << to;
    }
    // A changed demotrack is read again.
    data[50] = 3;
    // The extra event at row 50 lies at 6.25 s, within 0.3 s of the 6.3 s end, so the tally must
    // see the reloaded data rather than its earlier result.
    tracker.LoadDemotrackBytes(Demotrack(1, 64, data), "t");
    EXPECT_EQ(tally.PeakTo(tracker, 0, 3, from, 6.3f, 0.0f, 0.3f), tracker.EnvelopePeak(0, 3, from, 6.3f, 0.0f, 0.3f));
}

struct EdgeCase {
    const char* name;
    int32_t first;
    int32_t last;
    int32_t count;
    int32_t lastRow;
};

class TrackerEdges : public testing::TestWithParam<EdgeCase> {};

// Track 0: rows 2-3 on, 5 on, 7 on to the end of its 8 rows.
TEST_P(TrackerEdges, CountRisesFromTheFirstRow)
{
    std::vector<uint8_t> data{0, 0, 1, 1, 0, 9, 0, 4};
    TDemoTracker tracker;
    tracker.LoadDemotrackBytes(Demotrack(1, 8, data), "t");
    const EdgeCase& c = GetParam();
    // An edge is a nonzero row after a zero row, and the first row of the range counts if it is
    // nonzero, so rows 3 to 4 give one edge, at 3. The range is clipped to the track, so −20 to 2
    // and 6 to 500 each find one edge, and a range whose first row is after its last finds none.
    const TDemoTracker::TEdges edges = tracker.RisingEdges(0, c.first, c.last);
    EXPECT_EQ(edges.count, c.count);
    // lastRow is compared only when the count is positive; cases without edges leave it unchecked.
    if (c.count > 0) {
        EXPECT_EQ(edges.lastRow, c.lastRow);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TrackerEdges,
                         testing::Values(EdgeCase{"Whole", 0, 7, 3, 7}, EdgeCase{"BeforeAny", 0, 1, 0, 0},
                                         EdgeCase{"StartsOnAnOnRow", 3, 4, 1, 3},
                                         EdgeCase{"HeldRowsCountOnce", 2, 4, 1, 2},
                                         EdgeCase{"PastTheTrack", 6, 500, 1, 7},
                                         EdgeCase{"NegativeStart", -20, 2, 1, 2}, EdgeCase{"Empty", 5, 4, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackerEdges, MissingTrackHasNone)
{
    TDemoTracker tracker = EventAtOneSecond();
    // Track indices past the last track or below zero give no edges.
    EXPECT_EQ(tracker.RisingEdges(9, 0, 31).count, 0);
    EXPECT_EQ(tracker.RisingEdges(-1, 0, 31).count, 0);
}

TEST(TrackerEnvelopeErrors, MissingTrackReportsOnceAndGivesZero)
{
    TDemoTracker tracker = EventAtOneSecond();
    std::vector<std::string> reports;
    // The callback gathers every report so the test can count how often a missing track is
    // reported.
    tracker.reportError = [&](const std::string& text) { reports.push_back(text); };
    EXPECT_FLOAT_EQ(tracker.Envelope(9, 3, 1.0f, 0.0f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(tracker.Envelope(9, 3, 1.0f, 0.0f, 0.5f), 0.0f);
    // Two reads of missing track 9 give a single report, so the error is not repeated on each
    // call.
    EXPECT_EQ(reports, std::vector<std::string>{"Error reading demotrack 9"});
}

TEST(DemotrackFile, ShortDataReadsAsZeros)
{
    TDemoTracker tracker;
    // The header alone claims 8 × 1000 cells; the missing data reads as zero instead of failing.
    tracker.LoadDemotrackBytes(Demotrack(8, 1000, {}), "t");
    EXPECT_EQ(tracker.TrackCount(), 8);
    EXPECT_EQ(tracker.RowCount(7), 1000);
    EXPECT_EQ(tracker.ByteAt(7, 999), 0);
    tracker.LoadDemotrackBytes(Demotrack(2, 3, {1, 2, 3, 4}), "t");
    // With 3 rows, data byte 3 is track 1 row 0. Cells past the four bytes supplied, and cells
    // outside the grid, read as 0.
    EXPECT_EQ(tracker.ByteAt(1, 0), 4);
    EXPECT_EQ(tracker.ByteAt(1, 1), 0);
    EXPECT_EQ(tracker.ByteAt(5, 0), 0);
    EXPECT_EQ(tracker.ByteAt(0, 3), 0);
}

TEST(DemotrackFile, AbsurdHeadersAreErrorsNotAllocations)
{
    TDemoTracker tracker;
    // Negative counts, counts whose product cannot fit, and 64 × 2^20 cells backed by three bytes
    // all throw instead of allocating the grid.
    EXPECT_THROW(tracker.LoadDemotrackBytes(Demotrack(-1, 10, {}), "t"), EQuorvaneError);
    EXPECT_THROW(tracker.LoadDemotrackBytes(Demotrack(10, -1, {}), "t"), EQuorvaneError);
    EXPECT_THROW(tracker.LoadDemotrackBytes(Demotrack(0x7fffffff, 0x7fffffff, {}), "t"), EQuorvaneError);
    EXPECT_THROW(tracker.LoadDemotrackBytes(Demotrack(64, 1 << 20, {1, 2, 3}), "t"), EQuorvaneError);
    // Found by fuzzing: half a billion tracks of no rows.
    EXPECT_THROW(tracker.LoadDemotrackBytes(Demotrack(0x23E80000, 0, {}), "t"), EQuorvaneError);
    // And no tracks of 1.6 billion rows each.
    EXPECT_THROW(tracker.LoadDemotrackBytes(Demotrack(0, 0x64000000, {}), "t"), EQuorvaneError);
}

TEST(DemotrackFile, MissingFileCannotBeOpened)
{
    TDemoTracker tracker;
    try {
        tracker.LoadDemotrack("/nonexistent/demo.trk");
        FAIL();
    } catch (const EFileOpenError& e) {
        // The message carries the path as it was given.
        EXPECT_STREQ(e.what(), "Cannot open file /nonexistent/demo.trk");
    }
}
}  // namespace
