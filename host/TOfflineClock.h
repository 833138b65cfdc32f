#pragma once
// The clock of a capture or a benchmark: frame k shows demo second
// from + speed * k / fps, however long it took to draw, and the spectrum is
// taken at that time from the decoded music. The run ends after --to, the
// demo's own end or the music's, and is refused when it has none or would
// render nothing or absurdly many frames. A benchmark of several passes
// renders the same frames again. Draws the progress bar. Owned by the
// platform host; main thread.
#include "capture/ProgressBar.h"
#include "host/TDemoClock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct TOfflineRange {
    int fps = 30;               // frames per demo second
    std::optional<float> from;  // demo second to start at, in place of STARTTIME
    std::optional<float> to;    // last demo second to render
    int passes = 1;             // passes over the same frames
    std::string caption;        // of the box that refuses the run
};

class TOfflineClock : public TDemoClock {
public:
    explicit TOfflineClock(TOfflineRange range) : range_(std::move(range)) {}

    [[nodiscard]] bool Offline() const override { return true; }
    [[nodiscard]] std::optional<float> From() const override { return range_.from; }
    // Every frame is drawn whole, however large the picture.
    void WindowOpened() override;
    void Start(const TClockStart& start) override;

    float Elapsed() override;
    [[nodiscard]] float FrameDelta() const override { return 1.0f / static_cast<float>(range_.fps); }
    float MusicPosition() override { return static_cast<float>(FrameDemoTime()); }
    void UpdateSpectrum() override;

    void FramePresented() override;
    [[nodiscard]] bool Exhausted() const override;
    bool Rewind() override;
    void Finish() override;

    // Demo seconds of the frame being drawn.
    [[nodiscard]] double FrameDemoTime() const { return DemoTime(frame_); }

private:
    [[nodiscard]] double DemoTime(int64_t frame) const;
    [[nodiscard]] double FirstTime() const { return range_.from ? *range_.from : startTime_; }
    // Demo seconds the run renders up to; refuses a run with no end.
    [[nodiscard]] double End();
    [[nodiscard]] int64_t FrameCount(double start, double end) const;
    [[noreturn]] void Refuse(const std::string& reason) const;

    const TOfflineRange range_;
    TMusicStream music_ = 0;
    float startTime_ = 0.0f;
    float speed_ = 1.0f;
    float expectedEnd_ = -1.0f;
    std::optional<double> stopAfter_;  // the last demo second, when the clock ends the run
    int64_t frame_ = 0;
    int passesRun_ = 1;
    std::unique_ptr<TProgressBar> progress_;
};
