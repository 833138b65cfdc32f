#include "audio/Music.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/TBarGraph.h"
#include "effects/Visualizers.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {
constexpr int Rows = 8;

struct ColumnCase {
    const char* name;
    float band;                     // spectrum value of column 0
    int marker;                     // marker row, -1 for none
    std::array<float, Rows> alpha;  // white squares' alpha per row (0: not drawn)
};

std::array<float, TBarGraph::Columns> Bands(float first)
{
    std::array<float, TBarGraph::Columns> bands{};
    bands[0] = first;
    return bands;
}

class BarGraphColumn : public testing::TestWithParam<ColumnCase> {};

TEST_P(BarGraphColumn, MarkerRowAndRowOpacities)
{
    const ColumnCase& c = GetParam();
    TBarGraph bars(ScreenBarStyle);
    std::optional<int> marker;
    std::array<float, Rows> alpha{};
    for (const TBarSquare& square : bars.Advance(Bands(c.band), 0.0f)) {
        if (square.column != 0) {
            continue;
        }
        EXPECT_EQ(square.x, 88.0f + 22.0f * static_cast<float>(square.row));
        EXPECT_EQ(square.y, 164.0f + 34.0f * static_cast<float>(square.row));
        if (square.colour.g == 0.0f) {
            EXPECT_EQ(square.colour.r, 1.0f);
            EXPECT_EQ(square.colour.a, 1.0f);
            marker = square.row;
        } else {
            alpha[static_cast<size_t>(square.row)] = square.colour.a;
        }
    }
    EXPECT_EQ(marker.value_or(-1), c.marker);
    for (int row = 0; row < Rows; ++row) {
        if (row != c.marker) {
            EXPECT_NEAR(alpha[static_cast<size_t>(row)], c.alpha[static_cast<size_t>(row)], 1e-5f) << "row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SpectrumBarGraph, BarGraphColumn,
                         testing::Values(
                             // Silence: no white squares at all (row 0's 0/0 draws nothing), marker
                             // at 0 rounded, plus 1.
                             ColumnCase{"Silent", 0.0f, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
                             // Peak 1 puts the marker on row 2; 20 s / j^2 = 1, 1/4, 1/9, then 1/16 is cut.
                             ColumnCase{"Quiet", 0.05f, 2, {1, 1, 0, 1.0f / 9.0f, 0, 0, 0, 0}},
                             // Peak 2.5 rounds to 2 (ties to even): marker on row 3, not 4.
                             ColumnCase{"TieRoundsToEven", 0.125f, 3, {1, 1, 0.625f, 0, 2.5f / 16.0f, 0.1f, 0, 0}},
                             // Peak 10 is capped at row 7; every row lit, 10 / j^2 clamped to 1.
                             ColumnCase{"LoudIsCapped", 0.5f, 7, {1, 1, 1, 1, 0.625f, 0.4f, 10.0f / 36.0f, 0}}),
                         [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(SpectrumBarGraph, OddColumnsStepTenUnitsLeft)
{
    TBarGraph bars(ScreenBarStyle);
    for (const TBarSquare& square : bars.Advance(Bands(0.0f), 0.0f)) {
        const float expected = 88.0f + 64.0f * static_cast<float>(square.column) - (square.column % 2 ? 10.0f : 0.0f) +
                               22.0f * static_cast<float>(square.row);
        EXPECT_EQ(square.x, expected) << "column " << square.column;
    }
}

// The peak is raised to gain * band before the decay, so silence holds it
// at -decay * seconds between frames: negative, but the marker a silent
// band shows stays on row 1.
TEST(SpectrumBarPeaks, FallBelowZeroAfterSilence)
{
    TBarGraph bars(ScreenBarStyle);
    (void)bars.Advance(Bands(0.05f), 0.1f);
    EXPECT_NEAR(bars.Peak(0), 0.7f, 1e-6f);
    for (int frame = 0; frame < 10; ++frame) {
        (void)bars.Advance(Bands(0.0f), 0.1f);
    }
    EXPECT_NEAR(bars.Peak(0), -0.3f, 1e-6f);
    const auto markerRow = [&](float band) {
        for (const TBarSquare& square : bars.Advance(Bands(band), 0.0f)) {
            if (square.column == 0 && square.colour.g == 0.0f) {
                return square.row;
            }
        }
        return -1;
    };
    EXPECT_EQ(markerRow(0.0f), 1);
    EXPECT_EQ(markerRow(0.05f), 2);
    EXPECT_NEAR(bars.Peak(0), 1.0f, 1e-6f);
}

// Reached only by a negative band value, which a magnitude spectrum never has.
TEST(SpectrumBarPeaks, MarkerPassesRowZeroOnItsWayDown)
{
    EXPECT_EQ(TBarGraph::MarkerLevel(-1.0f, 7.0f), 0.0f);
    EXPECT_EQ(TBarGraph::MarkerLevel(-2.0f, 7.0f), -1.0f);
}

TEST(CornerBarGraph, NeverDrawsAboveRowFive)
{
    TBarGraph bars(CornerBarStyle);
    std::array<float, TBarGraph::Columns> loud{};
    loud.fill(10.0f);
    const auto squares = bars.Advance(loud, 0.0f);
    EXPECT_EQ(squares.size(), 8u * 6u);
    for (const TBarSquare& square : squares) {
        EXPECT_LE(square.row, 5);
        EXPECT_EQ(square.colour.g == 0.0f, square.row == 5) << "marker capped at row 5";
    }
    EXPECT_NEAR(bars.Peak(0), 130.0f, 1e-4f);
    (void)bars.Advance(loud, 0.5f);
    EXPECT_NEAR(bars.Peak(0), 125.0f, 1e-4f);  // 10 per second
}

// A made-up music history: every band changes at every step, with a loud
// burst (beyond MaxBand) every 700 steps, each band at its own offset, so a
// peak from several seconds back still shows above the later ones.
class THistory final : public TBandSource {
public:
    void BandsAt(double musicSeconds, std::span<float> bands) override
    {
        ++calls;
        const auto step = static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(musicSeconds * 60.0)));
        for (size_t i = 0; i < bands.size(); ++i) {
            const uint32_t hash = (step * 2654435761u) ^ (static_cast<uint32_t>(i) * 40503u);
            const bool burst = (step + 97u * static_cast<uint32_t>(i)) % 700u == 0u;
            bands[i] = burst ? 3.0f : static_cast<float>(hash % 1000u) / 4000.0f;
        }
    }
    int64_t calls = 0;
};

using TPeaks = std::array<float, TBarGraph::Columns>;

TPeaks PeaksOf(const TBarGraph& bars)
{
    TPeaks peaks{};
    for (int32_t column = 0; column < TBarGraph::Columns; ++column) {
        peaks[static_cast<size_t>(column)] = bars.Peak(column);
    }
    return peaks;
}

// A frame as the demo publishes it: float demo and entry times.
void Frame(TBarGraph& bars, double demoSeconds, double entryStart)
{
    const auto demo = static_cast<float>(demoSeconds);
    (void)bars.AdvanceTo(demo, demo - static_cast<float>(entryStart), {});
}

struct FrameRateCase {
    const char* name;
    int fps;
};

class BarGraphFrameRate : public testing::TestWithParam<FrameRateCase> {};

// The peaks at a whole second are those of 60 steps a second, whatever the
// frames in between were.
TEST_P(BarGraphFrameRate, SamePeaksAtTheSameTimes)
{
    const int fps = GetParam().fps;
    for (const TBarGraphStyle& style : {ScreenBarStyle, CornerBarStyle}) {
        THistory music;
        TBarGraph reference(style, music);
        TBarGraph bars(style, music);
        for (int second = 0; second <= 30; ++second) {
            for (int frame = std::max(0, (second - 1) * 60 + 1); frame <= second * 60; ++frame) {
                Frame(reference, frame / 60.0, 0.0);
            }
            for (int frame = std::max(0, (second - 1) * fps + 1); frame <= second * fps; ++frame) {
                Frame(bars, static_cast<double>(frame) / fps, 0.0);
            }
            EXPECT_EQ(PeaksOf(bars), PeaksOf(reference)) << "at " << second << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SpectrumBarSteps, BarGraphFrameRate,
                         testing::Values(FrameRateCase{"OneFps", 1}, FrameRateCase{"FiveFps", 5},
                                         FrameRateCase{"ThirtyFps", 30}, FrameRateCase{"SixtyFps", 60}),
                         [](const testing::TestParamInfo<FrameRateCase>& info) {
                             return std::string(info.param.name);
                         });

// One step of the graph by hand: the peak falls by decay / 60, then rises
// to gain * band, the band taken at most MaxBand.
TEST(SpectrumBarSteps, StepFallsThenRisesToTheClampedBand)
{
    THistory music;
    TBarGraph bars(ScreenBarStyle, music);
    Frame(bars, 10.0, 10.0);
    EXPECT_EQ(music.calls, 1);  // the entry starts here: one step
    std::array<float, TBarGraph::Columns> bands{};
    music.BandsAt(10.0, bands);
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bars.Peak(static_cast<int32_t>(i)), 20.0f * std::min(bands[i], 2.0f)) << "column " << i;
    }
    const TPeaks before = PeaksOf(bars);
    Frame(bars, 10.0 + 1.0 / 60.0, 10.0);
    music.BandsAt(10.0 + 1.0 / 60.0, bands);
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bars.Peak(static_cast<int32_t>(i)), std::max(before[i] - 0.05f, 20.0f * std::min(bands[i], 2.0f)));
    }
}

// A path of frames (demo seconds) and the run from earlier it must match
// at its last frame; the entry starts at EntryStart.
struct JumpCase {
    const char* name;
    std::vector<double> frames;
    std::vector<double> reference;  // run at 60 frames a second between each pair
};

constexpr double EntryStart = 2.0;

class BarGraphJump : public testing::TestWithParam<JumpCase> {};

TEST_P(BarGraphJump, ReplaysWhatARunFromEarlierShows)
{
    const JumpCase& c = GetParam();
    THistory music;
    TBarGraph bars(ScreenBarStyle, music);
    for (const double t : c.frames) {
        music.calls = 0;
        Frame(bars, t, EntryStart);
        EXPECT_LE(music.calls, bars.ReplaySteps()) << "at " << t << " s";
    }
    TBarGraph reference(ScreenBarStyle, music);
    for (size_t k = 0; k + 1 < c.reference.size(); ++k) {
        for (double t = c.reference[k]; t <= c.reference[k + 1] + 1e-9; t += 1.0 / 60.0) {
            Frame(reference, t, EntryStart);
        }
    }
    EXPECT_EQ(PeaksOf(bars), PeaksOf(reference));
}

INSTANTIATE_TEST_SUITE_P(SpectrumBarSteps, BarGraphJump,
                         testing::Values(
                             // Far ahead: the last ReplaySteps steps are all that still shows.
                             JumpCase{"SeekForward", {2.0, 3.0, 47.5}, {2.0, 47.5}},
                             // Back in the same entry, past a loud burst: replayed from the window's start.
                             JumpCase{"SeekBack", {2.0, 40.0, 25.0}, {2.0, 25.0}},
                             // Back to the start (a loop): as the first pass showed it.
                             JumpCase{"Loop", {2.0, 12.0, 2.0, 6.0}, {2.0, 6.0}},
                             // A run begun inside the entry: from the entry's start.
                             JumpCase{"StartInsideTheEntry", {9.0}, {2.0, 9.0}}),
                         [](const testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

TEST(VisualizerPicture, SquaresAreAddedAtTheirPlaces)
{
    UseHeadlessGL(800, 600);
    ClearTextureRegistryForTests();
    RegisterFlatTexture("artifact.jpg", {255, 255, 255});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The marker follows the music: a constant 0.025 puts 0.05 in band 0.
    TMusicDecodeResult level;
    level.music = {std::vector<float>(44100, 0.025f), 1, 44100};
    const TMusicStream stream = AddDecodedMusic(std::move(level), "level");
    ASSERT_NE(stream, 0u);
    GetSpectrumAt(stream, 0.5);
    std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
    Spectrum[0] = 0.05f;
    DemoTime = 0.5f;
    BarTime = 0.5f;
    TVisualizer effect;
    effect.Render({});
    Spectrum[0] = 0.0f;
    GetSpectrum(0);
    const auto white = ReadPixel(90, 166);  // column 0, row 0 only
    const auto red = ReadPixel(140, 290);   // column 0, row 2 only: the marker
    const auto empty = ReadPixel(700, 100);
    EXPECT_EQ(white[0], 255);
    EXPECT_EQ(white[2], 255);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(empty[0], 0);
}
}  // namespace
