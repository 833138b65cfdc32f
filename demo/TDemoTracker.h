#pragma once
// The demo's musical grid: converts between demo time and rows (4 rows to a
// beat at the script's tempo) and holds the demotrack, one byte per row and
// track. Created by the script's TRACKER, owned by the demo object, read
// every frame. No GL.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

class TDemoTracker;

// The demotrack file: the track count and the row count, little-endian int32
// each, then the tracks one after another, one byte per row.
inline constexpr size_t DemotrackHeaderBytes = 8;

// A demotrack file with these counts in its header and rowBytes after it as
// they are: fewer than tracks x rows leave the rest to read as zero, more
// follow the grid. The counts are written as given, even ones the reader
// refuses, so a corrupt header can be made on purpose.
[[nodiscard]] std::vector<std::byte> DemotrackFileBytes(int32_t tracks, int32_t rows,
                                                        std::span<const uint8_t> rowBytes);

// EnvelopePeak from a fixed start to a time that moves on frame by frame,
// carried on instead of read again from the start each time: the same value
// as EnvelopePeak(from, to). Counted again when the start, the binding, the
// tempo or the demotrack changes, or the time goes back.
class TEnvelopePeakTally {
public:
    [[nodiscard]] float PeakTo(TDemoTracker& tracker, int32_t track, uint8_t value, float from, float to,
                               float lookahead, float width);

private:
    struct TKey {
        int32_t track = -1;
        uint8_t value = 0;
        float from = 0.0f;
        float lookahead = 0.0f;
        float width = 0.0f;
        float bpm = 0.0f;
        uint64_t demotrack = 0;
        bool operator==(const TKey&) const = default;
    };
    TKey key_;
    bool counted_ = false;
    int64_t row_ = 0;    // the events of rows before this one are in peak_
    float peak_ = 0.0f;  // with the envelope at `from`
};

class TDemoTracker {
public:
    // Reads the file; "Cannot open file <name>" when it cannot be opened.
    void LoadDemotrack(const std::string& fileName);
    // Reads a demotrack from bytes. Bytes the data does not supply read as
    // zero; a header cut short, or promising far more than the data could
    // ever hold, throws an error naming the file.
    void LoadDemotrackBytes(std::span<const std::byte> bytes, const std::string& fileName);

    [[nodiscard]] int32_t RowAt(float t) const;
    // The row at t with its fraction, from the same single-precision steps
    // as RowAt, so that its whole part is RowAt's row: keyed tracks move
    // between rows with it.
    [[nodiscard]] double RowPosition(float t) const;
    [[nodiscard]] float TimeOfRow(int32_t row) const;
    // Weight of the track's events of this value around time t: a triangle of
    // height 1 and half-width `width` seconds per event, summed.
    [[nodiscard]] float Envelope(int32_t track, uint8_t value, float t, float lookahead, float width);

    // The largest value Envelope takes at the times from .. to: at one of
    // the events between them or at either end, as a frame at every instant
    // would have seen it. The events' rows are read, the rows beyond the
    // track are not.
    [[nodiscard]] float EnvelopePeak(int32_t track, uint8_t value, float from, float to, float lookahead, float width);
    // The largest Envelope at the times of the events of this value in rows
    // first .. last (within the track) that fall at or after `from`; 0 when
    // there are none.
    [[nodiscard]] float EventPeak(int32_t track, uint8_t value, int64_t first, int64_t last, float from,
                                  float lookahead, float width);

    // Rising edges of a track in rows first .. last: a non-zero byte after a
    // zero one, and the first row when its byte is non-zero (unless onBefore
    // says the row before it was on: a count carried on from there).
    struct TEdges {
        int32_t count = 0;
        int32_t lastRow = 0;  // of the latest edge, when there is one
    };
    [[nodiscard]] TEdges RisingEdges(int32_t track, int32_t first, int32_t last, bool onBefore = false) const;
    // Counts the loads of demotrack bytes (the editor's changes among them).
    [[nodiscard]] uint64_t Revision() const { return revision_; }

    // The byte of track at row; 0 beyond the track or for a missing track.
    [[nodiscard]] uint8_t ByteAt(int32_t track, int32_t row) const;
    [[nodiscard]] int32_t TrackCount() const { return static_cast<int32_t>(tracks_.size()); }
    [[nodiscard]] int32_t RowCount(int32_t track) const;

    float bpm = 0.0f;
    // Rows to a beat: 4 unless the script's ROWSPERBEAT says otherwise
    // (3 or 6 for triplets).
    float rowsPerBeat = 4.0f;

    // Where a binding to a missing track is reported (the script-error box by
    // default). Reported once per track index.
    std::function<void(const std::string&)> reportError;

private:
    std::vector<std::vector<uint8_t>> tracks_;
    std::set<int32_t> reportedTracks_;
    std::string fileName_;  // of the bytes loaded last, for messages
    uint64_t revision_ = 0;
};
