#include "render/TFixedStepClock.h"

#include <algorithm>
#include <cmath>

TFixedStepClock::TFixedStepClock(float stepsPerSecond, int64_t maxStepsPerFrame, int64_t maxStepsFirstFrame)
    : rate_(stepsPerSecond), maxStepsPerFrame_(maxStepsPerFrame), maxStepsFirstFrame_(maxStepsFirstFrame)
{
}

TFixedStepClock::TDue TFixedStepClock::Advance(float entrySeconds)
{
    const int64_t limit = started_ ? maxStepsPerFrame_ : maxStepsFirstFrame_;
    const bool restarted = !started_ || entrySeconds < lastSeconds_;
    if (restarted) {
        done_ = 0;
    }
    started_ = true;
    lastSeconds_ = entrySeconds;
    const int64_t due = StepsDueAt(entrySeconds);
    TDue steps{std::max(done_, due - limit) + 1, due, restarted};
    done_ = std::max(done_, due);
    return steps;
}

int64_t TFixedStepClock::StepsDueAt(float entrySeconds) const
{
    // A thousandth of a step of slack: a frame time meant to fall on a step
    // (frame k of a capture at a rate that divides the step rate) comes a
    // rounding error short of it, and the step would slip to the next frame.
    // Times that are not numbers or lie before the start have no steps due.
    const double scaled = static_cast<double>(entrySeconds) * static_cast<double>(rate_) + 1e-3;
    return scaled >= 1.0 ? static_cast<int64_t>(std::min(std::floor(scaled), 9.0e15)) : 0;
}

float TFixedStepClock::SecondsOf(int64_t step) const
{
    return static_cast<float>(static_cast<double>(step) / static_cast<double>(rate_));
}
