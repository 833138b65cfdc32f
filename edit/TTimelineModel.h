#pragma once
// The timeline as the editor shows it: every entry of the script (one row
// each, in script order) with its label, effect number and effect name, its
// span in rows and seconds, which entries run at a row, the inputs that read
// each demotrack track, and each entry's recent frame cost. Rebuilt when the
// script is (re)read; no GL.
#include "demo/TDemoTracker.h"
#include "demo/TScriptBar.h"

#include <cstdint>
#include <string>
#include <vector>

struct TTimelineEntry {
    std::string label;
    int32_t effect = 0;
    std::string effectName;  // empty when the number names no effect
    int32_t startRow = 0;
    int32_t endRow = 0;  // first row after the entry
    float startSeconds = 0.0f;
    float endSeconds = 0.0f;
};

// One input of one entry that reads a track.
struct TTrackReader {
    int32_t slot = 0;
    size_t entry = 0;
};

class TTimelineModel {
public:
    void Build(const std::vector<TScriptBar>& bars, const std::vector<std::string>& effectNames,
               const TDemoTracker& tracker);

    [[nodiscard]] const std::vector<TTimelineEntry>& Entries() const { return entries_; }
    [[nodiscard]] bool RunningAt(size_t entry, int32_t row) const;
    // The end of the last entry, in seconds.
    [[nodiscard]] float EndSeconds() const { return endSeconds_; }

    // The inputs that read the track, in script order.
    [[nodiscard]] const std::vector<TTrackReader>& ReadersOf(int32_t track) const;
    // "in 3 of bar 'rubber'": how a column title names a reader.
    [[nodiscard]] std::string DescribeReader(const TTrackReader& reader) const;

private:
    std::vector<TTimelineEntry> entries_;
    std::vector<std::vector<TTrackReader>> readers_;  // by track
    float endSeconds_ = 0.0f;
};
