/*
 * Tests a clock built from a music length and a speed. Reads return the music position until it
 * reaches the length; from then on the reading grows by the wall-clock seconds since that moment
 * times the speed. Reset lets the position lead again, and with a zero length Ended stays false.
 */
#include "audio/MusicEndClock.h"

#include <gtest/gtest.h>

namespace {
TEST(MusicEndClock, FollowsTheMusicUntilItsEndThenRunsOnAtTheSpeed)
{
    TMusicEndClock clock(8.0f, 2.0f);
    EXPECT_FLOAT_EQ(clock.Read(7.5f, 100.0), 7.5f);
    EXPECT_FALSE(clock.Ended());
    EXPECT_FLOAT_EQ(clock.Read(8.0f, 101.0), 8.0f);
    EXPECT_TRUE(clock.Ended());
    // The position stands at the end; the clock does not.
    EXPECT_FLOAT_EQ(clock.Read(8.0f, 101.5), 9.0f);
    // 8 + (104 − 101) × 2 = 14.
    EXPECT_FLOAT_EQ(clock.Read(8.0f, 104.0), 14.0f);
}

TEST(MusicEndClock, StartsAgainAfterAJumpBack)
{
    TMusicEndClock clock(8.0f, 1.0f);
    (void)clock.Read(8.0f, 10.0);
    EXPECT_FLOAT_EQ(clock.Read(8.0f, 12.0), 10.0f);
    clock.Reset();
    EXPECT_FLOAT_EQ(clock.Read(0.5f, 13.0), 0.5f);
    EXPECT_FLOAT_EQ(clock.Read(8.0f, 20.0), 8.0f);
}

TEST(MusicEndClock, WithoutMusicThePositionIsPassedThrough)
{
    TMusicEndClock clock(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(clock.Read(0.0f, 50.0), 0.0f);
    EXPECT_FALSE(clock.Ended());
}
}  // namespace
