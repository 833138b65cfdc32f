#include "audio/WallClockPacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Rate = 44100;
constexpr int Buffer = 1024;

// One callback as the audio output would run it; returns the plan.
TWallClockPacer::TPlan Callback(TWallClockPacer& pacer, double now)
{
    const TWallClockPacer::TPlan plan = pacer.Plan(Buffer, now);
    if (plan.play) {
        pacer.Consume(plan.dropFrames + Buffer);
    }
    return plan;
}

TEST(WallClockPacer, FirstCallbackPlaysNow)
{
    TWallClockPacer pacer(Rate);
    const TWallClockPacer::TPlan plan = pacer.Plan(Buffer, 5.0);
    EXPECT_EQ(plan.dropFrames, 0);
    EXPECT_TRUE(plan.play);
    EXPECT_EQ(pacer.NextFrameSeconds(), 5.0);
}

TEST(WallClockPacer, LateCallbackDropsWhatFellDue)
{
    TWallClockPacer pacer(Rate);
    Callback(pacer, 0.0);
    // 10 ms after the first buffer ran out.
    const double now = static_cast<double>(Buffer) / Rate + 0.010;
    const TWallClockPacer::TPlan plan = pacer.Plan(Buffer, now);
    EXPECT_TRUE(plan.play);
    EXPECT_EQ(plan.dropFrames, static_cast<int64_t>(now * Rate) - Buffer);
    pacer.Consume(plan.dropFrames);
    EXPECT_NEAR(pacer.NextFrameSeconds(), now, 1.0 / Rate);
}

TEST(WallClockPacer, CallbackAWholeBufferEarlyPlaysSilence)
{
    TWallClockPacer pacer(Rate);
    Callback(pacer, 0.0);
    Callback(pacer, 0.001);  // queued: the output holds two buffers now
    EXPECT_FALSE(pacer.Plan(Buffer, 0.002).play);
    EXPECT_TRUE(pacer.Plan(Buffer, 0.002 + static_cast<double>(Buffer) / Rate).play);
}

TEST(WallClockPacer, LongStopIsNotCaughtUp)
{
    TWallClockPacer pacer(Rate);
    Callback(pacer, 0.0);
    const TWallClockPacer::TPlan plan = pacer.Plan(Buffer, 3.0);
    EXPECT_EQ(plan.dropFrames, 0);
    EXPECT_TRUE(plan.play);
    EXPECT_NEAR(pacer.NextFrameSeconds(), 3.0, 1e-9);
}

TEST(WallClockPacer, DummyDriversPaceStaysOnTheWallClock)
{
    // As measured: 23.14 ms between callbacks against a 23.22 ms buffer,
    // with one in eight 11 ms late.
    TWallClockPacer pacer(Rate);
    double now = 0.0;
    for (int k = 0; k < 430; ++k) {  // ten seconds
        Callback(pacer, now);
        // The frames handed out so far run from the start to one buffer
        // past now at most, and never fall behind now.
        EXPECT_GE(pacer.NextFrameSeconds(), now) << "callback " << k;
        EXPECT_LE(pacer.NextFrameSeconds(), now + 2.0 * Buffer / Rate) << "callback " << k;
        now += k % 8 == 7 ? 0.0343 : 0.02314;
    }
}

}  // namespace
