#include "effects/TBarGraph.h"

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
}  // namespace

TBarGraph::TBarGraph(const TBarGraphStyle& style) : style_(style)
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

void TBarGraph::Draw(int32_t barTexture, std::span<const float> spectrum, float seconds)
{
    const std::span<const TBarSquare> squares = Advance(spectrum, seconds);
    BeginOverlay();
    for (const TBarSquare& square : squares) {
        DrawTextureAdditive(barTexture, square.colour, square.x, square.y, SquareSize, SquareSize);
    }
    EndOverlay();
}
