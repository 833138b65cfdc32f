#include "effects/TBarGraph.h"

#include "audio/Music.h"
#include "gl/Overlay2D.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float RowStepX = 22.0f;
constexpr float RowStepY = 34.0f;
constexpr float ColumnStep = 64.0f;
constexpr float OddColumnShift = -10.0f;
// The row opacity scale does not follow the gain: a loud band lights the
// same rows whatever the marker's gain is.
constexpr float RowAlphaScale = 20.0f;
constexpr float AlphaCut = 0.1f;
constexpr TColor4 MarkerColour{1.0f, 0.0f, 0.0f, 1.0f};
// A peak this low shows no marker (MarkerLevel gives -1).
constexpr float BelowGraph = -1.5f;
// A 64th of a step of slack: a frame meant to fall on a step (frame k of a
// capture at a rate that divides 60) comes a float rounding of the demo time
// short of it, and the step would slip to the next frame.
constexpr double StepSlack = 1.0 / 64.0;
// Beyond this a time is not a demo's: no steps are run for it.
constexpr double MaxStepNumber = 1.0e15;

class TMusicBandSource final : public TBandSource {
public:
    void BandsAt(double musicSeconds, std::span<float> bands) override { GetSpectrumBandsAt(musicSeconds, bands); }
};

// The step whose time is the latest at or before seconds.
[[nodiscard]] int64_t StepAt(double seconds)
{
    return static_cast<int64_t>(std::floor(seconds * TBarGraph::StepsPerSecond + StepSlack));
}

[[nodiscard]] bool IsStepTime(double seconds)
{
    return std::fabs(seconds * TBarGraph::StepsPerSecond) < MaxStepNumber;
}

[[nodiscard]] int64_t ReplayStepsOf(const TBarGraphStyle& style)
{
    const double fall = static_cast<double>(style.gain) * TBarGraph::MaxBand - BelowGraph;
    const double seconds =
        style.decayPerSecond > 0.0f ? fall / static_cast<double>(style.decayPerSecond) : TBarGraph::MaxReplaySeconds;
    const double capped = std::clamp(seconds, 0.0, TBarGraph::MaxReplaySeconds);
    return static_cast<int64_t>(std::ceil(capped * TBarGraph::StepsPerSecond)) + 1;
}
}  // namespace

TBandSource& MusicBands()
{
    static TMusicBandSource source;
    return source;
}

TBarGraph::TBarGraph(const TBarGraphStyle& style, TBandSource& source)
    : style_(style), source_(&source), replaySteps_(ReplayStepsOf(style))
{
    style_.rows = std::clamp(style_.rows, 0, MaxRows);
}

float TBarGraph::MarkerLevel(float peak, float levelCap)
{
    const float level = std::nearbyint(peak) + 1.0f;
    return level > levelCap ? levelCap : level;
}

float TBarGraph::RowAlpha(float bandValue, int32_t row)
{
    // Row 0 divides by zero: a sounding band shows it at full strength, a
    // silent one (0 / 0) not at all.
    if (row == 0) {
        return bandValue > 0.0f ? 1.0f : 0.0f;
    }
    const float rowSquared = static_cast<float>(row) * static_cast<float>(row);
    const float alpha = RowAlphaScale * bandValue / rowSquared;
    if (!(alpha >= AlphaCut)) {
        return 0.0f;
    }
    return std::min(alpha, 1.0f);
}

void TBarGraph::LayoutColumn(int32_t column, float bandValue)
{
    const float level = MarkerLevel(peaks_[static_cast<size_t>(column)], style_.levelCap);
    const float columnX =
        style_.originX + ColumnStep * static_cast<float>(column) + (column % 2 == 1 ? OddColumnShift : 0.0f);
    for (int32_t row = 0; row < style_.rows; ++row) {
        const bool marker = static_cast<float>(row) == level;
        const float alpha = RowAlpha(bandValue, row);
        if (!marker && alpha == 0.0f) {
            continue;
        }
        TBarSquare& square = squares_[squareCount_++];
        square.column = column;
        square.row = row;
        square.x = columnX + RowStepX * static_cast<float>(row);
        square.y = style_.originY + RowStepY * static_cast<float>(row);
        square.colour = marker ? MarkerColour : TColor4{1.0f, 1.0f, 1.0f, alpha};
    }
}

std::span<const TBarSquare> TBarGraph::Layout(std::span<const float> spectrum)
{
    squareCount_ = 0;
    for (int32_t column = 0; column < Columns; ++column) {
        const size_t i = static_cast<size_t>(column);
        LayoutColumn(column, i < spectrum.size() ? spectrum[i] : 0.0f);
    }
    return {squares_.data(), squareCount_};
}

void TBarGraph::RunStep(int64_t step)
{
    source_->BandsAt(static_cast<double>(step) / StepsPerSecond, stepBands_);
    const float fall = static_cast<float>(static_cast<double>(style_.decayPerSecond) / StepsPerSecond);
    for (size_t i = 0; i < peaks_.size(); ++i) {
        // Clamping at MaxBand keeps the peaks within what ReplaySteps lets fall.
        const float band = std::min(stepBands_[i], MaxBand);
        peaks_[i] = std::max(peaks_[i] - fall, style_.gain * band);
    }
}

std::span<const TBarSquare> TBarGraph::AdvanceTo(double demoSeconds, double entrySeconds,
                                                 std::span<const float> spectrum)
{
    const double entryStart = demoSeconds - entrySeconds;
    if (!IsStepTime(demoSeconds) || !IsStepTime(entryStart)) {
        return Layout(spectrum);
    }
    const int64_t due = StepAt(demoSeconds);
    int64_t first = 0;
    if (!stepped_ || due < lastStep_) {
        // A start, a seek back or a loop: the peaks of the music before the
        // entry are not known here (the top of the header says why).
        peaks_.fill(0.0f);
        first = std::max(due - replaySteps_ + 1, StepAt(entryStart));
    } else {
        // Steps older than the window would have fallen below the graph.
        first = std::max(lastStep_ + 1, due - replaySteps_ + 1);
    }
    for (int64_t step = first; step <= due; ++step) {
        RunStep(step);
    }
    stepped_ = true;
    lastStep_ = due;
    return Layout(spectrum);
}

std::span<const TBarSquare> TBarGraph::Advance(std::span<const float> spectrum, float seconds)
{
    squareCount_ = 0;
    for (int32_t column = 0; column < Columns; ++column) {
        const size_t i = static_cast<size_t>(column);
        const float bandValue = i < spectrum.size() ? spectrum[i] : 0.0f;
        peaks_[i] = std::max(peaks_[i], style_.gain * bandValue);
        LayoutColumn(column, bandValue);
        // No floor: after a long silence the marker sinks below the graph.
        peaks_[i] -= style_.decayPerSecond * seconds;
    }
    return {squares_.data(), squareCount_};
}

void TBarGraph::Draw(int32_t barTexture, std::span<const float> spectrum, double demoSeconds, double entrySeconds)
{
    const std::span<const TBarSquare> squares = AdvanceTo(demoSeconds, entrySeconds, spectrum);
    BeginOverlay();
    for (const TBarSquare& square : squares) {
        DrawTextureAdditive(barTexture, square.colour, square.x, square.y, SquareSize, SquareSize);
    }
    EndOverlay();
}
