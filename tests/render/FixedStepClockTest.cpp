/*
 * Tests a fixed-step clock. Each Advance takes a time in seconds and returns the inclusive range
 * of step numbers that fell due, and StepsRun flattens those ranges. The cases run at 10 steps a
 * second, with at most 5 steps a frame and 20 in the first frame, and cover catch-up, caps,
 * seeking back, pauses and new bars.
 */
#include "render/TFixedStepClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every step a sequence of frame times runs, in order.
std::vector<int64_t> StepsRun(TFixedStepClock& clock, const std::vector<float>& frameSeconds)
{
    std::vector<int64_t> steps;
    for (const float seconds : frameSeconds) {
        const TFixedStepClock::TDue due = clock.Advance(seconds);
        // An empty range with first above last runs nothing.
        for (int64_t k = due.first; k <= due.last; ++k) {
            steps.push_back(k);
        }
    }
    return steps;
}

struct StepCase {
    const char* name;
    std::vector<float> frameSeconds;
    std::vector<int64_t> steps;
};

class FixedStepClock : public testing::TestWithParam<StepCase> {};

// 10 steps a second, at most 5 a frame and 20 in the first.
TEST_P(FixedStepClock, RunsTheStepsThatFellDue)
{
    TFixedStepClock clock(10.0f, 5, 20);
    EXPECT_EQ(StepsRun(clock, GetParam().frameSeconds), GetParam().steps);
}

// At 2.5 s, steps 1..25 are due and the first-frame cap of 20 keeps the newest, 6..25. In the long
// jump, 0.95 s makes 2..9 due, and the cap of 5 keeps 5..9.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepClock,
    testing::Values(
        StepCase{"FastFramesRunEachStepOnce", {0.05f, 0.1f, 0.15f, 0.2f, 0.25f}, {1, 2}},
        StepCase{"SlowFramesRunSeveral", {0.25f, 0.5f}, {1, 2, 3, 4, 5}},
        StepCase{"FirstFrameCatchesUpFromTheStart", {1.2f}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        StepCase{"FirstFrameCatchesUpTwentyAtMost", {2.5f}, {6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        StepCase{"LongJumpSkipsTheOldestSteps", {0.1f, 0.95f}, {1, 5, 6, 7, 8, 9}},
        StepCase{"SeekBackCountsAgainAFrameAtMost", {0.3f, 1.0f, 0.5f}, {1, 2, 3, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5}},
        StepCase{"PausedTimeRunsNothingMore", {0.2f, 0.2f, 0.2f}, {1, 2}},
        StepCase{"NewBarCountsAgainFromItsStart", {0.3f, 0.1f, 0.2f}, {1, 2, 3, 1, 2}},
        StepCase{"TimeBeforeTheStartRunsNothing", {-1.0f, 0.0f}, {}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(FixedStepClockTimes, StepKFallsAtKOverTheRate)
{
    const TFixedStepClock clock(60.0f, 10, 10);
    // Step 90 at 60 steps a second falls at 90/60 = 1.5 s.
    EXPECT_FLOAT_EQ(clock.SecondsOf(90), 1.5f);
    EXPECT_FLOAT_EQ(clock.StepSeconds(), 1.0f / 60.0f);
}

}  // namespace
