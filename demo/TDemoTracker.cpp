/*
 * Holds a demotrack as one byte vector per track and converts between demo time and rows.
 * LoadDemotrackBytes fills the tracks from the 8-byte header and the rows after it, and Envelope,
 * EnvelopePeak, EventPeak and RisingEdges read them. Time becomes a row through RowAt's
 * single-precision steps, and a row becomes a time through TimeOfRow in double precision.
 * TEnvelopePeakTally keeps a running EnvelopePeak that stays valid while Revision, which every
 * load bumps, and the tempo stay the same. DemotrackFileBytes writes the same layout the loader
 * reads.
 */
#include "demo/TDemoTracker.h"

#include "core/ByteReader.h"
#include "core/FileBytes.h"
#include "demo/ScriptError.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A header may promise more rows than the file holds (they read as zero), but
// not so many that the promise could only be a corrupt file.
constexpr int64_t MaxDemotrackBytes = int64_t{1} << 28;
// Below 1 MiB any promise passes, so small files padded with zero rows always load.
constexpr int64_t AlwaysAcceptedBytes = int64_t{1} << 20;
// Above 1 MiB the promise may be at most 64 times the bytes after the header.
constexpr int64_t MaxPromiseFactor = 64;
// Tracks are columns an author fills by hand; tens are many.
constexpr int32_t MaxTracks = 4096;

// Example: 10 tracks of 200000 rows promise 2000000 bytes. With 1000 bytes available the limit is
// 64000, so the promise is absurd. With 40000 bytes available the limit is 2560000, so it passes.
// The caller rejects negative counts before this runs.
bool AbsurdPromise(int32_t trackCount, int32_t rowCount, size_t available)
{
    // Rows are checked alone too: even no tracks of a billion rows each is a
    // corrupt header, not a demotrack.
    const int64_t rows = rowCount;
    // Both factors fit in int32, so the product cannot overflow int64.
    const int64_t promised = int64_t{trackCount} * rows;
    const int64_t limit = MaxPromiseFactor * static_cast<int64_t>(available);
    if (trackCount > MaxTracks || promised > MaxDemotrackBytes || rows > MaxDemotrackBytes) {
        return true;
    }
    return (promised > AlwaysAcceptedBytes && promised > limit) || (rows > AlwaysAcceptedBytes && rows > limit);
}

// Converts a float row count to an int32 row, truncating toward zero (3.9 gives 3, -0.5 gives 0)
// and saturating outside the int32 range.
int32_t TruncateToRow(float rows)
{
    // Only NaN fails a comparison with itself, so NaN maps to row 0.
    if (!(rows == rows)) {
        return 0;
    }
    // As a float, the literal is exactly 2^31, so every value that is still converted is at most
    // 2^31 - 128 and fits in int32.
    if (rows >= 2147483647.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rows <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rows);
}

// Little-endian, low byte first: 0x01020304 appends 04 03 02 01, matching the header layout the
// reader expects.
void AppendI32(std::vector<std::byte>& bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::byte>((bits >> shift) & 0xFFu));
    }
}
}  // namespace

// The header is written with AppendI32 and the row bytes are copied unchanged, with no check that
// their count matches tracks times rows.
std::vector<std::byte> DemotrackFileBytes(int32_t tracks, int32_t rows, std::span<const uint8_t> rowBytes)
{
    std::vector<std::byte> bytes;
    bytes.reserve(DemotrackHeaderBytes + rowBytes.size());
    AppendI32(bytes, tracks);
    AppendI32(bytes, rows);
    for (const uint8_t b : rowBytes) {
        bytes.push_back(std::byte{b});
    }
    return bytes;
}

void TDemoTracker::LoadDemotrack(const std::string& fileName)
{
    const std::vector<std::byte> bytes = ReadFileBytesOrThrow(fileName);
    LoadDemotrackBytes(bytes, fileName);
}

void TDemoTracker::LoadDemotrackBytes(std::span<const std::byte> bytes, const std::string& fileName)
{
    // Bumped before any check, so a rejected load also changes Revision and makes every
    // TEnvelopePeakTally count again.
    ++revision_;
    // A header cut short would read as no tracks at all: say so, by name.
    if (bytes.size() < DemotrackHeaderBytes) {
        throw EQuorvaneError(fileName + ": the file is " + std::to_string(bytes.size()) + " bytes, shorter than its " +
                             std::to_string(DemotrackHeaderBytes) + "-byte header");
    }
    TByteReader reader(bytes);
    const auto header = reader.BytesUpTo(DemotrackHeaderBytes);
    TByteReader fields(header);
    const int32_t trackCount = fields.Remaining() >= 4 ? fields.I32() : 0;
    const int32_t rowCount = fields.Remaining() >= 4 ? fields.I32() : 0;
    // Nothing has been replaced yet when this throws, so a rejected file leaves the previous
    // demotrack and file name in place.
    if (trackCount < 0 || rowCount < 0 || AbsurdPromise(trackCount, rowCount, reader.Remaining())) {
        throw EQuorvaneError("Error reading demotrack " + fileName + ": the header promises " +
                             std::to_string(trackCount) + " tracks of " + std::to_string(rowCount) + " rows");
    }
    // Every row starts at zero, so rows the data does not reach read as zero.
    tracks_.assign(static_cast<size_t>(trackCount), std::vector<uint8_t>(static_cast<size_t>(rowCount), 0));
    for (auto& track : tracks_) {
        // Tracks are read one after another from the same reader. A short file fills the earlier
        // tracks first, leaves later ones partly or wholly zero, and any bytes past tracks times
        // rows are ignored.
        const auto data = reader.BytesUpTo(track.size());
        for (size_t r = 0; r < data.size(); ++r) {
            track[r] = std::to_integer<uint8_t>(data[r]);
        }
    }
    // Cleared so a missing track is reported again against the newly loaded file.
    reportedTracks_.clear();
    fileName_ = fileName;
}

// Example: t 1.5 s, 4 rows a beat, 120 bpm gives 1.5 * 4 = 6, 6 * 120 = 720, 720 / 60 = 12, so row
// 12.
int32_t TDemoTracker::RowAt(float t) const
{
    // Single precision, step by step: the rows the author placed events on
    // must come out the same on every machine.
    const float beats4 = t * rowsPerBeat * bpm;
    const float rows = beats4 / 60.0f;
    return TruncateToRow(rows);
}

double TDemoTracker::RowPosition(float t) const
{
    const float beats4 = t * rowsPerBeat * bpm;
    const float rows = beats4 / 60.0f;
    // NaN becomes 0.0, matching TruncateToRow. At 120 bpm and 4 rows a beat, t 1.6 gives about
    // 12.8, whose whole part is RowAt's 12.
    return rows == rows ? static_cast<double>(rows) : 0.0;
}

float TDemoTracker::TimeOfRow(int32_t row) const
{
    // Example: row 12 at 120 bpm and 4 rows a beat is 0.5 * 3 = 1.5 s.
    return static_cast<float>((60.0 / static_cast<double>(bpm)) *
                              (static_cast<double>(row) / static_cast<double>(rowsPerBeat)));
}

uint8_t TDemoTracker::ByteAt(int32_t track, int32_t row) const
{
    if (track < 0 || track >= TrackCount() || row < 0) {
        return 0;
    }
    const auto& bytes = tracks_[static_cast<size_t>(track)];
    return static_cast<size_t>(row) < bytes.size() ? bytes[static_cast<size_t>(row)] : 0;
}

int32_t TDemoTracker::RowCount(int32_t track) const
{
    if (track < 0 || track >= TrackCount()) {
        return 0;
    }
    return static_cast<int32_t>(tracks_[static_cast<size_t>(track)].size());
}

float TDemoTracker::Envelope(int32_t track, uint8_t value, float t, float lookahead, float width)
{
    if (track < 0 || track >= TrackCount()) {
        // insert reports success only the first time an index is seen, so each missing index is
        // reported once per load.
        if (reportedTracks_.insert(track).second) {
            const std::string text = "Error reading demotrack " + std::to_string(track) + ": " +
                                     (fileName_.empty() ? std::string("the demotrack") : fileName_) + " has " +
                                     std::to_string(TrackCount()) + " tracks";
            if (reportError) {
                reportError(text);
            } else {
                ScriptError(text);
            }
        }
        return 0.0f;
    }
    const auto& bytes = tracks_[static_cast<size_t>(track)];
    // The scan runs from width's rows behind the present row to lookahead's rows ahead, each with
    // two rows of margin for what truncation in RowAt drops. It is clipped at row 1 and at the
    // track's last row, and an empty track scans nothing.
    const int64_t now = RowAt(t);
    const int64_t before = int64_t{RowAt(width)} + 2;
    const int64_t after = int64_t{RowAt(lookahead)} + 2;
    const int64_t first = std::max<int64_t>(now - before, 1);
    const int64_t last = std::min<int64_t>(now + after, static_cast<int64_t>(bytes.size()) - 1);
    float sum = 0.0f;
    for (int64_t r = first; r <= last; ++r) {
        if (bytes[static_cast<size_t>(r)] != value) {
            continue;
        }
        const float distance = std::fabs(t - TimeOfRow(static_cast<int32_t>(r)));
        // The triangle: width 0.5 and an event 0.125 s away give 0.75. Events width or more away
        // give no weight, and with width 0 no weight is positive, so the sum is 0.
        const float weight = (width - distance) / width;
        if (weight > 0.0f) {
            sum += weight;
        }
    }
    return sum;
}

// Every row before RowAt(to) falls at or before `to`: only the present row
// needs the time checked at that end.
float TDemoTracker::EnvelopePeak(int32_t track, uint8_t value, float from, float to, float lookahead, float width)
{
    // Envelope is piecewise linear, so it reaches its maximum at an end or at an event. Both ends
    // are taken here, then the events from RowAt(from) up to the row before the present one.
    float peak = std::max(Envelope(track, value, from, lookahead, width), Envelope(track, value, to, lookahead, width));
    const int64_t last = RowAt(to);
    peak = std::max(peak, EventPeak(track, value, RowAt(from), last - 1, from, lookahead, width));
    // Negative rows are replaced by row 0 before their time is taken. Example at 120 bpm: from
    // 1.0, to 1.6 scans rows 8 to 11, then row 12 at 1.5 s, which is at or before 1.6.
    if (TimeOfRow(static_cast<int32_t>(std::max<int64_t>(last, 0))) <= to) {
        peak = std::max(peak, EventPeak(track, value, last, last, from, lookahead, width));
    }
    return peak;
}

float TDemoTracker::EventPeak(int32_t track, uint8_t value, int64_t first, int64_t last, float from, float lookahead,
                              float width)
{
    float peak = 0.0f;
    // A missing track has RowCount 0, so end is -1 and nothing is read or reported.
    const int64_t end = std::min<int64_t>(last, int64_t{RowCount(track)} - 1);
    for (int64_t r = std::max<int64_t>(first, 0); r <= end; ++r) {
        const float at = TimeOfRow(static_cast<int32_t>(r));
        // Events before `from` are skipped: their peak lies outside the interval, and the value at
        // `from` already covers them.
        if (ByteAt(track, static_cast<int32_t>(r)) == value && at >= from) {
            peak = std::max(peak, Envelope(track, value, at, lookahead, width));
        }
    }
    return peak;
}

// Same steps as EnvelopePeak, but the events of rows before row_ stay folded into peak_. The
// envelope at `to` and the present row's event are added only to the returned value, since `to`
// moves and the present row's time may still lie after it.
float TEnvelopePeakTally::PeakTo(TDemoTracker& tracker, int32_t track, uint8_t value, float from, float to,
                                 float lookahead, float width)
{
    const TKey key{track, value, from, lookahead, width, tracker.bpm, tracker.Revision()};
    const int64_t last = tracker.RowAt(to);
    // A new binding, tempo or demotrack, or a time that went back before row_, starts again from
    // the envelope at `from`.
    if (!counted_ || key != key_ || last < row_) {
        key_ = key;
        counted_ = true;
        row_ = tracker.RowAt(from);
        peak_ = tracker.Envelope(track, value, from, lookahead, width);
    }
    // Frames that stay on the same row skip the scan. Moving from row 12 to row 14 adds the events
    // of rows 12 and 13 only.
    if (last > row_) {
        peak_ = std::max(peak_, tracker.EventPeak(track, value, row_, last - 1, from, lookahead, width));
        row_ = last;
    }
    float peak = std::max(peak_, tracker.Envelope(track, value, to, lookahead, width));
    if (tracker.TimeOfRow(static_cast<int32_t>(std::max<int64_t>(last, 0))) <= to) {
        peak = std::max(peak, tracker.EventPeak(track, value, last, last, from, lookahead, width));
    }
    return peak;
}

// Example: bytes 0, 5, 5, 0, 1 in rows 0 to 4 with onBefore false give two edges, at rows 1 and 4,
// so lastRow is 4. Any non-zero value counts as on.
TDemoTracker::TEdges TDemoTracker::RisingEdges(int32_t track, int32_t first, int32_t last, bool onBefore) const
{
    TEdges edges;
    const int32_t end = std::min(last, RowCount(track) - 1);
    // Seeding `previous` with onBefore lets a range split across calls count the same edges as one
    // call over the whole range.
    bool previous = onBefore;
    for (int32_t r = std::max(first, 0); r <= end; ++r) {
        const bool on = ByteAt(track, r) != 0;
        if (on && !previous) {
            ++edges.count;
            edges.lastRow = r;
        }
        previous = on;
    }
    return edges;
}
