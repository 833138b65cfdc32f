#include "capture/TBenchmarkLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
// The report holds this text; on failure the whole report is shown.
testing::AssertionResult Has(const std::string& report, const std::string& part)
{
    if (report.find(part) != std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no \"" << part << "\" in\n" << report;
}

// Two entries: "sky" runs in frames 0..3 alone, "sea" joins it in frames 2..3
// and is the heavy one.
TBenchmarkLog TwoEntryRun()
{
    TBenchmarkLog log;
    for (int frame = 0; frame < 4; ++frame) {
        log.BeginFrame(10.0 + frame / 10.0);
        log.AddEntry(0, 2.0);
        if (frame >= 2) {
            log.AddEntry(1, 20.0);
        }
        log.EndFrame(frame >= 2 ? 23.0 : 3.0);
    }
    return log;
}

TEST(BenchmarkLog, ChargesEachEntryItsOwnTimeBesideTheWholeFrame)
{
    const std::string report = TwoEntryRun().Report({"sky", "sea", "never"});
    // Own mean and p95, then the mean and p95 of the frames it ran in.
    EXPECT_TRUE(
        Has(report, "sky                                            4      2.00      2.00      13.00     23.00"));
    EXPECT_TRUE(
        Has(report, "sea                                            2     20.00     20.00      23.00     23.00"));
    EXPECT_TRUE(
        Has(report, "never                                          0      0.00      0.00       0.00      0.00"));
    EXPECT_TRUE(Has(report, "all frames 4, mean 13.00 ms, p95 23.00 ms, over 16.7 ms 2, over 33.3 ms 0"));
    EXPECT_EQ(report.find("start-up"), std::string::npos) << "no start-up line until one is set";
}

// A second pass over the same frames keeps each frame's and each entry's
// fastest time, wherever it came.
TEST(BenchmarkLog, PassesKeepTheFastestTimeOfEachFrame)
{
    TBenchmarkLog log = TwoEntryRun();
    log.NextPass();
    for (int frame = 0; frame < 4; ++frame) {
        log.BeginFrame(10.0 + frame / 10.0);
        log.AddEntry(0, frame == 0 ? 1.0 : 5.0);
        if (frame >= 2) {
            log.AddEntry(1, frame == 3 ? 10.0 : 30.0);
        }
        log.EndFrame(frame == 0 ? 2.0 : frame == 3 ? 13.0 : 40.0);
    }
    const std::string report = log.Report({"sky", "sea"});
    // sky: 1, 2, 2, 2; sea: 20, 10; frames: 2, 3, 23, 13.
    EXPECT_TRUE(
        Has(report, "sky                                            4      1.75      2.00      10.25     23.00"));
    EXPECT_TRUE(
        Has(report, "sea                                            2     15.00     20.00      18.00     23.00"));
    EXPECT_TRUE(Has(report, "all frames 4, mean 10.25 ms"));
    EXPECT_TRUE(Has(report, "each time the fastest of 2 passes"));
}

// One frame a second for 14 s, heavy from 5 s to 10 s and at the very end:
// the fixed windows split the heavy run, the worst window on any whole second
// holds it all, and a window the run does not cover whole is no candidate.
TEST(BenchmarkLog, WindowsSplitTheRunAndTheWorstStartsOnAnySecond)
{
    TBenchmarkLog log;
    for (int second = 0; second < 14; ++second) {
        log.BeginFrame(second);
        log.EndFrame(second == 13 ? 90.0 : second >= 5 && second <= 10 ? 40.0 : 10.0);
    }
    const std::string report = log.WindowReport(6.0);
    EXPECT_TRUE(Has(report, "     0.0-6.0             6      15.00     40.00"));
    EXPECT_TRUE(Has(report, "     6.0-12.0            6      35.00     40.00"));
    EXPECT_TRUE(Has(report, "    12.0-18.0            2      50.00     90.00"));
    EXPECT_TRUE(Has(report, "worst window 5-11 s: 6 frames, mean 40.00 ms, p95 40.00 ms"));
}

TEST(BenchmarkLog, ReportsTheStartUpWhenSet)
{
    TBenchmarkLog log = TwoEntryRun();
    log.SetStartUp(812.4);
    EXPECT_NE(log.Report({"sky", "sea"}).find("\nstart-up 812 ms"), std::string::npos);
}

TEST(BenchmarkLog, PlotDrawsTheFramesTheLimitsAndALabelledBandPerEntry)
{
    const std::string svg = TwoEntryRun().Plot({"sky & stars", "sea"});
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("16.7 ms"), std::string::npos);
    EXPECT_NE(svg.find("33.3 ms"), std::string::npos);
    EXPECT_NE(svg.find(">sky &amp; stars</text>"), std::string::npos) << "labels are escaped";
    EXPECT_NE(svg.find(">sea</text>"), std::string::npos);
    // Four frames, four points on the frame-time line.
    const size_t line = svg.find("<polyline");
    ASSERT_NE(line, std::string::npos);
    const std::string points = svg.substr(line, svg.find("/>", line) - line);
    EXPECT_EQ(std::count(points.begin(), points.end(), ','), 4);
}

TEST(BenchmarkLog, PlotLabelsInTheScriptsCodePageComeOutAsUtf8)
{
    // "café / Ørsted" as a script saved in Latin-1 writes it.
    const std::string svg = TwoEntryRun().Plot({"caf\xE9 / \xD8rsted", "sea"});
    EXPECT_NE(svg.find(">caf\xC3\xA9 / \xC3\x98rsted</text>"), std::string::npos);
}

TEST(BenchmarkLog, EmptyRunStillGivesAPicture)
{
    const std::string svg = TBenchmarkLog().Plot({});
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}
}  // namespace
