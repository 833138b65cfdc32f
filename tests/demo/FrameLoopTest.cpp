#include "demo/SharedValues.h"
#include "demo/TSDemo.h"
#include "demo/TSyncTrack.h"
#include "support/Demotracks.h"
#include "support/FakeHost.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
struct FrameLoop : testing::Test {
    TFakeHost host;
    TSDemo demo{host};
    TMessageCapture boxes;
    TTempDir dir;

    // bpm 120: a row lasts 0.125 s.
    void Start(const std::string& body, const std::vector<TDemotrackEvent>& events = {}, int rows = 256)
    {
        const std::string demotrack = dir.Write("frameloop.trk", DemotrackBytes(8, rows, events));
        demo.ExecuteScriptText("INIT\nTRACKER " + demotrack + "\nBPM 120\n" + body);
        demo.FinishStartUp();
    }
    void FrameAtRow(int row, float offset = 0.0f)
    {
        host.elapsed = static_cast<float>(row) * 0.125f + offset;
        demo.Frame();
    }
    TRecordingEffect& Effect(size_t n) { return static_cast<TRecordingEffect&>(*demo.Effects[n]); }
};

TEST_F(FrameLoop, EntryRunsForItsRowsWithBarTimeFromItsStart)
{
    Start("LOAD template 0\nBAR b\nMOUNT 0 1\nLENGTH 0 1\nEFFECT 0\n");
    FrameAtRow(15);
    EXPECT_TRUE(Effect(0).rendered.empty());
    FrameAtRow(16);
    FrameAtRow(31, 0.1f);
    FrameAtRow(32);
    ASSERT_EQ(Effect(0).barTimes.size(), 2u);
    EXPECT_FLOAT_EQ(Effect(0).barTimes[0], 0.0f);
    EXPECT_FLOAT_EQ(Effect(0).barTimes[1], 15 * 0.125f + 0.1f);
}

TEST_F(FrameLoop, TwoRisingEdgesGiveTwoTriggers)
{
    Start("LOAD template 0\nBAR b\nLENGTH 1\nEFFECT 0\n", {{2, 1, 5}, {2, 2, 5}, {2, 4, 7}});
    for (int row = 0; row <= 5; ++row) {
        FrameAtRow(row);
        FrameAtRow(row, 0.06f);
    }
    EXPECT_EQ(Effect(0).triggersTaken[2], 2);
    EXPECT_EQ(Effect(0).triggersTaken[1], 0);
}

// The edges so far come from the demotrack, not from the frames shown: a
// run that starts late, or skips the rows of an edge, sees every one.
TEST_F(FrameLoop, EdgesSoFarAreReadFromTheDemotrack)
{
    Start("LOAD template 0\nBAR b\nMOUNT 0 1\nLENGTH 1\nEFFECT 0\n", {{2, 16, 5}, {2, 18, 5}, {2, 19, 5}, {2, 22, 7}});
    FrameAtRow(16);
    EXPECT_EQ(Effect(0).Triggers[2].edges, 1);  // the entry's first row
    EXPECT_FLOAT_EQ(Effect(0).Triggers[2].lastEdgeSeconds, 0.0f);
    FrameAtRow(25);
    EXPECT_EQ(Effect(0).Triggers[2].edges, 3);
    EXPECT_FLOAT_EQ(Effect(0).Triggers[2].lastEdgeSeconds, 6 * 0.125f);
    EXPECT_EQ(Effect(0).Triggers[1].edges, 0);
    for (int row = 26; row <= 30; ++row) {  // carried on frame by frame
        FrameAtRow(row);
    }
    EXPECT_EQ(Effect(0).Triggers[2].edges, 3);
    FrameAtRow(17);  // back in time: counted again
    EXPECT_EQ(Effect(0).Triggers[2].edges, 1);
    // The demotrack changed under the running entry (the editor): counted again.
    demo.Tracker->LoadDemotrackBytes(DemotrackBytes(8, 256, {{2, 16, 5}, {2, 20, 5}, {2, 24, 5}}), "edited");
    FrameAtRow(25);
    EXPECT_EQ(Effect(0).Triggers[2].edges, 3);
    EXPECT_FLOAT_EQ(Effect(0).Triggers[2].lastEdgeSeconds, 8 * 0.125f);
}

// Rows 0-32 (a), 16-48 (b), 40-104 (c) of effect 0; another effect between.
TEST_F(FrameLoop, SecondsShownBeforeSumEarlierEntriesOfTheEffect)
{
    Start(
        "LOAD template 0\nLOAD template 1\n"
        "BAR a\nMOUNT 0\nLENGTH 0 2\nEFFECT 0\n"
        "BAR other\nMOUNT 0\nLENGTH 1\nEFFECT 1\n"
        "BAR b\nMOUNT 0 1\nLENGTH 0 2\nEFFECT 0\n"
        "BAR c\nMOUNT 0 2 2\nLENGTH 1\nEFFECT 0\n");
    FrameAtRow(1);
    EXPECT_FLOAT_EQ(Effect(0).SecondsShownBefore, 0.0f);
    FrameAtRow(20);  // b, drawn after a: a up to b's start
    EXPECT_FLOAT_EQ(Effect(0).SecondsShownBefore, 16 * 0.125f);
    FrameAtRow(50);  // c: all of a, b up to c's start
    EXPECT_FLOAT_EQ(Effect(0).SecondsShownBefore, (32 + 24) * 0.125f);
}

TEST_F(FrameLoop, InputsAreEnvelopesOfTheBoundTrack)
{
    Start("LOAD template 0\nBAR b\nLENGTH 1\nEFFECT 0\nINPUT 4 3 9 500 0\n", {{3, 8, 9}});
    FrameAtRow(8, 0.25f);
    ASSERT_EQ(Effect(0).rendered.size(), 1u);
    EXPECT_FLOAT_EQ(Effect(0).rendered[0][4], 0.5f);
    EXPECT_FLOAT_EQ(Effect(0).rendered[0][0], 0.0f);
    // The held value is the peak of the entry so far, at the event itself,
    // though no frame fell on it.
    EXPECT_FLOAT_EQ(Effect(0).Inputs[4], 1.0f);
}

TEST_F(FrameLoop, EntriesDrawInScriptOrder)
{
    Start("LOAD template 0\nLOAD template 1\nBAR b\nLENGTH 1\nEFFECT 1\nBAR a\nLENGTH 1\nEFFECT 0\n");
    FrameAtRow(1);
    EXPECT_EQ(host.drawLog, (std::vector<std::string>{"template#1", "template#0"}));
}

TEST_F(FrameLoop, EndTimeEndsAfterTheFrameThatPassesIt)
{
    Start("ENDTIME 1000\n");
    host.elapsed = 10.0f;
    demo.Frame();
    EXPECT_FALSE(QuitRequested);
    host.elapsed = 10.01f;
    demo.Frame();
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(host.frames, 2);
}

TEST_F(FrameLoop, ZeroEndTimeNeverEnds)
{
    Start("ENDTIME 0\n");
    host.elapsed = 30.0f;
    demo.Frame();
    EXPECT_FALSE(QuitRequested);
}

TEST_F(FrameLoop, RunningPastTrackZeroEnds)
{
    Start("", {}, 16);
    FrameAtRow(16);
    EXPECT_FALSE(QuitRequested);
    FrameAtRow(17);
    EXPECT_TRUE(QuitRequested);
}

TEST_F(FrameLoop, StartTimeAndSpeedShapeTheTimerClock)
{
    Start("STARTTIME 30\nSPEED 200\n");
    host.elapsed = 1.0f;
    demo.Frame();
    EXPECT_FLOAT_EQ(demo.DemoTime, 32.0f);
}

TEST_F(FrameLoop, MusicPositionIsTheClockWhenLoaded)
{
    Start("LOADMUSIC a.ogg\nSPEED 200\n");
    host.elapsed = 1.0f;
    host.musicPosition = 7.5f;
    demo.Frame();
    EXPECT_FLOAT_EQ(demo.DemoTime, 7.5f);
}

TEST_F(FrameLoop, MissingEffectIsReportedOnceAndSkipped)
{
    Start("LOAD template 0\nBAR b\nLENGTH 1\nEFFECT 5\nBAR c\nLENGTH 1\nEFFECT 0\n");
    FrameAtRow(1);
    FrameAtRow(2);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find("Effect not installed: 5"), std::string::npos);
    EXPECT_EQ(Effect(0).rendered.size(), 2u);
}

TEST_F(FrameLoop, CloseRequestEndsTheDemo)
{
    Start("");
    host.closeRequested = true;
    demo.Frame();
    EXPECT_TRUE(QuitRequested);
}

TEST_F(FrameLoop, LoopingHostStartsAnEndedDemoAgain)
{
    Start("ENDTIME 100\nLOAD template 0\nBAR b\nLENGTH 1\nEFFECT 0\n");
    host.step = 0.25f;
    host.rewindsLeft = 2;
    demo.Run();
    EXPECT_EQ(host.rewindsLeft, 0);
    const std::vector<float> pass{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f};
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), pass.begin(), pass.end());
    }
    EXPECT_EQ(Effect(0).barTimes, expected);
}

TEST_F(FrameLoop, CloseRequestEndsALoopingDemo)
{
    Start("ENDTIME 100\n");
    host.rewindsLeft = 5;
    host.closeRequested = true;
    demo.Run();
    EXPECT_EQ(host.frames, 1);
    EXPECT_EQ(host.rewindsLeft, 5);
}

TEST_F(FrameLoop, TimerOverlayGetsTheRow)
{
    Start("SHOWTIMER true\n");
    FrameAtRow(109);
    EXPECT_EQ(host.overlayRows, std::vector<int32_t>{109});
}
// A keyed field takes its track's value at the frame's fractional row
// before the effect runs; an editor's new key shows in the next frame.
TEST_F(FrameLoop, KeyedFieldFollowsItsTrackBetweenRows)
{
    Start("LOAD template 0\nW @w\nBAR b\nLENGTH 1\nEFFECT 0\n");
    TSyncTrack& track = demo.SyncTracks.Track(demo.SyncTracks.Find("w"));
    track.SetKey({0, 0.0f, TKeyInterpolation::Linear});
    track.SetKey({16, 800.0f, TKeyInterpolation::Linear});
    FrameAtRow(8);
    EXPECT_FLOAT_EQ(Effect(0).W, 400.0f);
    FrameAtRow(4, 0.0625f);  // row 4.5
    EXPECT_FLOAT_EQ(Effect(0).W, 225.0f);
    track.SetKey({4, 100.0f, TKeyInterpolation::Step});
    FrameAtRow(4, 0.0625f);
    EXPECT_FLOAT_EQ(Effect(0).W, 100.0f);
}

TEST_F(FrameLoop, RowsPerBeatSetsTheRowsOfTheTimelineAndTheKeys)
{
    // Three rows a beat at 120 bpm: a row lasts 1/6 s; the entry starts at 1 s.
    Start("ROWSPERBEAT 3\nLOAD template 0\nX @x\nBAR b\nMOUNT 0 0 0 6\nLENGTH 1\nEFFECT 0\n");
    demo.SyncTracks.Track(0).SetKey({0, 0.0f, TKeyInterpolation::Linear});
    demo.SyncTracks.Track(0).SetKey({12, 12.0f, TKeyInterpolation::Linear});
    host.elapsed = 0.99f;
    demo.Frame();
    EXPECT_TRUE(Effect(0).rendered.empty());
    host.elapsed = 1.25f;
    demo.Frame();
    ASSERT_EQ(Effect(0).barTimes.size(), 1u);
    EXPECT_FLOAT_EQ(Effect(0).barTimes[0], 0.25f);
    EXPECT_FLOAT_EQ(Effect(0).X, 7.5f);
}
}  // namespace
