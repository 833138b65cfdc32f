#pragma once
// A benchmark's probe: GL is finished before and after every measurement, so
// each entry is charged with its own drawing and each frame with all of it,
// clear to present, at the offline clock's demo time. Keeps the start-up
// time too (from the probe's making, with the host, to the first frame).
// Owned by the platform host next to the clock it reads, which outlives it;
// main thread, with the window's context current.
#include "capture/TBenchmarkLog.h"
#include "host/TFrameProbe.h"
#include "host/TOfflineClock.h"

#include <chrono>
#include <string>

class TBenchmarkProbe : public TFrameProbe {
public:
    // plotPath: where WritePlot writes the SVG plot; empty: nowhere.
    // windowSeconds: the report ends with the frames of every window of this
    // many demo seconds; 0: it does not.
    TBenchmarkProbe(const TOfflineClock& clock, std::string plotPath, int windowSeconds = 0);

    void StartedUp() override;
    void FrameBegins() override;
    void EntryStarting(size_t barIndex) override;
    void EntryRan(size_t barIndex) override;
    void FrameEnds() override;
    void NextPass() override { log_.NextPass(); }

    [[nodiscard]] std::string Report(const std::vector<std::string>& entryLabels) const override;
    [[nodiscard]] bool WritePlot(const std::vector<std::string>& entryLabels) const override;

private:
    const TOfflineClock& clock_;
    const std::string plotPath_;
    const int windowSeconds_;
    const std::chrono::steady_clock::time_point created_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameStart_{};
    std::chrono::steady_clock::time_point entryStart_{};
    TBenchmarkLog log_;
};
