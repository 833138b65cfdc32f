#pragma once
// What a benchmark run measured: for every frame its demo time and length,
// and for every timeline entry that ran in it the entry's own drawing time.
// A run of several passes over the same frames keeps, for each frame and
// entry, the fastest pass: what the machine does when nothing else takes it
// away. Turns them into the per-entry table and into an SVG plot of frame
// time over demo time with the entries as labelled bands. No GL; the host
// feeds it. Owned by the host for the run; main thread only.
#include <cstddef>
#include <string>
#include <vector>

class TBenchmarkLog {
public:
    void BeginFrame(double demoSeconds);
    // The entry with this index in the script took ownMilliseconds to draw.
    void AddEntry(size_t entry, double ownMilliseconds);
    // The whole frame, clear to present, took frameMilliseconds.
    void EndFrame(double frameMilliseconds);
    // The frames that follow are those of the first pass again, in the same
    // order, with the same entries: each keeps the fastest of its times.
    void NextPass();
    // From the host's start to the first frame: reading the script, loading
    // every file, making the effects.
    void SetStartUp(double milliseconds) { startUpMilliseconds_ = milliseconds; }

    // One line per label: frames run, mean and 95th percentile of the entry's
    // own time, and of the whole frames it ran in; then a line for the run
    // and one for the start-up, when set.
    [[nodiscard]] std::string Report(const std::vector<std::string>& labels) const;
    // The whole frames of every span of windowSeconds of demo time, from the
    // first frame on, one line each (mean and 95th percentile), then the
    // worst such span starting on any whole second that
    // the run covers whole: where speed work starts.
    [[nodiscard]] std::string WindowReport(double windowSeconds) const;
    // A standalone SVG picture of the run.
    [[nodiscard]] std::string Plot(const std::vector<std::string>& labels) const;

private:
    struct TFrame {
        double demoSeconds = 0.0;
        double milliseconds = 0.0;
        bool timed = false;
    };
    struct TEntryRun {
        size_t frame = 0;
        double ownMilliseconds = 0.0;
    };
    // Demo-time spans in which an entry ran in consecutive frames.
    struct TBand {
        size_t entry = 0;
        double from = 0.0;
        double to = 0.0;
    };

    [[nodiscard]] std::vector<TBand> Bands() const;
    // The closing line: every frame, and how many missed 60 and 30 a second.
    [[nodiscard]] std::string Summary() const;

    std::vector<TFrame> frames_;
    std::vector<std::vector<TEntryRun>> entries_;
    double startUpMilliseconds_ = -1.0;
    size_t passes_ = 1;
    size_t frame_ = 0;             // the frame being measured
    std::vector<size_t> nextRun_;  // per entry, in a later pass: its next run
};
