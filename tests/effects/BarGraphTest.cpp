#include "audio/Music.h"
#include "demo/SharedValues.h"
#include "effects/EffectFixtures.h"
#include "effects/TBarGraph.h"
#include "effects/Visualizers.h"
#include "support/HeadlessGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

TEST(VisualizerPicture, SquaresAreAddedAtTheirPlaces)
{
    UseHeadlessGL(800, 600);
    ClearTextureRegistryForTests();
    RegisterFlatTexture("artifact.jpg", {255, 255, 255});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
    Spectrum[0] = 0.05f;
    FrameTime = 0.0f;
    TVisualizer effect;
    effect.Render({});
    Spectrum[0] = 0.0f;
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
