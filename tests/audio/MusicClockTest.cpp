#include "audio/MusicClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr double Rate = 44100.0;
constexpr double BufferFrames = 1024.0;
constexpr double BufferSeconds = BufferFrames / Rate;

// The anchor a callback publishes for a buffer starting at frame, heard from
// seconds on, with the one-buffer allowance past its end.
TPlaybackAnchor Anchor(double frame, double seconds, double rate = Rate)
{
    TPlaybackAnchor anchor;
    anchor.frame = frame;
    anchor.timeSeconds = seconds;
    anchor.framesPerSecond = rate;
    anchor.limitFrame = frame + 2 * BufferFrames * rate / Rate;
    return anchor;
}

// A repeatable jitter of up to +-3 ms for callback k.
double Jitter(int k)
{
    uint32_t x = static_cast<uint32_t>(k) * 2654435761u;
    x ^= x >> 13;
    return (static_cast<double>(x % 6001) - 3000.0) * 1e-6;
}

TEST(MusicClock, FirstReadAfterAJumpFollowsTheAnchor)
{
    TMusicClock clock;
    clock.Jump(88200.0);
    EXPECT_EQ(clock.Frame(), 88200.0);
    EXPECT_NEAR(clock.Read(Anchor(88200.0, 10.0), 10.005), 88200.0 + 0.005 * Rate, 1e-6);
}

TEST(MusicClock, HoldsAtTheJumpWhileTheAnchorIsStillToBeHeard)
{
    TMusicClock clock;
    clock.Jump(1000.0);
    // Output latency: the buffer starting at the jump is heard from 10.02.
    EXPECT_EQ(clock.Read(Anchor(1000.0, 10.02), 10.0), 1000.0);
    EXPECT_EQ(clock.Read(Anchor(1000.0, 10.02), 10.01), 1000.0);
    EXPECT_NEAR(clock.Read(Anchor(1000.0, 10.02), 10.03), 1000.0 + 0.01 * Rate, 1.0);
}

TEST(MusicClock, JitteryCallbacksGiveASmoothMonotonicPosition)
{
    TMusicClock clock;
    clock.Jump(0.0);
    TPlaybackAnchor anchor = Anchor(0.0, 0.0);
    int nextCallback = 1;
    double previous = 0.0;
    // Read every 4 ms for 3 s; callbacks come every buffer, up to 3 ms off.
    for (int i = 1; i <= 750; ++i) {
        const double now = i * 0.004;
        while (nextCallback * BufferSeconds + Jitter(nextCallback) <= now) {
            // The audio itself is consumed at the device's steady pace; only
            // the time stamps of the callbacks wander.
            anchor = Anchor(nextCallback * BufferFrames, nextCallback * BufferSeconds + Jitter(nextCallback));
            ++nextCallback;
        }
        const double position = clock.Read(anchor, now);
        const double step = position - previous;
        ASSERT_GE(step, 0.0) << "read " << i;
        // A clock that moved per buffer would step by 0 or 1024 frames here.
        EXPECT_NEAR(step, 0.004 * Rate, 0.002 * Rate) << "read " << i;
        EXPECT_NEAR(position, now * Rate, 0.004 * Rate) << "read " << i;
        previous = position;
    }
}

TEST(MusicClock, ALateCallbackDoesNotStallIt)
{
    TMusicClock clock;
    clock.Jump(0.0);
    const TPlaybackAnchor anchor = Anchor(0.0, 0.0);
    double previous = clock.Read(anchor, 0.0);
    // The next callback is 10 ms late: the clock runs on through the gap.
    for (double now = 0.002; now < BufferSeconds + 0.010; now += 0.002) {
        const double position = clock.Read(anchor, now);
        EXPECT_NEAR(position - previous, 0.002 * Rate, 1.0) << "at " << now;
        previous = position;
    }
}

TEST(MusicClock, StopsAtTheLimitWhenTheAudioStops)
{
    TMusicClock clock;
    clock.Jump(0.0);
    const TPlaybackAnchor anchor = Anchor(0.0, 0.0);
    for (double now = 0.0; now < 0.2; now += 0.004) {
        EXPECT_LE(clock.Read(anchor, now), anchor.limitFrame);
    }
    EXPECT_EQ(clock.Frame(), anchor.limitFrame);
}

TEST(MusicClock, HoldsAtTheEndOfTheFile)
{
    TMusicClock clock;
    clock.Jump(0.0);
    TPlaybackAnchor last = Anchor(43000.0, 1.0);
    last.limitFrame = 44100.0;
    EXPECT_NEAR(clock.Read(last, 1.01), 43000.0 + 0.01 * Rate, 1e-6);
    EXPECT_EQ(clock.Read(last, 1.2), 44100.0);
    EXPECT_EQ(clock.Read(last, 5.0), 44100.0);
}

TEST(MusicClock, NeverRunsBackwardsBetweenJumps)
{
    TMusicClock clock;
    clock.Jump(0.0);
    const double ahead = clock.Read(Anchor(0.0, 0.0), 0.01);
    // An anchor 5 ms behind what was shown: the clock slows down.
    const double slowed = clock.Read(Anchor(0.0, 0.005), 0.011);
    EXPECT_GT(slowed, ahead);
    EXPECT_LT(slowed, ahead + 0.001 * Rate);
    // One far behind (the output stalled for 100 ms): it waits.
    EXPECT_EQ(clock.Read(Anchor(0.0, 0.1), 0.012), slowed);
    clock.Jump(100.0);
    EXPECT_EQ(clock.Frame(), 100.0);
}

TEST(MusicClock, JumpsForwardOverAGap)
{
    TMusicClock clock;
    clock.Jump(0.0);
    EXPECT_EQ(clock.Read(Anchor(0.0, 0.0), 0.0), 0.0);
    // The anchors say 200 ms more were heard than the clock ran.
    EXPECT_NEAR(clock.Read(Anchor(0.2 * Rate, 0.01), 0.01), 0.2 * Rate, 1e-6);
}

TEST(MusicClock, FollowsTheAnchorsRate)
{
    TMusicClock clock;
    clock.Jump(0.0);
    double position = 0.0;
    for (int k = 0; k < 40; ++k) {
        const TPlaybackAnchor anchor = Anchor(k * BufferFrames / 2, k * BufferSeconds, Rate / 2);
        for (int i = 0; i < 5; ++i) {
            position = clock.Read(anchor, k * BufferSeconds + i * BufferSeconds / 5);
        }
    }
    EXPECT_NEAR(position, 39.8 * BufferFrames / 2, 2.0);
}

}  // namespace
