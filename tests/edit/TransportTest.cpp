/*
 * Checks TTransport, the editor's playback clock, and the mapping from key presses to its
 * commands. Most tests build a transport through At, which sets a 120 bpm grid and a range from 1
 * to 100 seconds, then seeks. Commands go through Apply, which returns true for the seeks and
 * false for TogglePause. MoveTo advances the time as playback would and reports Moved, Wrapped or
 * Ended. The static PlayedTo is tested on its own, without a transport.
 */
#include "edit/TTransport.h"
#include "edit/TransportKeys.h"

#include <gtest/gtest.h>

namespace {
using C = TTransportCommand;

// 120 bpm: a row is 0.125 s, a beat 0.5 s, a bar 2 s, a pattern 8 s.
TTransport At(double seconds)
{
    TTransport transport;
    transport.SetGrid(120.0f);
    // Home goes to the start, 1.0, and forward motion stops at the end, 100.0. A back jump still
    // clamps at 0, not at the start.
    transport.SetRange(1.0, 100.0);
    transport.SeekTo(seconds);
    return transport;
}

struct SeekCase {
    const char* name;
    double from;
    TTransportCommand command;
    double to;
};

void PrintTo(const SeekCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransportSeek : public testing::TestWithParam<SeekCase> {};

TEST_P(TransportSeek, LandsOnTheGridLine)
{
    const SeekCase& c = GetParam();
    TTransport transport = At(c.from);
    EXPECT_TRUE(transport.Apply(c.command));
    EXPECT_DOUBLE_EQ(transport.Time(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Steps, TransportSeek,
                         testing::Values(SeekCase{"BeatForwardFromBetweenBeats", 10.3, C::BeatForward, 10.5},
                                         SeekCase{"BeatForwardFromABeat", 10.5, C::BeatForward, 11.0},
                                         SeekCase{"BeatBackFromBetweenBeats", 10.3, C::BeatBack, 10.0},
                                         SeekCase{"BeatBackFromABeat", 10.0, C::BeatBack, 9.5},
                                         SeekCase{"BarForward", 10.3, C::BarForward, 12.0},
                                         SeekCase{"BarBack", 10.0, C::BarBack, 8.0},
                                         SeekCase{"PatternForward", 10.3, C::PatternForward, 16.0},
                                         SeekCase{"PatternBack", 16.0, C::PatternBack, 8.0},
                                         SeekCase{"TenSecondsForward", 10.3, C::JumpForward, 20.3},
                                         SeekCase{"TenSecondsBackStopsAtZero", 3.0, C::JumpBack, 0.0},
                                         SeekCase{"ForwardStopsAtTheEnd", 95.0, C::JumpForward, 100.0},
                                         SeekCase{"HomeIsTheStartTime", 42.0, C::Home, 1.0}),
                         [](const testing::TestParamInfo<SeekCase>& info) { return info.param.name; });

TEST(Transport, GridSeeksLandOnTheRowTheDemotrackComputes)
{
    // An awkward tempo: the time of a row, in single precision, can fall
    // just before the row by the demotrack's own arithmetic.
    TTransport transport;
    transport.SetGrid(137.0f);
    // The end is below the start here, and the test expects all 200 beat steps to go unclamped.
    // Each step must land where RowAt gives four rows per beat: rows 4, 8, 12 and so on.
    transport.SetRange(0.0, -1.0);
    for (int beat = 1; beat <= 200; ++beat) {
        transport.Apply(C::BeatForward);
        ASSERT_EQ(transport.RowAt(transport.Time()), beat * 4) << "beat " << beat;
    }
}

TEST(Transport, SpaceTogglesPauseWithoutMovingTheTime)
{
    TTransport transport = At(5.0);
    EXPECT_FALSE(transport.Apply(C::TogglePause));
    EXPECT_TRUE(transport.Paused());
    EXPECT_EQ(transport.Time(), 5.0);
    transport.Apply(C::TogglePause);
    EXPECT_FALSE(transport.Paused());
}

TEST(Transport, SpeedStepsFromAQuarterToDouble)
{
    TTransport transport;
    EXPECT_EQ(transport.Speed(), 1.0);
    // Speed moves in quarters: 1.0 goes to 1.25 here and to 0.75 in the status test. The extra
    // presses show that the 2.0 and 0.25 caps hold.
    transport.Apply(C::Faster);
    EXPECT_EQ(transport.Speed(), 1.25);
    for (int i = 0; i < 10; ++i) {
        transport.Apply(C::Faster);
    }
    EXPECT_EQ(transport.Speed(), 2.0);
    for (int i = 0; i < 20; ++i) {
        transport.Apply(C::Slower);
    }
    EXPECT_EQ(transport.Speed(), 0.25);
}

TEST(Transport, LoopWrapsAtItsEndAndOnlyThere)
{
    TTransport transport = At(4.0);
    transport.Apply(C::LoopStartHere);
    transport.SeekTo(6.0);
    transport.Apply(C::LoopEndHere);
    ASSERT_TRUE(transport.Looping());
    transport.SeekTo(5.0);
    // With the loop from 4 to 6, a move short of 6 is Moved. A move past 6 is Wrapped and puts the
    // time exactly on the loop start; the overshoot is dropped.
    EXPECT_EQ(transport.MoveTo(5.9), TTransportMove::Moved);
    EXPECT_EQ(transport.MoveTo(6.02), TTransportMove::Wrapped);
    EXPECT_EQ(transport.Time(), 4.0);
    // Sought past the loop: it plays on there, and comes back only through
    // the loop's end.
    transport.SeekTo(30.0);
    EXPECT_EQ(transport.MoveTo(30.1), TTransportMove::Moved);
    transport.Apply(C::LoopClear);
    EXPECT_FALSE(transport.Looping());
}

TEST(Transport, LoopEndBeforeItsStartMakesTheLoopBetweenThem)
{
    TTransport transport = At(10.0);
    transport.Apply(C::LoopStartHere);
    transport.SeekTo(7.0);
    // The end was set before the start, so the two are swapped and the loop runs from 7 to 10.
    transport.Apply(C::LoopEndHere);
    EXPECT_EQ(transport.LoopStart(), 7.0);
    EXPECT_EQ(transport.LoopEnd(), 10.0);
}

TEST(Transport, ReachingTheEndPausesThere)
{
    TTransport transport = At(99.0);
    // A move past the end clamps the time to 100, reports Ended and pauses.
    EXPECT_EQ(transport.MoveTo(100.5), TTransportMove::Ended);
    EXPECT_TRUE(transport.Paused());
    EXPECT_EQ(transport.Time(), 100.0);
}

struct PlayCase {
    const char* name;
    double seconds;
    double musicPosition;
    double musicLength;
    double expected;
};

void PrintTo(const PlayCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransportPlay : public testing::TestWithParam<PlayCase> {};

// A quarter of a real second at double speed: half a demo second.
TEST_P(TransportPlay, FollowsTheMusicThenRunsOnOverSilence)
{
    const PlayCase& c = GetParam();
    EXPECT_DOUBLE_EQ(TTransport::PlayedTo(c.seconds, 0.25, 2.0, c.musicPosition, c.musicLength), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Clock, TransportPlay,
                         testing::Values(PlayCase{"MusicPlaying", 3.0, 3.4, 16.0, 3.4},
                                         PlayCase{"MusicAtItsEnd", 16.0, 16.0, 16.0, 16.5},
                                         PlayCase{"PastTheMusic", 17.0, 16.0, 16.0, 17.5},
                                         PlayCase{"NoMusic", 3.0, 0.0, 0.0, 3.5}),
                         [](const testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

TEST(Transport, StatusLineShowsTimePositionSpeedLoopAndPause)
{
    TTransport transport = At(10.5);  // row 84: pattern 1, row 20, bar 5
    transport.Apply(C::LoopStartHere);
    transport.SeekTo(12.0);
    transport.Apply(C::LoopEndHere);
    transport.Apply(C::Slower);
    transport.Apply(C::TogglePause);
    // At 12.0 s the row is 96, which is pattern 1, row 96 − 64 = 32, and bar 96 / 16 = 6. One
    // Slower step from 1.0 shows as 75%, and the loop from 10.5 to 12.0 prints with two decimals.
    EXPECT_EQ(transport.StatusText(), "12.00 s  1:32  bar 6  75%  loop 10.50-12.00  paused");
}

struct KeyCase {
    const char* name;
    TKeyPress press;
    TTransportCommand command;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransportKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TransportKeys, MapToTheirCommand)
{
    // This is asserted first, so the dereference below never runs on an empty optional.
    const std::optional<TTransportCommand> command = TransportCommandFor(GetParam().press);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(*command, GetParam().command);
}

// Shift turns Right's beat step into a bar step, while Up and Down step whole patterns.
INSTANTIATE_TEST_SUITE_P(Keys, TransportKeys,
                         testing::Values(KeyCase{"Space", {0x39, ' ', false, false}, C::TogglePause},
                                         KeyCase{"Left", {0xCB, 0, false, false}, C::BeatBack},
                                         KeyCase{"ShiftRight", {0xCD, 0, true, false}, C::BarForward},
                                         KeyCase{"Up", {0xC8, 0, false, false}, C::PatternBack},
                                         KeyCase{"Down", {0xD0, 0, false, false}, C::PatternForward},
                                         KeyCase{"PageDown", {0xD1, 0, false, false}, C::JumpForward},
                                         KeyCase{"Home", {0xC7, 0, false, false}, C::Home},
                                         KeyCase{"LeftBracket", {0x1A, '[', false, false}, C::LoopStartHere},
                                         KeyCase{"BackslashByCharacter", {0x56, '\\', false, false}, C::LoopClear},
                                         KeyCase{"Minus", {0x0C, '-', false, false}, C::Slower},
                                         KeyCase{"Equals", {0x0D, '=', false, false}, C::Faster}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
