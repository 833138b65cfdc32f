/*
 * Tests the timeline's parts apart from drawing. TTimelineModel is built from script bars, effect
 * names and a tracker. TTimelineView maps seconds to pixels with zoom, scroll, follow, grid lines
 * and ruler labels. TEntryTiming keeps means of per-entry times, and TEnvelopeCurve samples a
 * tracker envelope. Tracker120 gives a blank-demotrack tracker at 120 bpm, where a row is 0.125 s
 * and a 64-row pattern is 8 s.
 */
#include "edit/TDemotrackDoc.h"
#include "edit/TEntryTiming.h"
#include "edit/TEnvelopeCurve.h"
#include "edit/TTimelineModel.h"
#include "edit/TTimelineView.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {
// Start and length are in rows; effect is the index into the loaded effect names.
TScriptBar Bar(const std::string& name, int32_t start, int32_t length, int32_t effect)
{
    TScriptBar bar;
    bar.name = name;
    bar.start = start;
    bar.length = length;
    bar.effect = effect;
    return bar;
}

TDemoTracker Tracker120(int32_t tracks, int32_t rows)
{
    TDemoTracker tracker;
    // ApplyTo gives the tracker the document's size; the tempo is set afterwards.
    TDemotrackDoc(tracks, rows).ApplyTo(tracker);
    tracker.bpm = 120.0f;
    return tracker;
}
}  // namespace

TEST(TimelineModel, EntriesKeepScriptOrderNamesAndSpans)
{
    std::vector<TScriptBar> bars{Bar("intro", 0, 64, 2), Bar("rubber", 16, 16, 9)};
    // The first field is the track the slot reads and the last one marks it active; both bars read
    // track 5.
    bars[1].inputs[3] = {5, 1, 0.25f, 0.0f, true};
    bars[0].inputs[0] = {5, 2, 0.25f, 0.0f, true};
    bars[0].inputs[1] = {6, 2, 0.25f, 0.0f, false};
    const TDemoTracker tracker = Tracker120(8, 128);
    TTimelineModel model;
    // Names are indexed by bar.effect: effect 2 is "flash", and effect 9 lies past the list.
    model.Build(bars, {"", "", "flash"}, tracker);
    ASSERT_EQ(model.Entries().size(), 2u);
    EXPECT_EQ(model.Entries()[0].label, "intro");
    EXPECT_EQ(model.Entries()[0].effectName, "flash");
    EXPECT_EQ(model.Entries()[1].effectName, "");  // effect 9 is not loaded
    // Rows 16 to 32 at 0.125 s a row give 2.0 s to 4.0 s.
    EXPECT_FLOAT_EQ(model.Entries()[1].startSeconds, 2.0f);
    EXPECT_FLOAT_EQ(model.Entries()[1].endSeconds, 4.0f);
    // The latest end is intro's row 64, and 64 × 0.125 gives 8 s.
    EXPECT_FLOAT_EQ(model.EndSeconds(), 8.0f);
    // The frame loop's rule: rows 16 to 31, not 32.
    EXPECT_FALSE(model.RunningAt(1, 15));
    EXPECT_TRUE(model.RunningAt(1, 16));
    EXPECT_TRUE(model.RunningAt(1, 31));
    EXPECT_FALSE(model.RunningAt(1, 32));
    // Readers come in bar order, so intro's slot 0 comes before rubber's slot 3.
    ASSERT_EQ(model.ReadersOf(5).size(), 2u);
    EXPECT_EQ(model.DescribeReader(model.ReadersOf(5)[0]), "in 0 of bar 'intro'");
    EXPECT_EQ(model.DescribeReader(model.ReadersOf(5)[1]), "in 3 of bar 'rubber'");
    EXPECT_TRUE(model.ReadersOf(6).empty());  // an inactive slot reads nothing
    EXPECT_TRUE(model.ReadersOf(99).empty());
}

TEST(TimelineView, ZoomKeepsTheTimeUnderThePointerAndScrollStopsAtZero)
{
    TTimelineView view;
    view.SetWidth(800.0f);
    view.Fit(40.0f);
    // 800 px over 40 s gives 20 px/s.
    EXPECT_FLOAT_EQ(view.PixelsPerSecond(), 20.0f);
    EXPECT_FLOAT_EQ(view.SecondsAt(view.XOf(12.5f)), 12.5f);
    // x 400 was 20 s at 20 px/s, and it stays 20 s at 4 × 20 = 80 px/s.
    view.ZoomAround(400.0f, 4.0f);
    EXPECT_FLOAT_EQ(view.SecondsAt(400.0f), 20.0f);
    EXPECT_FLOAT_EQ(view.PixelsPerSecond(), 80.0f);
    // Scrolling far to the left clamps at 0 s.
    view.ScrollBy(-100000.0f);
    EXPECT_FLOAT_EQ(view.LeftSeconds(), 0.0f);
    view.Follow(30.0f);  // 10 s in view: the playhead comes back at a tenth
    // At 80 px/s the 800 px show 10 s, so following 30 s puts the left edge at 30 − 1 = 29.
    EXPECT_FLOAT_EQ(view.LeftSeconds(), 29.0f);
}

TEST(TimelineView, GridMarksPatternsBarsAndBeatsAndThinsOutWhenZoomedOut)
{
    TTimelineView view;
    view.SetWidth(800.0f);
    view.Fit(8.0f);  // 100 px/s at 120 bpm: a beat is 50 px
    std::array<TGridLine, 64> lines{};
    size_t count = view.GridLines(120.0f, lines);
    ASSERT_EQ(count, 17u);  // beats 0..16 over 8 s
    EXPECT_EQ(lines[0].level, TGridLevel::Pattern);
    EXPECT_EQ(lines[4].level, TGridLevel::Bar);
    EXPECT_EQ(lines[5].level, TGridLevel::Beat);
    EXPECT_FLOAT_EQ(lines[1].x, 50.0f);
    EXPECT_EQ(lines[16].row, 64);
    EXPECT_EQ(lines[16].level, TGridLevel::Pattern);
    // 800 s over 800 px gives 1 px/s, so an 8 s pattern spans 8 px.
    view.Fit(800.0f);  // 1 px/s: a pattern is 8 px, nothing finer fits
    count = view.GridLines(120.0f, lines);
    ASSERT_GT(count, 0u);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(lines[i].level, TGridLevel::Pattern);
    }
    // A tempo of zero gives no lines.
    EXPECT_EQ(view.GridLines(0.0f, lines), 0u);
}

struct RulerCase {
    const char* name;
    float demoSeconds;  // fitted into the axis, as the panel opens it
    float bpm;
    float labelPixels;
    int32_t step;
};

void PrintTo(const RulerCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimelineRuler : public testing::TestWithParam<RulerCase> {};

TEST_P(TimelineRuler, LabelsEveryNthPatternLineSoNoneOverlap)
{
    const RulerCase& c = GetParam();
    TTimelineView view;
    view.SetWidth(780.0f);
    view.Fit(c.demoSeconds);
    const int32_t step = view.PatternLabelStep(c.bpm, c.labelPixels);
    EXPECT_EQ(step, c.step);
    std::array<TGridLine, 512> lines{};
    const size_t count = view.GridLines(c.bpm, lines);
    std::vector<float> labelled;
    for (size_t i = 0; i < count; ++i) {
        // row / 64 is the pattern number; only every step-th pattern gets a label.
        if (lines[i].level == TGridLevel::Pattern && (lines[i].row / 64) % step == 0) {
            labelled.push_back(lines[i].x);
        }
    }
    ASSERT_GE(labelled.size(), 2u) << "labels on lines that are drawn";
    for (size_t i = 1; i < labelled.size(); ++i) {
        EXPECT_GE(labelled[i] - labelled[i - 1], c.labelPixels) << "label " << i;
    }
    // The fewest: half as many patterns apart would overlap.
    if (step > 1) {
        // A pattern lasts 64·15/bpm s. In TenMinutes, 600 s over 780 px is 1.3 px/s and a pattern
        // is 10.4 px, so step 4 spaces labels 41.6 px apart, while step 2 would give 20.8 px,
        // which is under 22.
        EXPECT_LT(static_cast<float>(step / 2) * 64.0f * 15.0f / c.bpm * view.PixelsPerSecond(), c.labelPixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, TimelineRuler,
                         testing::Values(RulerCase{"ShortDemoEveryPattern", 60.0f, 120.0f, 22.0f, 1},
                                         RulerCase{"TenMinutes", 600.0f, 120.0f, 22.0f, 4},
                                         RulerCase{"TenMinutesWideLabels", 600.0f, 120.0f, 50.0f, 8},
                                         RulerCase{"AnHourFastTempo", 3600.0f, 180.0f, 29.0f, 16}),
                         [](const testing::TestParamInfo<RulerCase>& info) { return info.param.name; });

TEST(EntryTiming, MeansOnlyTheLastSecond)
{
    TEntryTiming timing;
    timing.Reset(2);
    // Mean of 0.002 and 0.004 is 0.003; the sample at 10.0 is 1.5 s old at 11.5, so it is left
    // out.
    timing.Add(0, 10.0, 0.100);  // older than a second at 11.5
    timing.Add(0, 10.6, 0.002);
    timing.Add(0, 11.4, 0.004);
    EXPECT_DOUBLE_EQ(timing.MeanOfLastSecond(0, 11.5), 0.003);
    // A negative result means no samples in the last second: entry 1 has none yet, and at 20.0 all
    // of entry 0's samples are too old.
    EXPECT_LT(timing.MeanOfLastSecond(1, 11.5), 0.0);
    EXPECT_LT(timing.MeanOfLastSecond(0, 20.0), 0.0);
    // Only entries 0 and 1 exist after Reset(2).
    timing.Add(5, 11.0, 1.0);  // unknown entry: ignored
    for (int i = 0; i < 1000; ++i) {
        timing.Add(1, 11.0 + i * 0.0005, 0.001);  // the ring wraps
    }
    // Every sample is 0.001, so the mean is 0.001 whichever samples the ring kept.
    EXPECT_DOUBLE_EQ(timing.MeanOfLastSecond(1, 11.5), 0.001);
}

TEST(EnvelopeCurve, DrawsWhatTheEffectSeesAroundAnEvent)
{
    TDemotrackDoc doc(3, 32);
    // Row 8 at 0.125 s a row is 1.0 s; this sets track 2, row 8 to value 3.
    doc.Set(2, 8, 3);  // 1.0 s at 120 bpm
    TDemoTracker tracker = Tracker120(1, 1);
    doc.ApplyTo(tracker);
    // The slot's first two fields match Envelope's first two arguments below.
    const InputSlot slot{2, 3, 0.5f, 0.0f, true};
    TEnvelopeCurve curve;
    // 0.5 s to 1.5 s: the triangle's peak sits in the middle sample's reach.
    curve.Sample(tracker, slot, 0.5f, 1.5f);
    const auto values = curve.Values();
    EXPECT_FLOAT_EQ(values.front(), 0.0f);
    EXPECT_FLOAT_EQ(values.back(), 0.0f);
    float peak = 0.0f;
    for (const float v : values) {
        peak = std::max(peak, v);
    }
    EXPECT_GT(peak, 0.98f);
    EXPECT_FLOAT_EQ(curve.Peak(), 1.0f);
    // Sample k is the tracker's own value at its time.
    const float t = 0.5f + (1.0f / 95.0f) * 70.0f;
    EXPECT_FLOAT_EQ(values[70], tracker.Envelope(2, 3, t, 0.0f, 0.5f));
}

TEST(EnvelopeCurve, AMissingTrackDrawsFlatAndReportsNothing)
{
    TDemoTracker tracker = Tracker120(2, 32);
    int reports = 0;
    tracker.reportError = [&](const std::string&) { ++reports; };
    TEnvelopeCurve curve;
    // Track 7 lies past the tracker's 2 tracks.
    curve.Sample(tracker, {7, 1, 0.5f, 0.0f, true}, 0.0f, 2.0f);
    for (const float v : curve.Values()) {
        EXPECT_EQ(v, 0.0f);
    }
    // Sampling a missing track never calls reportError.
    EXPECT_EQ(reports, 0);
}
