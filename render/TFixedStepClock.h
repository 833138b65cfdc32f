#pragma once
// Runs a simulation at a fixed number of steps per second on the clock of a
// timeline entry, so that the state shown at a given time is the same at any
// frame rate (a live run at 144 frames a second, a capture at 30): step k
// falls at k / rate seconds after the entry's start, and each frame runs the
// steps that fell due since the previous frame. When the entry restarts or
// its time goes back (a new bar, a seek), counting starts again from the
// entry's start. The first frame catches up from the entry's start, so a run
// begun in the middle of an entry reaches the steps of one that played it
// from the start; later frames run a frame's worth at most (an entry run
// twice a frame by two timeline entries, or a seek, costs no more than that)
// and skip the oldest steps beyond it. Pure arithmetic; no GL.
#include <cstdint>

class TFixedStepClock {
public:
    TFixedStepClock(float stepsPerSecond, int64_t maxStepsPerFrame, int64_t maxStepsFirstFrame);

    // Steps first .. last (inclusive; none when first > last) are due at
    // entrySeconds. Step k belongs to entry time SecondsOf(k).
    struct TDue {
        int64_t first = 1;
        int64_t last = 0;
        bool restarted = false;  // counting began again from the entry's start
    };
    [[nodiscard]] TDue Advance(float entrySeconds);

    // How many steps have fallen due at entrySeconds: the number of the
    // latest.
    [[nodiscard]] int64_t StepsDueAt(float entrySeconds) const;
    [[nodiscard]] float StepSeconds() const { return 1.0f / rate_; }
    [[nodiscard]] float SecondsOf(int64_t step) const;

private:
    float rate_;
    int64_t maxStepsPerFrame_;
    int64_t maxStepsFirstFrame_;
    int64_t done_ = 0;
    float lastSeconds_ = 0.0f;
    bool started_ = false;
};
