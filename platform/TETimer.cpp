/*
 * Measures seconds from a steady-clock origin fixed at first use, which the constructor forces.
 * The float conversion comes after the subtraction, so readings keep their precision. Elapsed
 * reads the clock twice, so its result and delta come from two separate instants.
 */
#include "platform/TETimer.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;

const Clock::time_point& Origin()
{
    static const Clock::time_point origin = Clock::now();
    return origin;
}
}  // namespace

TETimer::TETimer()
{
    (void)Origin();
    // The clock's tick length in seconds, such as 1e-9 for a nanosecond period.
    secondsPerTick = static_cast<float>(static_cast<double>(Clock::period::num) / Clock::period::den);
}

float TETimer::Now() const
{
    const std::chrono::duration<double> since = Clock::now() - Origin();
    return static_cast<float>(since.count());
}

void TETimer::Start()
{
    startTime = Now();
    lastTime = startTime;
}

float TETimer::Elapsed()
{
    const float result = Now() - startTime;
    const float now = Now();
    delta = now - lastTime;
    lastTime = now;
    return result;
}
