#pragma once
// Demotracks for tests and fuzz targets, made by the demo's own writer of the
// file: tracks x rows of zero rows but for a few events. No GTest, so fuzz
// targets can build it too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The byte `value` on `track` at `row`.
struct TDemotrackEvent {
    int32_t track = 0;
    int32_t row = 0;
    uint8_t value = 0;
};

// The whole file, every row present. An event outside the grid throws
// std::out_of_range: it is a mistake in the test, not a demotrack.
[[nodiscard]] std::vector<std::byte> DemotrackBytes(int32_t tracks, int32_t rows,
                                                    const std::vector<TDemotrackEvent>& events = {});

// DemotrackBytes written to path, replacing the file; returns the path.
std::string WriteDemotrackFile(const std::string& path, int32_t tracks, int32_t rows,
                               const std::vector<TDemotrackEvent>& events = {});

// An event of this value on the track at rows 0, step, 2 step, ... below rows.
[[nodiscard]] std::vector<TDemotrackEvent> EventsEvery(int32_t track, int32_t rows, int32_t step, uint8_t value);
