/*
 * Tests TOfflineClock, which gives each presented frame a fixed step of 1/fps seconds of elapsed
 * time, scaled by the demo's speed. Time runs from the start time or from --from, and the clock
 * runs out after the frame at --to; passes rewind to the same frames. The call order is: construct
 * with a TOfflineRange, Start with a TClockStart, call FramePresented once per frame until
 * Exhausted, and Rewind between passes. Start refuses a range it cannot render with one box under
 * the range's caption and an EDemoAbort. TRealTimeClock is checked only for its rewind rule.
 */
#include "host/TOfflineClock.h"
#include "host/TRealTimeClock.h"

#include "core/Errors.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
TOfflineRange Range(int fps, std::optional<float> from, std::optional<float> to, int passes = 1)
{
    return TOfflineRange{fps, from, to, passes, "Capture"};
}

TClockStart StartAt(float startTime, float speed, float expectedEnd = -1.0f)
{
    return TClockStart{0, false, startTime, speed, expectedEnd};
}

// Frames presented until the clock has none left (at most limit).
int FramesUntilExhausted(TOfflineClock& clock, int limit = 1000)
{
    int frames = 0;
    // limit stops a clock that never runs out; reaching it is itself a result.
    while (!clock.Exhausted() && frames < limit) {
        clock.FramePresented();
        ++frames;
    }
    return frames;
}

struct TimeCase {
    const char* name;
    int fps;
    std::optional<float> from;
    float startTime;
    float speed;
    int frame;
    double demoTime;  // of that frame
};

void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << c.name;
}

class OfflineClockTime : public testing::TestWithParam<TimeCase> {};

TEST_P(OfflineClockTime, FrameShowsItsFixedStep)
{
    const TimeCase& c = GetParam();
    TOfflineClock clock(Range(c.fps, c.from, 100.0f));
    clock.Start(StartAt(c.startTime, c.speed));
    for (int i = 0; i < c.frame; ++i) {
        clock.FramePresented();
    }
    EXPECT_DOUBLE_EQ(clock.FrameDemoTime(), c.demoTime);
    EXPECT_FLOAT_EQ(clock.MusicPosition(), static_cast<float>(c.demoTime));
    // The demo turns Elapsed into its time with the script's start and speed.
    EXPECT_NEAR(clock.Elapsed() * c.speed + c.startTime, c.demoTime, 1e-5);
    // The frame delta is 1/fps of elapsed time, not scaled by the speed.
    EXPECT_FLOAT_EQ(clock.FrameDelta(), 1.0f / static_cast<float>(c.fps));
}

// Worked: 10 frames at 5 fps are 2.0 s. From 7.5, plus 5 frames of 0.1, gives 8.0, and the start
// time 2.0 goes unused. 1.0 + 5 x 0.1 x speed 2 = 2.0. 3.0 + 8 x 0.25 x 0.5 = 4.0.
INSTANTIATE_TEST_SUITE_P(Steps, OfflineClockTime,
                         testing::Values(TimeCase{"FirstFrameAtTheStartTime", 30, std::nullopt, 2.0f, 1.0f, 0, 2.0},
                                         TimeCase{"TenthFrameAtFive", 5, std::nullopt, 0.0f, 1.0f, 10, 2.0},
                                         TimeCase{"FromReplacesTheStartTime", 10, 7.5f, 2.0f, 1.0f, 5, 8.0},
                                         TimeCase{"SpeedScalesTheStep", 10, std::nullopt, 1.0f, 2.0f, 5, 2.0},
                                         TimeCase{"FromAtHalfSpeed", 4, 3.0f, 1.0f, 0.5f, 8, 4.0}),
                         [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

struct EndCase {
    const char* name;
    int fps;
    std::optional<float> to;
    float speed;
    int frames;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class OfflineClockEnd : public testing::TestWithParam<EndCase> {};

TEST_P(OfflineClockEnd, RendersUpToTheLastSecondIncluded)
{
    const EndCase& c = GetParam();
    TOfflineClock clock(Range(c.fps, std::nullopt, c.to));
    clock.Start(StartAt(0.0f, c.speed));
    EXPECT_EQ(FramesUntilExhausted(clock), c.frames);
}

// The last second is included: 5 fps to 2.0 renders 0, 0.2, ..., 2.0, which is 11 frames. At
// double speed each frame advances 0.4, giving 6. An end of 0 still renders the frame at 0.
INSTANTIATE_TEST_SUITE_P(Ends, OfflineClockEnd,
                         testing::Values(EndCase{"TwoSecondsAtFive", 5, 2.0f, 1.0f, 11},
                                         EndCase{"TwoSecondsAtDoubleSpeed", 5, 2.0f, 2.0f, 6},
                                         EndCase{"ZeroSecondsIsOneFrame", 30, 0.0f, 1.0f, 1}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(OfflineClock, DemoThatEndsItselfIsNotCutShort)
{
    // With an end of its own and no --to, the demo stops the run.
    TOfflineClock clock(Range(5, std::nullopt, std::nullopt));
    clock.Start(StartAt(0.0f, 1.0f, 2.0f));
    // Hitting the limit of 50 shows that the clock itself never ran out.
    EXPECT_EQ(FramesUntilExhausted(clock, 50), 50);
}

TEST(OfflineClock, PassesRenderTheSameFramesAgain)
{
    // From 1.0 to 2.0 at 5 fps is 6 frames a pass. Rewind restarts at 1.0 and returns false after
    // the third pass.
    TOfflineClock clock(Range(5, 1.0f, 2.0f, 3));
    clock.Start(StartAt(0.0f, 1.0f));
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_DOUBLE_EQ(clock.FrameDemoTime(), 1.0) << "pass " << pass;
        EXPECT_EQ(FramesUntilExhausted(clock), 6) << "pass " << pass;
        EXPECT_EQ(clock.Rewind(), pass < 3) << "pass " << pass;
    }
}

struct RefusalCase {
    const char* name;
    std::optional<float> from;
    std::optional<float> to;
    float speed;
    const char* says;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class OfflineClockRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(OfflineClockRefusal, EndsTheRunWithABoxSayingWhy)
{
    const RefusalCase& c = GetParam();
    TMessageCapture boxes;
    TOfflineClock clock(TOfflineRange{30, c.from, c.to, 1, "Benchmark"});
    // Start throws after showing its box, before any frame.
    EXPECT_THROW(clock.Start(StartAt(0.0f, c.speed)), EDemoAbort);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].caption, "Benchmark");
    EXPECT_NE(boxes.messages[0].text.find(c.says), std::string::npos) << boxes.messages[0].text;
}

// The cases are: neither --to nor a demo end; --to before --from; a speed of 0 that never reaches
// the end; and 1e9 seconds at 30 fps, which is 3e10 frames.
INSTANTIATE_TEST_SUITE_P(Refusals, OfflineClockRefusal,
                         testing::Values(RefusalCase{"NoEndAtAll", std::nullopt, std::nullopt, 1.0f,
                                                     "The demo has no end"},
                                         RefusalCase{"EndBeforeStart", 5.0f, 2.0f, 1.0f, "Nothing to render"},
                                         RefusalCase{"StandingStill", std::nullopt, 2.0f, 0.0f, "Nothing to render"},
                                         RefusalCase{"AbsurdlyManyFrames", 0.0f, 1.0e9f, 1.0f, "more than"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Rewind starts a real-time run again only when the clock is built with looping on; the clock also
// reports that it is not offline.
TEST(RealTimeClock, StartsAgainOnlyWhenLooping)
{
    TRealTimeClock once(false);
    TRealTimeClock looping(true);
    once.Start(StartAt(0.0f, 1.0f));
    looping.Start(StartAt(0.0f, 1.0f));
    EXPECT_FALSE(once.Rewind());
    EXPECT_TRUE(looping.Rewind());
    EXPECT_FALSE(once.Offline());
}
}  // namespace
