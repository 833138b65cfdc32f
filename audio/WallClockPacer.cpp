#include "audio/WallClockPacer.h"

namespace {
// A process stopped for longer than this is not caught up with: the pacer
// starts its count again from there.
constexpr double MaxCatchUpSeconds = 0.5;
}  // namespace

TWallClockPacer::TPlan TWallClockPacer::Plan(int frames, double nowSeconds)
{
    if (!started_) {
        started_ = true;
        startSeconds_ = nowSeconds;
        consumedFrames_ = 0;
    }
    const auto due = static_cast<int64_t>((nowSeconds - startSeconds_) * rate_);
    int64_t overdue = due - consumedFrames_;
    if (overdue > static_cast<int64_t>(MaxCatchUpSeconds * rate_)) {
        startSeconds_ = nowSeconds - static_cast<double>(consumedFrames_) / rate_;
        overdue = 0;
    }
    TPlan plan;
    plan.dropFrames = overdue > 0 ? overdue : 0;
    plan.play = overdue > -frames;
    return plan;
}

double TWallClockPacer::NextFrameSeconds() const
{
    return startSeconds_ + static_cast<double>(consumedFrames_) / rate_;
}
