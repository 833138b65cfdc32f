/*
 * Builds the editor's timeline from the script's bars: one entry per bar with its effect name and
 * its row span converted to seconds through the demo's tracker, plus a per-track list of the
 * active inputs that read each track. Build must run before the queries, and again whenever the
 * bars or the tracker's track count change.
 */
#include "edit/TTimelineModel.h"

#include <algorithm>

void TTimelineModel::Build(const std::vector<TScriptBar>& bars, const std::vector<std::string>& effectNames,
                           const TDemoTracker& tracker)
{
    entries_.clear();
    // One reader list per track, so ReadersOf indexes by track number; a negative track count
    // gives none.
    readers_.assign(static_cast<size_t>(std::max(tracker.TrackCount(), 0)), {});
    endSeconds_ = 0.0f;
    for (size_t i = 0; i < bars.size(); ++i) {
        const TScriptBar& bar = bars[i];
        TTimelineEntry entry;
        entry.label = bar.name;
        entry.effect = bar.effect;
        // An effect number outside the names table leaves effectName empty rather than failing.
        if (bar.effect >= 0 && static_cast<size_t>(bar.effect) < effectNames.size()) {
            entry.effectName = effectNames[static_cast<size_t>(bar.effect)];
        }
        entry.startRow = bar.start;
        // The sum is formed in 64 bits and capped, so start INT32_MAX-10 with length 100 ends at
        // INT32_MAX instead of wrapping negative.
        entry.endRow = static_cast<int32_t>(std::min<int64_t>(int64_t{bar.start} + bar.length, INT32_MAX));
        entry.startSeconds = tracker.TimeOfRow(entry.startRow);
        entry.endSeconds = tracker.TimeOfRow(entry.endRow);
        endSeconds_ = std::max(endSeconds_, entry.endSeconds);
        entries_.push_back(std::move(entry));
        for (int32_t k = 0; k < static_cast<int32_t>(bar.inputs.size()); ++k) {
            const InputSlot& slot = bar.inputs[static_cast<size_t>(k)];
            // Inactive slots and tracks outside the tracker's range are skipped; the stored slot
            // is the zero-based index into the bar's inputs.
            if (slot.active && slot.track >= 0 && static_cast<size_t>(slot.track) < readers_.size()) {
                readers_[static_cast<size_t>(slot.track)].push_back({k, i});
            }
        }
    }
}

bool TTimelineModel::RunningAt(size_t entry, int32_t row) const
{
    // The frame loop's own test: start <= row < start + length.
    const TTimelineEntry& e = entries_.at(entry);
    return e.startRow <= row && row < e.endRow;
}

const std::vector<TTrackReader>& TTimelineModel::ReadersOf(int32_t track) const
{
    // A static empty list lets the result stay a reference even for a track that has no list.
    static const std::vector<TTrackReader> none;
    if (track < 0 || static_cast<size_t>(track) >= readers_.size()) {
        return none;
    }
    return readers_[static_cast<size_t>(track)];
}

std::string TTimelineModel::DescribeReader(const TTrackReader& reader) const
{
    return "in " + std::to_string(reader.slot) + " of bar '" + entries_.at(reader.entry).label + "'";
}
