#pragma once
// Keeps a real-time run from drawing faster than it can show: after each
// presented frame it says how long to wait so that frames start no closer
// than one period apart. A frame that comes late starts the count afresh
// instead of being followed by a burst of catch-up frames. Pure logic on
// seconds of a monotonic clock; the caller sleeps. Main thread only.

class TFramePacer {
public:
    explicit TFramePacer(double periodSeconds) : period_(periodSeconds) {}

    // Seconds to wait after a frame presented at nowSeconds.
    [[nodiscard]] double WaitAfter(double nowSeconds);

    [[nodiscard]] double Period() const { return period_; }

private:
    double period_;
    bool started_ = false;
    double next_ = 0.0;  // the earliest start of the next frame
};
