#include "platform/TFramePacer.h"

#include <gtest/gtest.h>

namespace {
constexpr double kPeriod = 1.0 / 60.0;

// Runs frames that take `work` seconds each through the pacer and returns
// the start times of the frames.
std::vector<double> FrameStarts(TFramePacer& pacer, const std::vector<double>& work)
{
    std::vector<double> starts;
    double now = 0.0;
    for (const double w : work) {
        starts.push_back(now);
        now += w;
        now += pacer.WaitAfter(now);
    }
    return starts;
}

TEST(FramePacer, FastFramesAreHeldToTheRate)
{
    TFramePacer pacer(kPeriod);
    const std::vector<double> starts = FrameStarts(pacer, std::vector<double>(10, 0.002));
    // The first frame sets the beat; from then on one period apart.
    for (size_t k = 2; k < starts.size(); ++k) {
        EXPECT_NEAR(starts[k] - starts[k - 1], kPeriod, 1e-9) << "frame " << k;
    }
}

TEST(FramePacer, SlowFramesAreNeverHeld)
{
    TFramePacer pacer(kPeriod);
    double now = 0.0;
    for (int k = 0; k < 5; ++k) {
        now += 0.03;
        EXPECT_EQ(pacer.WaitAfter(now), 0.0);
    }
}

TEST(FramePacer, ALateFrameIsNotFollowedByABurst)
{
    TFramePacer pacer(kPeriod);
    const std::vector<double> starts = FrameStarts(pacer, {0.002, 0.002, 0.1, 0.002, 0.002, 0.002});
    // After the hitch of frame 2 the frames keep one period apart.
    for (size_t k = 4; k < starts.size(); ++k) {
        EXPECT_NEAR(starts[k] - starts[k - 1], kPeriod, 1e-9) << "frame " << k;
    }
}
}  // namespace
