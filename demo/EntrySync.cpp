/*
 * Derives what one timeline entry's effect sees in a frame from the demotrack: trigger channels
 * with the entry's rising edges, the seconds earlier entries of the same effect ran, and input
 * envelopes with their peaks. Edge counts live in the entry's tally, which CountEdges extends to
 * each new row; FollowTriggers calls it and copies the totals into the channels.
 */
#include "demo/EntrySync.h"

#include <algorithm>

void CountEdges(TScriptBar& bar, const TDemoTracker& tracker, int32_t row)
{
    TScriptBar::TEdgeTally& tally = bar.edgeTally;
    // A moved entry, a new demotrack revision or a row going back restarts the count at start
    // minus one, held in 64 bits, so with start 100 and row 103 rows 100 to 103 are scanned.
    if (tally.start != bar.start || tally.demotrack != tracker.Revision() || row < tally.row) {
        tally = {};
        tally.start = bar.start;
        tally.row = int64_t{bar.start} - 1;
        tally.demotrack = tracker.Revision();
    }
    if (row <= tally.row) {
        return;
    }
    for (int j = 0; j < TriggerCount; ++j) {
        const auto k = static_cast<size_t>(j);
        const auto first = static_cast<int32_t>(tally.row + 1);  // at least the entry's first row
        // tally.on carries each byte's state at the last counted row; it is off after a restart.
        const TDemoTracker::TEdges more = tracker.RisingEdges(j, first, row, tally.on[k]);
        tally.count[k] += more.count;
        if (more.count > 0) {
            tally.lastRow[k] = more.lastRow;
        }
        tally.on[k] = tracker.ByteAt(j, row) != 0;
    }
    tally.row = row;
}

void FollowTriggers(TTriggerChannels& triggers, TScriptBar& bar, const TDemoTracker& tracker, int32_t row)
{
    for (int j = 0; j < TriggerCount; ++j) {
        TTriggerChannel& trigger = triggers[static_cast<size_t>(j)];
        const bool eventNow = tracker.ByteAt(j, row) != 0;
        if (eventNow != trigger.on) {
            trigger.on = eventNow;
            trigger.taken = false;
        }
    }
    CountEdges(bar, tracker, row);
    const float entryStart = tracker.TimeOfRow(bar.start);
    for (size_t k = 0; k < triggers.size(); ++k) {
        TTriggerChannel& trigger = triggers[k];
        trigger.edges = bar.edgeTally.count[k];
        // Relative to the entry's start; 0 when there is no edge.
        trigger.lastEdgeSeconds = trigger.edges > 0 ? tracker.TimeOfRow(bar.edgeTally.lastRow[k]) - entryStart : 0.0f;
    }
}

float SecondsShownBefore(const TScriptBar& bar, std::span<const TScriptBar> bars, const TDemoTracker& tracker)
{
    double seconds = 0.0;
    for (const TScriptBar& other : bars) {
        if (&other == &bar || other.effect != bar.effect || other.start >= bar.start) {
            continue;
        }
        // Capped at bar's start; 64 bits keep start plus length from overflowing.
        const int64_t end = std::min(int64_t{other.start} + other.length, int64_t{bar.start});
        seconds += tracker.TimeOfRow(static_cast<int32_t>(end)) - tracker.TimeOfRow(other.start);
    }
    return static_cast<float>(seconds);
}

TEntryInputs ReadInputs(TScriptBar& bar, TDemoTracker& tracker, float now)
{
    // Held inputs hold the peaks of the entry so far, whether or not a frame
    // fell on them: a run started inside the entry, or one whose frames
    // straddle a peak, holds what any other run holds.
    const float entryStart = tracker.TimeOfRow(bar.start);
    TEntryInputs inputs;
    for (size_t k = 0; k < bar.inputs.size(); ++k) {
        const InputSlot& slot = bar.inputs[k];
        // Unbound slots keep their zero initialisers.
        if (slot.active) {
            inputs.peaks[k] =
                bar.peakTallies[k].PeakTo(tracker, slot.track, slot.value, entryStart, now, slot.lookahead, slot.width);
            inputs.values[k] = tracker.Envelope(slot.track, slot.value, now, slot.lookahead, slot.width);
        }
    }
    return inputs;
}
