/*
 * Builds demotrack files for tests. It fills a tracks-by-rows byte grid with zeros and the given
 * events, then hands the grid to DemotrackFileBytes for the file's bytes. WriteDemotrackFile
 * stores those bytes at a path, and EventsEvery makes evenly spaced events for one track.
 */
#include "support/Demotracks.h"

#include "demo/TDemoTracker.h"

#include <fstream>
#include <stdexcept>

std::vector<std::byte> DemotrackBytes(int32_t tracks, int32_t rows, const std::vector<TDemotrackEvent>& events)
{
    std::vector<uint8_t> grid(static_cast<size_t>(tracks) * static_cast<size_t>(rows), 0);
    for (const TDemotrackEvent& event : events) {
        if (event.track < 0 || event.track >= tracks || event.row < 0 || event.row >= rows) {
            throw std::out_of_range("demotrack event at track " + std::to_string(event.track) + ", row " +
                                    std::to_string(event.row) + " is outside the grid");
        }
        // Track-major layout: with 8 rows, track 2 row 5 lands at index 21. A later event on the
        // same cell overwrites an earlier one.
        grid[static_cast<size_t>(event.track) * static_cast<size_t>(rows) + static_cast<size_t>(event.row)] =
            event.value;
    }
    return DemotrackFileBytes(tracks, rows, grid);
}

std::string WriteDemotrackFile(const std::string& path, int32_t tracks, int32_t rows,
                               const std::vector<TDemotrackEvent>& events)
{
    const std::vector<std::byte> bytes = DemotrackBytes(tracks, rows, events);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check so that a failed flush also throws.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write the demotrack " + path);
    }
    return path;
}

std::vector<TDemotrackEvent> EventsEvery(int32_t track, int32_t rows, int32_t step, uint8_t value)
{
    // A step below one would never advance the row loop. Rows of zero or less give no events.
    if (step < 1) {
        throw std::invalid_argument("events every " + std::to_string(step) + " rows");
    }
    std::vector<TDemotrackEvent> events;
    for (int32_t row = 0; row < rows; row += step) {
        events.push_back({track, row, value});
    }
    return events;
}
