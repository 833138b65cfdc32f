/*
 * Records frame and per-entry times, then formats them as text tables and an SVG plot. Each frame
 * is BeginFrame, then AddEntry for each entry drawn, then EndFrame. NextPass rewinds the frame
 * cursor so that a later pass replays the same frames and keeps the minimum of each time. frames_
 * holds one record per frame in demo-time order, and entries_ holds, per entry index, the frames
 * it ran in, sorted by frame; every report reads these two.
 */
#include "capture/TBenchmarkLog.h"

#include "core/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace {
struct TStats {
    double mean = 0.0;
    double p95 = 0.0;
};

// Takes the values by copy because it sorts them. The 95th percentile is the value at index
// floor(n * 0.95), clamped to the last: 10 values give index 9, the largest, and 50 give index 47.
// Empty input gives zeros.
TStats StatsOf(std::vector<double> values)
{
    TStats stats;
    if (values.empty()) {
        return stats;
    }
    for (const double v : values) {
        stats.mean += v;
    }
    stats.mean /= static_cast<double>(values.size());
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(static_cast<double>(values.size()) * 0.95);
    stats.p95 = values[std::min(values.size() - 1, at)];
    return stats;
}

// Script text for the SVG: UTF-8 (read as the script's code page when it is
// not UTF-8 already), with XML's special characters escaped.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : ToUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Format(const char* format, double a, double b = 0.0, double c = 0.0, double d = 0.0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The picture's frame: plot area and scales.
struct TPlotArea {
    double left = 60.0;
    double top = 20.0;
    double width = 1100.0;
    double height = 320.0;
    double fromSeconds = 0.0;
    double toSeconds = 1.0;
    double maxMilliseconds = 40.0;

    [[nodiscard]] double X(double seconds) const
    {
        return left + width * (seconds - fromSeconds) / std::max(1e-9, toSeconds - fromSeconds);
    }
    // Values above maxMilliseconds are pinned to the top edge: with a 40 ms scale, 50 ms and 40 ms
    // both land at y = top.
    [[nodiscard]] double Y(double milliseconds) const
    {
        return top + height * (1.0 - std::min(milliseconds, maxMilliseconds) / maxMilliseconds);
    }
};

constexpr double LaneHeight = 16.0;
constexpr double BandGap = 30.0;

std::string Axes(const TPlotArea& area)
{
    std::string svg = Format(
        "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#fafafa\" "
        "stroke=\"#888\"/>\n",
        area.left, area.top, area.width, area.height);
    for (double ms = 0.0; ms <= area.maxMilliseconds + 1e-9; ms += 10.0) {
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%.0f ms</text>\n", area.left - 4.0,
                      area.Y(ms) + 4.0, ms);
    }
    const double span = area.toSeconds - area.fromSeconds;
    // The label step grows with the span so labels do not crowd: a 45 s run gets one every 10 s, a
    // 4 s run one every half second.
    const double step = span > 120.0 ? 30.0 : span > 30.0 ? 10.0 : span > 6.0 ? 2.0 : 0.5;
    for (double s = std::ceil(area.fromSeconds / step) * step; s <= area.toSeconds + 1e-9; s += step) {
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%g s</text>\n", area.X(s),
                      area.top + area.height + 14.0, s);
    }
    // Dashed lines at the 60 and 30 frames a second budgets, 16.7 and 33.3 ms; with Plot's scale
    // of at least 40 ms both are drawn.
    for (const double limit : {1000.0 / 60.0, 1000.0 / 30.0}) {
        if (limit <= area.maxMilliseconds) {
            svg += Format(
                "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#c33\" "
                "stroke-dasharray=\"6 4\"/>\n",
                area.left, area.Y(limit), area.left + area.width, area.Y(limit));
            svg += Format("<text x=\"%.1f\" y=\"%.1f\" fill=\"#c33\">%.1f ms</text>\n", area.left + area.width + 4.0,
                          area.Y(limit) + 4.0, limit);
        }
    }
    return svg;
}
}  // namespace

void TBenchmarkLog::BeginFrame(double demoSeconds)
{
    // After NextPass frame_ is the largest size_t, so frame_ + 1 wraps to 0 and the first call
    // moves to frame 0. In a later pass the demo time passed in is ignored and the first pass's is
    // kept.
    if (passes_ > 1 && frame_ + 1 < frames_.size()) {
        ++frame_;
        return;
    }
    // The first pass, or a later one that runs past it: a new frame.
    frames_.push_back({demoSeconds, 0.0, false});
    frame_ = frames_.size() - 1;
}

void TBenchmarkLog::AddEntry(size_t entry, double ownMilliseconds)
{
    if (frames_.empty()) {
        return;
    }
    if (entries_.size() <= entry) {
        entries_.resize(entry + 1);
        nextRun_.resize(entry + 1, 0);
    }
    std::vector<TEntryRun>& runs = entries_[entry];
    size_t& next = nextRun_[entry];
    // Runs are sorted by frame and frames arrive in order within a pass, so the cursor only moves
    // forward, past frames this entry ran in before but not this time.
    while (next < runs.size() && runs[next].frame < frame_) {
        ++next;
    }
    // A run already recorded for this frame in an earlier pass keeps the faster time; otherwise a
    // new run is inserted at the cursor, which keeps the runs sorted.
    if (next < runs.size() && runs[next].frame == frame_) {
        runs[next].ownMilliseconds = std::min(runs[next].ownMilliseconds, ownMilliseconds);
    } else {
        runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(next), {frame_, ownMilliseconds});
    }
    ++next;
}

void TBenchmarkLog::EndFrame(double frameMilliseconds)
{
    // frame_ is out of range before the first frame and right after NextPass; EndFrame is ignored
    // then.
    if (frame_ < frames_.size()) {
        TFrame& frame = frames_[frame_];
        // The first timing of a frame is taken as it is, and later passes keep the minimum: 20.1
        // ms in pass one and 18.4 ms in pass two leave 18.4.
        frame.milliseconds = frame.timed ? std::min(frame.milliseconds, frameMilliseconds) : frameMilliseconds;
        frame.timed = true;
    }
}

void TBenchmarkLog::NextPass()
{
    ++passes_;
    // Before the first frame of the pass: BeginFrame moves on to frame 0.
    frame_ = static_cast<size_t>(-1);
    std::fill(nextRun_.begin(), nextRun_.end(), 0);
}

std::string TBenchmarkLog::Report(const std::vector<std::string>& labels) const
{
    std::string report =
        "entry                                     frames  own mean   own p95 frame mean frame p95  (ms)\n";
    for (size_t i = 0; i < labels.size(); ++i) {
        std::vector<double> own;
        std::vector<double> whole;
        if (i < entries_.size()) {
            for (const TEntryRun& run : entries_[i]) {
                own.push_back(run.ownMilliseconds);
                // Each run pairs the entry's own time with the whole frame it ran in, so the frame
                // columns cover only the frames where this entry drew.
                whole.push_back(frames_[run.frame].milliseconds);
            }
        }
        const TStats ownStats = StatsOf(own);
        const TStats wholeStats = StatsOf(whole);
        char line[256];
        std::snprintf(line, sizeof line, "%-40.40s %7zu %9.2f %9.2f %10.2f %9.2f\n", labels[i].c_str(), own.size(),
                      ownStats.mean, ownStats.p95, wholeStats.mean, wholeStats.p95);
        report += line;
    }
    return report + Summary();
}

std::string TBenchmarkLog::WindowReport(double windowSeconds) const
{
    std::string report = "window (s)          frames frame mean frame p95  (ms)\n";
    if (frames_.empty() || !(windowSeconds > 0.0)) {
        return report;
    }
    const double first = frames_.front().demoSeconds;
    const double last = frames_.back().demoSeconds;
    // Frames are in demo-time order, so a window is a run of them.
    const auto statsFrom = [&](double from, double to, size_t& count) {
        std::vector<double> times;
        for (const TFrame& frame : frames_) {
            if (frame.demoSeconds >= from && frame.demoSeconds < to) {
                times.push_back(frame.milliseconds);
            }
        }
        count = times.size();
        return StatsOf(std::move(times));
    };
    char line[256];
    // Listed windows follow on from the first frame's time: frames from 2.5 s to 9 s with 3 s
    // windows give 2.5-5.5, 5.5-8.5 and 8.5-11.5.
    for (double from = first; from <= last; from += windowSeconds) {
        size_t count = 0;
        const TStats stats = statsFrom(from, from + windowSeconds, count);
        std::snprintf(line, sizeof line, "%8.1f-%-8.1f %8zu %10.2f %9.2f\n", from, from + windowSeconds, count,
                      stats.mean, stats.p95);
        report += line;
    }
    TStats worst;
    double worstFrom = -1.0;
    size_t worstCount = 0;
    // Only windows the run covers whole: a last window of a frame or two
    // says nothing. A run shorter than a window has its first one.
    const double lastStart = std::max(std::floor(first), last - windowSeconds);
    for (double from = std::floor(first); from <= lastStart + 1e-9; from += 1.0) {
        size_t count = 0;
        const TStats stats = statsFrom(from, from + windowSeconds, count);
        // Ranked by mean frame time; empty windows never win, and if none has a mean above zero,
        // worstFrom stays -1 and no line is written.
        if (count > 0 && stats.mean > worst.mean) {
            worst = stats;
            worstFrom = from;
            worstCount = count;
        }
    }
    if (worstFrom >= 0.0) {
        std::snprintf(line, sizeof line, "worst window %.0f-%.0f s: %zu frames, mean %.2f ms, p95 %.2f ms\n", worstFrom,
                      worstFrom + windowSeconds, worstCount, worst.mean, worst.p95);
        report += line;
    }
    return report;
}

std::string TBenchmarkLog::Summary() const
{
    std::vector<double> times;
    size_t over60 = 0;
    size_t over30 = 0;
    for (const TFrame& frame : frames_) {
        times.push_back(frame.milliseconds);
        // The comparisons add as 0 or 1: a 20 ms frame counts as over 16.7 ms but not over 33.3
        // ms.
        over60 += frame.milliseconds > 1000.0 / 60.0;
        over30 += frame.milliseconds > 1000.0 / 30.0;
    }
    const TStats stats = StatsOf(times);
    char line[256];
    std::snprintf(line, sizeof line, "all frames %zu, mean %.2f ms, p95 %.2f ms, over 16.7 ms %zu, over 33.3 ms %zu\n",
                  times.size(), stats.mean, stats.p95, over60, over30);
    std::string summary = line;
    if (passes_ > 1) {
        std::snprintf(line, sizeof line, "each time the fastest of %zu passes\n", passes_);
        summary += line;
    }
    if (startUpMilliseconds_ >= 0.0) {
        std::snprintf(line, sizeof line, "start-up %.0f ms (script, files and effects, to the first frame)\n",
                      startUpMilliseconds_);
        summary += line;
    }
    return summary;
}

std::vector<TBenchmarkLog::TBand> TBenchmarkLog::Bands() const
{
    std::vector<TBand> bands;
    for (size_t entry = 0; entry < entries_.size(); ++entry) {
        const std::vector<TEntryRun>& runs = entries_[entry];
        for (size_t k = 0; k < runs.size(); ++k) {
            const double at = frames_[runs[k].frame].demoSeconds;
            // Runs in consecutive frames merge into one band, and a gap of a single frame starts a
            // new one. A band spans the demo times of its first and last frames, so a one-frame
            // band has zero length.
            if (k > 0 && runs[k].frame == runs[k - 1].frame + 1) {
                bands.back().to = at;
            } else {
                bands.push_back({entry, at, at});
            }
        }
    }
    return bands;
}

std::string TBenchmarkLog::Plot(const std::vector<std::string>& labels) const
{
    TPlotArea area;
    if (!frames_.empty()) {
        area.fromSeconds = frames_.front().demoSeconds;
        area.toSeconds = std::max(area.fromSeconds + 1e-3, frames_.back().demoSeconds);
    }
    // The scale is the peak rounded up to a multiple of 10 ms and kept within 40 to 100: a 57 ms
    // peak gives 60, a 12 ms peak gives 40, and a 250 ms peak gives 100.
    double peak = 0.0;
    for (const TFrame& frame : frames_) {
        peak = std::max(peak, frame.milliseconds);
    }
    // Slower frames than 100 ms run off the top: the 60 and 30 a second
    // lines stay readable.
    area.maxMilliseconds = std::clamp(std::ceil(peak / 10.0) * 10.0, 40.0, 100.0);

    // Bands that overlap in time go to separate lanes below the plot.
    std::vector<TBand> bands = Bands();
    std::sort(bands.begin(), bands.end(), [](const TBand& a, const TBand& b) { return a.from < b.from; });
    std::vector<double> laneEnds;
    std::vector<size_t> laneOf;
    for (const TBand& band : bands) {
        size_t lane = 0;
        // A lane is reused only when its last band ends strictly before this band starts. Example:
        // A from 0 to 5 s, B from 3 to 8 s and C from 6 to 9 s put A and C in lane 0 and B in lane
        // 1.
        while (lane < laneEnds.size() && laneEnds[lane] >= band.from) {
            ++lane;
        }
        if (lane == laneEnds.size()) {
            laneEnds.push_back(0.0);
        }
        laneEnds[lane] = band.to;
        laneOf.push_back(lane);
    }
    const double bandsTop = area.top + area.height + BandGap;
    const double totalHeight = bandsTop + LaneHeight * static_cast<double>(laneEnds.size()) + 10.0;

    std::string svg = Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "font-family=\"sans-serif\" font-size=\"11\">\n",
        area.left + area.width + 60.0, totalHeight);
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += Axes(area);
    std::string points;
    for (const TFrame& frame : frames_) {
        points += Format("%.1f,%.1f ", area.X(frame.demoSeconds), area.Y(frame.milliseconds));
    }
    svg += "<polyline fill=\"none\" stroke=\"#246\" stroke-width=\"1\" points=\"" + points + "\"/>\n";
    const char* colours[] = {"#8ab", "#ba8", "#a8b", "#9b9", "#bb8", "#b99"};
    for (size_t k = 0; k < bands.size(); ++k) {
        const TBand& band = bands[k];
        const double x = area.X(band.from);
        // Zero-length bands are widened to 1 unit so they stay visible.
        const double w = std::max(1.0, area.X(band.to) - x);
        const double y = bandsTop + LaneHeight * static_cast<double>(laneOf[k]);
        svg += Format("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" ", x, y, w, LaneHeight - 2.0);
        // Colours repeat every six entry indices, so an entry keeps its colour in every lane.
        svg += std::string("fill=\"") + colours[band.entry % 6] + "\"/>\n";
        const std::string label = band.entry < labels.size() ? labels[band.entry] : std::to_string(band.entry);
        svg += Format("<text x=\"%.1f\" y=\"%.1f\">", x + 2.0, y + LaneHeight - 5.0) + Escaped(label) + "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}
