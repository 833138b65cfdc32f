#include "audio/MusicClock.h"

#include <algorithm>
#include <cmath>

namespace {
// How fast an error against the anchors is worked off. Long enough to hide
// the callback's jitter, short enough that a drifting driver is followed
// within a few frames' worth of milliseconds.
constexpr double EasingSeconds = 0.2;
// A larger error is no jitter but a gap (the clock jumps forward to the
// anchors) or output latency after a jump (it waits for them).
constexpr double EasingWindowSeconds = 0.05;
}  // namespace

void TMusicClock::Jump(double frame)
{
    frame_ = frame;
    fresh_ = true;
}

double TMusicClock::Read(const TPlaybackAnchor& anchor, double nowSeconds)
{
    const double rate = anchor.framesPerSecond;
    const double target = std::min(anchor.frame + (nowSeconds - anchor.timeSeconds) * rate, anchor.limitFrame);
    double next = target;
    if (fresh_) {
        // Until the anchors reach the frame jumped to, hold it.
        fresh_ = target < frame_;
    } else {
        const double elapsed = std::max(nowSeconds - lastSeconds_, 0.0);
        const double predicted = std::min(frame_ + elapsed * rate, anchor.limitFrame);
        const double error = target - predicted;
        if (error < -EasingWindowSeconds * rate) {
            next = frame_;
        } else if (error <= EasingWindowSeconds * rate) {
            next = predicted + error * std::min(1.0, elapsed / EasingSeconds);
        }
    }
    lastSeconds_ = nowSeconds;
    // The limit only grows between jumps, so clamping to it keeps the
    // position monotonic as well as within the delivered audio.
    frame_ = std::min(std::max(next, frame_), std::max(anchor.limitFrame, frame_));
    return frame_;
}
