/*
 * Implements the frame-probe hooks by timing with steady_clock and recording the results in a
 * TBenchmarkLog.
 */
#include "host/TBenchmarkProbe.h"

#include <GL/gl.h>

#include <cstdio>

namespace {
double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TBenchmarkProbe::TBenchmarkProbe(const TOfflineClock& clock, std::string plotPath, int windowSeconds)
    : clock_(clock), plotPath_(std::move(plotPath)), windowSeconds_(windowSeconds)
{
}

void TBenchmarkProbe::StartedUp()
{
    log_.SetStartUp(MillisecondsSince(created_));
}

void TBenchmarkProbe::FrameBegins()
{
    // Finishing first keeps the previous frame's queued GL work out of this frame's time.
    glFinish();
    frameStart_ = std::chrono::steady_clock::now();
    log_.BeginFrame(clock_.FrameDemoTime());
}

void TBenchmarkProbe::EntryStarting(size_t)
{
    // The work queued before the entry is not its own.
    glFinish();
    entryStart_ = std::chrono::steady_clock::now();
}

void TBenchmarkProbe::EntryRan(size_t barIndex)
{
    // The entry's GL commands must be complete before the time is read, or only their submission
    // would be measured.
    glFinish();
    log_.AddEntry(barIndex, MillisecondsSince(entryStart_));
}

void TBenchmarkProbe::FrameEnds()
{
    glFinish();
    log_.EndFrame(MillisecondsSince(frameStart_));
}

std::string TBenchmarkProbe::Report(const std::vector<std::string>& entryLabels) const
{
    // The per-window report is appended only for a positive window length.
    return windowSeconds_ > 0 ? log_.Report(entryLabels) + log_.WindowReport(windowSeconds_) : log_.Report(entryLabels);
}

bool TBenchmarkProbe::WritePlot(const std::vector<std::string>& entryLabels) const
{
    if (plotPath_.empty()) {
        // When no plot was asked for, that counts as success.
        return true;
    }
    std::FILE* file = std::fopen(plotPath_.c_str(), "wb");
    const std::string svg = log_.Plot(entryLabels);
    // A failed fopen, a short write and a failed close all make the result false and print the
    // path.
    const bool written = file && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    const bool closed = file && std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "quorvane: cannot write the plot %s\n", plotPath_.c_str());
    }
    return written && closed;
}
