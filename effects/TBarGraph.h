#pragma once
// The spectrum bar graph: eight slanted columns of squares, one per low
// spectrum band, each with a red peak-hold marker that falls at a steady
// rate. The synthesizer's screens, the visualizers and the credits room all
// draw it, each with its own style and its own TBarGraph (the peaks are
// per effect and are kept across frames and across gaps in the timeline).
//
// Advance is plain arithmetic and needs no GL; Draw needs a current GL
// context on the main thread and uses the 2D helpers (window pixels, origin
// bottom left). Nothing is allocated per frame.
#include "core/Types.h"

#include <array>
#include <cstdint>
#include <span>

struct TBarGraphStyle {
    float gain = 0.0f;      // spectrum value -> peak units
    int32_t rows = 0;       // squares per column, at most TBarGraph::MaxRows
    float levelCap = 0.0f;  // highest row the marker reaches
    float decayPerSecond = 0.0f;
    float originX = 0.0f;  // lower-left corner of the first square
    float originY = 0.0f;
};

// The graph of the synthesizer's screens, the credits room's wall screen and
// TVisualizer: laid out for an 800 x 600 window.
inline constexpr TBarGraphStyle ScreenBarStyle{20.0f, 8, 7.0f, 3.0f, 88.0f, 164.0f};

// One square of the graph: its lower-left corner and its colour. Squares
// that would add nothing (white with alpha 0) are left out.
struct TBarSquare {
    int32_t column = 0;
    int32_t row = 0;
    float x = 0.0f;
    float y = 0.0f;
    TColor4 colour;
};

class TBarGraph {
public:
    static constexpr int32_t Columns = 8;
    static constexpr int32_t MaxRows = 8;
    static constexpr float SquareSize = 64.0f;

    explicit TBarGraph(const TBarGraphStyle& style);

    // One frame: raises each peak to gain * spectrum[i], lays out the
    // column's squares, then lets the peak fall by decay * seconds. Returns
    // the squares to draw, valid until the next call.
    std::span<const TBarSquare> Advance(std::span<const float> spectrum, float seconds);

    // Advance, then draws the squares additively with the bar texture, between
    // the overlay begin and end.
    void Draw(int32_t barTexture, std::span<const float> spectrum, float seconds);

    [[nodiscard]] float Peak(int32_t column) const { return peaks_[static_cast<size_t>(column)]; }
    [[nodiscard]] const TBarGraphStyle& Style() const { return style_; }

    // The marker's row for a peak: the peak rounded (ties to even) plus 1, capped. A
    // peak below -1.5 puts it under row 0, so no square shows it.
    [[nodiscard]] static float MarkerLevel(float peak, float levelCap);
    // Opacity of the white square in a row for a band value: 20 s / row^2,
    // nothing below 0.1, at most 1 (what GL's colour clamp shows).
    [[nodiscard]] static float RowAlpha(float bandValue, int32_t row);

private:
    void LayoutColumn(int32_t column, float bandValue);

    TBarGraphStyle style_;
    std::array<float, Columns> peaks_{};
    std::array<TBarSquare, Columns * MaxRows> squares_{};
    size_t squareCount_ = 0;
};
