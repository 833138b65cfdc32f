#pragma once
// Each timeline entry's frame cost over the last second of wall-clock time,
// fed by the frame loop's per-entry timing, so the timeline shows where a
// slow scene is. Fixed rings per entry: feeding allocates nothing once the
// entries are known. No GL.
#include <array>
#include <cstddef>
#include <vector>

class TEntryTiming {
public:
    static constexpr size_t RingSize = 256;  // frames per second kept, at most
    static constexpr double WindowSeconds = 1.0;

    void Reset(size_t entries);
    // The entry took `seconds` in the frame at wall-clock time `now`.
    void Add(size_t entry, double now, double seconds);
    // Mean of the entry's samples within the last second before `now`;
    // negative when it has none.
    [[nodiscard]] double MeanOfLastSecond(size_t entry, double now) const;

private:
    struct TSample {
        double at = 0.0;
        double seconds = 0.0;
    };
    struct TRing {
        std::array<TSample, RingSize> samples{};
        size_t next = 0;
        size_t count = 0;
    };
    std::vector<TRing> rings_;
};
