#pragma once
// The demotrack read off the score: int32 track count, int32 row count, then
// the tracks one after another, one byte per row. Event values differ from
// track to track so a script's INPUT lines cannot mix them up.
#include "production/Song.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace DemotrackTracks {
inline constexpr int kSpan = 0;       // 1 on every row; the arm scene's cuts: 0 then 2
inline constexpr int kCameraCut = 1;  // 1 for one row on a cut, else 0
inline constexpr int kKick = 2;       // 1
inline constexpr int kSnare = 3;      // 2
inline constexpr int kHats = 4;       // 3 closed, 4 open
inline constexpr int kAccent = 5;     // 5 crash
inline constexpr int kBass = 6;       // 6 on each bass note
inline constexpr int kLead = 7;       // 7 on each lead note
inline constexpr int kArp = 8;        // 1 to 8, the arpeggio's step
inline constexpr int kSection = 9;    // section number from 1, on its first row
inline constexpr int kBar = 10;       // 1 to 8 on each bar's first row, counting the section's bars
inline constexpr int kCount = 11;
}  // namespace DemotrackTracks

// The whole file.
[[nodiscard]] std::vector<std::byte> BuildDemotrack(const TSong& song);

// Writes "velmorak.trk" into dir.
void WriteDemotrack(const std::filesystem::path& dir, const TSong& song);
