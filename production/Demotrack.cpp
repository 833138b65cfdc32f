/*
 * Turns the song's cuts, drum hits, notes and sections into a table of one byte per track per row,
 * then puts it after a two-integer header. BuildDemotrack fills the span track first and lets
 * MarkCuts overwrite it around arm-scene cuts. It then lays drums, notes, section numbers and bar
 * markers on their own tracks, and WriteDemotrack hands the result to WriteBytes.
 */
#include "production/Demotrack.h"

#include "production/FileOutput.h"

#include <algorithm>
#include <cstddef>

namespace {
class TTrackTable {
public:
    explicit TTrackTable(int rows) : rows_(rows), bytes_(static_cast<size_t>(rows) * DemotrackTracks::kCount, 0) {}

    uint8_t& At(int track, int row)
    {
        // The table is track-major, so each track's rows are contiguous: with 100 rows, track 2
        // row 5 is byte 205, matching the file's track-after-track layout.
        return bytes_[static_cast<size_t>(track) * static_cast<size_t>(rows_) + static_cast<size_t>(row)];
    }
    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    int rows_;
    std::vector<uint8_t> bytes_;
};

uint8_t DrumValue(TDrum drum)
{
    switch (drum) {
    case TDrum::Kick: return 1;
    case TDrum::Snare: return 2;
    case TDrum::ClosedHat: return 3;
    case TDrum::OpenHat: return 4;
    case TDrum::Crash: return 5;
    }
    return 0;
}

int DrumTrack(TDrum drum)
{
    switch (drum) {
    case TDrum::Kick: return DemotrackTracks::kKick;
    case TDrum::Snare: return DemotrackTracks::kSnare;
    case TDrum::ClosedHat:
    case TDrum::OpenHat: return DemotrackTracks::kHats;
    case TDrum::Crash: return DemotrackTracks::kAccent;
    }
    return DemotrackTracks::kAccent;
}

void PutLE32(std::vector<uint8_t>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // Least significant byte first: 11 becomes 0B 00 00 00.
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
}

void MarkCuts(TTrackTable& table, const TSong& song)
{
    for (const int row : song.CameraCuts()) {
        table.At(DemotrackTracks::kCameraCut, row) = 1;
        // Channel 0 must fall before it can rise again: a zero row just
        // before each cut, only where the arm scene plays, so the span stays
        // unbroken elsewhere.
        if (song.InArmCuts(row) && row > 0) {
            table.At(DemotrackTracks::kSpan, row - 1) = 0;
            table.At(DemotrackTracks::kSpan, row) = 2;
        }
    }
}
}  // namespace

std::vector<uint8_t> BuildDemotrack(const TSong& song)
{
    const int rows = song.RowCount();
    TTrackTable table(rows);
    for (int row = 0; row < rows; ++row) {
        // This must come before MarkCuts; otherwise these 1s would overwrite its 0 and 2.
        table.At(DemotrackTracks::kSpan, row) = 1;
    }
    MarkCuts(table, song);
    // A closed hat under an open one on the same row gives way to it.
    for (const TDrumHit& hit : song.Drums()) {
        uint8_t& cell = table.At(DrumTrack(hit.drum), hit.row);
        // Taking the max also makes a duplicate hit harmless, because the same drum on the same
        // row writes the same value.
        cell = std::max(cell, DrumValue(hit.drum));
    }
    for (const TNote& note : song.Notes()) {
        if (note.voice == TVoice::Bass) {
            table.At(DemotrackTracks::kBass, note.row) = 6;
        } else if (note.voice == TVoice::Lead) {
            table.At(DemotrackTracks::kLead, note.row) = 7;
        } else if (note.voice == TVoice::Arp) {
            // The step is stored unchanged, so this track's range is whatever the score gives.
            table.At(DemotrackTracks::kArp, note.row) = static_cast<uint8_t>(note.step);
        }
    }
    for (size_t i = 0; i < song.Sections().size(); ++i) {
        const TSection& section = song.Sections()[i];
        const int first = section.firstPattern * kRowsPerPattern;
        table.At(DemotrackTracks::kSection, first) = static_cast<uint8_t>(i + 1);
        // Bars are counted from the section's first row and numbered 1 to 8 in a cycle, so the
        // ninth bar of a section is marked 1 again.
        for (int bar = 0; bar * kRowsPerBar < section.patternCount * kRowsPerPattern; ++bar) {
            table.At(DemotrackTracks::kBar, first + bar * kRowsPerBar) = static_cast<uint8_t>(bar % 8 + 1);
        }
    }
    std::vector<uint8_t> file;
    PutLE32(file, DemotrackTracks::kCount);
    PutLE32(file, rows);
    // The file is 8 + kCount x rows bytes: kCount tracks of rows bytes each.
    file.insert(file.end(), table.Bytes().begin(), table.Bytes().end());
    return file;
}

void WriteDemotrack(const std::filesystem::path& dir, const TSong& song)
{
    WriteBytes(dir / "velmorak.trk", BuildDemotrack(song));
}
