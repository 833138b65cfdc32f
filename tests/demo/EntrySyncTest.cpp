/*
 * Tests the per-entry sync helpers against a small demotrack built in memory. CountEdges keeps a
 * tally of each channel's rising edges from the entry's start up to the current row in the bar.
 * FollowTriggers turns that tally into trigger state that an effect takes. SecondsShownBefore sums
 * the time earlier entries of the same effect ran. ReadInputs gives each bound input's envelope
 * now and its peak since the entry began. The tally is rebuilt when the row goes back, the entry
 * moves or the demotrack is reloaded.
 */
#include "demo/EntrySync.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The expected seconds below assume this row length, which is four rows a beat.
constexpr float RowSeconds = 0.125f;  // at 120 beats a minute

struct TEvent {
    int32_t track = 0;
    int32_t row = 0;
    uint8_t value = 0;
};

// 8 tracks of `rows` rows, all zero but the events, at 120 beats a minute.
void LoadTrack(TDemoTracker& tracker, const std::vector<TEvent>& events, int32_t rows = 64)
{
    constexpr int32_t Tracks = 8;
    // Layout: two int32 (tracks, rows), then each track's rows in turn, one byte a row. For
    // example, track 2, row 5 of 64 rows is byte 8 + 128 + 5 = 141.
    std::vector<std::byte> bytes(8 + static_cast<size_t>(Tracks) * rows, std::byte{0});
    const int32_t header[2] = {Tracks, rows};
    std::memcpy(bytes.data(), header, sizeof header);
    for (const TEvent& event : events) {
        bytes[8 + static_cast<size_t>(event.track) * rows + event.row] = std::byte{event.value};
    }
    tracker.LoadDemotrackBytes(bytes, "sync");
    tracker.bpm = 120.0f;
}

TScriptBar Entry(int32_t start, int32_t length, int32_t effect = 0)
{
    TScriptBar bar;
    bar.start = start;
    bar.length = length;
    bar.effect = effect;
    return bar;
}

struct EdgeCase {
    std::string name;
    std::vector<int32_t> onRows;  // rows of channel 2 with a non-zero byte
    std::vector<int32_t> frames;  // the rows the frames fall on, in order
    // count is channel 2's tally after the last frame; lastRow is checked only when count > 0.
    int32_t count = 0;
    int32_t lastRow = 0;
};

// The entry runs from row 4.
const EdgeCase EdgeCases[] = {
    {"first row on counts as an edge", {4}, {4}, 1, 4},
    {"on before the entry still counts at its first row", {3, 4}, {4}, 1, 4},
    {"one frame sees every edge so far", {5, 7, 8, 10}, {11}, 3, 10},
    {"frame by frame gives the same count", {5, 7, 8, 10}, {5, 6, 7, 8, 9, 10, 11}, 3, 10},
    {"a held byte across frames is one edge", {6, 7}, {6, 7}, 1, 6},
    {"time going back counts again", {5, 7, 10}, {11, 6}, 1, 5},
    {"no event, no edge", {}, {4, 9}, 0, 0},
};

TEST(EntrySync, CountEdgesCarriesTheEntrysRisingEdges)
{
    // Every case gets a fresh tracker and bar. Frame row 11 alone counts rows 5, the held run 7 to
    // 8, and 10, which makes 3. Going back from 11 to 6 recounts from the start and finds only row
    // 5.
    for (const EdgeCase& c : EdgeCases) {
        SCOPED_TRACE(c.name);
        std::vector<TEvent> events;
        for (const int32_t row : c.onRows) {
            events.push_back({2, row, 5});
        }
        TDemoTracker tracker;
        LoadTrack(tracker, events);
        TScriptBar bar = Entry(4, 16);
        for (const int32_t row : c.frames) {
            CountEdges(bar, tracker, row);
        }
        EXPECT_EQ(bar.edgeTally.count[2], c.count);
        if (c.count > 0) {
            EXPECT_EQ(bar.edgeTally.lastRow[2], c.lastRow);
        }
        // Edges are counted per channel, so channel 1 stays at zero.
        EXPECT_EQ(bar.edgeTally.count[1], 0);
    }
}

TEST(EntrySync, CountEdgesCountsAgainWhenTheEntryOrTheDemotrackChanges)
{
    TDemoTracker tracker;
    LoadTrack(tracker, {{0, 4, 1}, {0, 8, 1}, {0, 12, 1}});
    TScriptBar bar = Entry(4, 16);
    CountEdges(bar, tracker, 13);
    ASSERT_EQ(bar.edgeTally.count[0], 3);
    // With a start of 6, only rows 8 and 12 remain inside the entry.
    bar.start = 6;  // moved: the edge at row 4 is no longer the entry's
    CountEdges(bar, tracker, 13);
    EXPECT_EQ(bar.edgeTally.count[0], 2);
    // Only the data changes here, not the bar, yet the tally must follow the new track.
    LoadTrack(tracker, {{0, 8, 1}});  // edited under the running entry
    CountEdges(bar, tracker, 13);
    EXPECT_EQ(bar.edgeTally.count[0], 1);
    EXPECT_EQ(bar.edgeTally.lastRow[0], 8);
}

TEST(EntrySync, FollowTriggersUntakesAnEdgeWhenTheByteTurns)
{
    TDemoTracker tracker;
    LoadTrack(tracker, {{3, 9, 1}, {3, 10, 1}, {3, 12, 1}});
    TScriptBar bar = Entry(8, 16);
    TTriggerChannels triggers{};
    struct Step {
        int32_t row = 0;
        bool on = false;
        bool taken = false;  // after the step, before taking
        int32_t edges = 0;
        float lastEdgeSeconds = 0.0f;
    };
    // The effect takes each edge right after the step.
    const Step steps[] = {
        {8, false, false, 0, 0.0f},        {9, true, false, 1, RowSeconds},
        {10, true, true, 1, RowSeconds},  // still on: stays taken
        {11, false, false, 1, RowSeconds}, {12, true, false, 2, 4 * RowSeconds},
    };
    // The entry starts at row 8. Row 9 is the first edge, 1 row (0.125 s) in. Row 10 stays taken
    // while the byte is held. Row 11 goes off and clears taken. Row 12 is a second edge, 4 rows
    // in.
    for (const Step& step : steps) {
        SCOPED_TRACE("row " + std::to_string(step.row));
        FollowTriggers(triggers, bar, tracker, step.row);
        EXPECT_EQ(triggers[3].on, step.on);
        EXPECT_EQ(triggers[3].taken, step.taken);
        EXPECT_EQ(triggers[3].edges, step.edges);
        EXPECT_FLOAT_EQ(triggers[3].lastEdgeSeconds, step.lastEdgeSeconds);
        EXPECT_FALSE(triggers[0].on);
        if (triggers[3].on) {
            // Acts as the effect: taking whatever is on lets the next step show whether taken is
            // kept or cleared.
            triggers[3].taken = true;
        }
    }
}

struct ShownCase {
    std::string name;
    std::vector<TScriptBar> bars;  // the last one is the entry asked about
    float seconds = 0.0f;
};

TEST(EntrySync, SecondsShownBeforeSumEarlierEntriesOfTheSameEffect)
{
    // Only earlier starts of the same effect count, each cut at the asked entry's start. In
    // "several", 16 rows from the first entry plus 4 from the second make 20; effect 1's entry is
    // left out.
    const ShownCase cases[] = {
        {"alone", {Entry(16, 8)}, 0.0f},
        {"an earlier entry in full", {Entry(0, 16), Entry(32, 8)}, 16 * RowSeconds},
        {"an overlapping one up to the start", {Entry(0, 32), Entry(16, 8)}, 16 * RowSeconds},
        {"another effect does not count", {Entry(0, 16, 1), Entry(32, 8)}, 0.0f},
        {"later and same-start entries do not count", {Entry(40, 8), Entry(16, 8), Entry(16, 8)}, 0.0f},
        {"several add up", {Entry(0, 16), Entry(20, 4), Entry(24, 4, 1), Entry(40, 8)}, 20 * RowSeconds},
    };
    TDemoTracker tracker;
    LoadTrack(tracker, {});
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(SecondsShownBefore(c.bars.back(), c.bars, tracker), c.seconds);
    }
}

TEST(EntrySync, InputsAreTheEnvelopeNowAndItsPeakSinceTheEntryStarted)
{
    TDemoTracker tracker;
    LoadTrack(tracker, {{3, 8, 9}, {5, 8, 7}});  // row 8: 1 s
    TScriptBar bar = Entry(0, 64);
    bar.inputs[4] = InputSlot{3, 9, 0.5f, 0.0f, true};
    bar.inputs[6] = InputSlot{5, 9, 0.5f, 0.0f, true};  // another value on its track
    struct Frame {
        float now = 0.0f;
        float value = 0.0f;
        float peak = 0.0f;
    };
    // The event at 1 s gives 0.8 at 0.9 s and 0.4 at 1.3 s, falling to 0 half a second away. The
    // peak at 1.3 s is 1.0 because the event lies between the entry's start and now.
    const Frame frames[] = {
        {0.9f, 0.8f, 0.8f},
        {1.3f, 0.4f, 1.0f},  // no frame fell on the event: the peak has it
        {2.0f, 0.0f, 1.0f},
        {0.5f, 0.0f, 0.0f},  // back in time: counted again
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE("at " + std::to_string(frame.now));
        const TEntryInputs inputs = ReadInputs(bar, tracker, frame.now);
        EXPECT_NEAR(inputs.values[4], frame.value, 1e-5f);
        EXPECT_NEAR(inputs.peaks[4], frame.peak, 1e-5f);
        EXPECT_EQ(inputs.values[6], 0.0f);
        EXPECT_EQ(inputs.peaks[6], 0.0f);
        EXPECT_EQ(inputs.values[0], 0.0f);  // unbound
    }
}
}  // namespace
