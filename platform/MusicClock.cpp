#include "platform/MusicClock.h"

#include <algorithm>
#include <cmath>

namespace {
// How fast an error against the anchors is worked off. Long enough to hide
// the callback's jitter, short enough that a drifting driver is followed
// within a few frames' worth of milliseconds.
constexpr double EasingSeconds = 0.2;
// An error larger than this is a stall or a gap, not jitter: jump forward.
constexpr double ResyncSeconds = 0.1;
}  // namespace

void TMusicClock::Jump(double frame)
{
    frame_ = frame;
    fresh_ = true;
}

double TMusicClock::Read(const TPlaybackAnchor& anchor, double nowSeconds)
{
    const double rate = anchor.framesPerSecond;
    const double target = std::min(anchor.frame + (nowSeconds - anchor.timeSeconds) * rate,
                                   anchor.limitFrame);
    double next = target;
    if (!fresh_) {
        const double elapsed = std::max(nowSeconds - lastSeconds_, 0.0);
        const double predicted = frame_ + elapsed * rate;
        const double error = target - predicted;
        if (std::abs(error) <= ResyncSeconds * rate) {
            next = predicted + error * std::min(1.0, elapsed / EasingSeconds);
        }
    }
    fresh_ = false;
    lastSeconds_ = nowSeconds;
    // The limit only grows between jumps, so clamping to it keeps the
    // position monotonic as well as within the delivered audio.
    frame_ = std::min(std::max(next, frame_), std::max(anchor.limitFrame, frame_));
    return frame_;
}
