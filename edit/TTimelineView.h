#pragma once
// The timeline panel's time axis: which demo seconds a pixel column shows
// (zoom and scroll), and the pattern, bar and beat lines in view at the
// tempo, thinned out when they would crowd. No GL.
#include <cstdint>
#include <span>

enum class TGridLevel : uint8_t { Beat, Bar, Pattern };

struct TGridLine {
    float x = 0.0f;  // pixels from the axis' left edge
    int32_t row = 0;
    TGridLevel level = TGridLevel::Beat;
};

class TTimelineView {
public:
    // Lines closer than this many pixels are left out, level by level.
    static constexpr float MinLineSpacing = 6.0f;
    static constexpr float MinPixelsPerSecond = 0.5f;
    static constexpr float MaxPixelsPerSecond = 2000.0f;

    void SetWidth(float pixels) { width_ = pixels; }
    [[nodiscard]] float Width() const { return width_; }
    [[nodiscard]] float LeftSeconds() const { return leftSeconds_; }
    [[nodiscard]] float PixelsPerSecond() const { return pixelsPerSecond_; }

    [[nodiscard]] float XOf(float seconds) const { return (seconds - leftSeconds_) * pixelsPerSecond_; }
    [[nodiscard]] float SecondsAt(float x) const { return leftSeconds_ + x / pixelsPerSecond_; }

    // Shows `seconds` seconds across the width from the start.
    void Fit(float seconds);
    // Zooms by `factor` keeping the time under pixel x where it is.
    void ZoomAround(float x, float factor);
    // Scrolls by a number of pixels (positive: later); never before 0 s.
    void ScrollBy(float pixels);
    // Scrolls just enough to keep `seconds` in view.
    void Follow(float seconds);

    // Fills `out` with the grid lines in view, coarsest level first where
    // lines meet; returns how many it wrote (at most out.size()).
    size_t GridLines(float bpm, std::span<TGridLine> out) const;

    // Patterns from one labelled pattern line to the next, a power of two:
    // the fewest that keep labels `labelPixels` wide (gap included) from
    // running into each other. Lines are thinned by powers of two as well,
    // so every label falls on a line drawn.
    [[nodiscard]] int32_t PatternLabelStep(float bpm, float labelPixels) const;

private:
    float width_ = 800.0f;
    float leftSeconds_ = 0.0f;
    float pixelsPerSecond_ = 20.0f;
};
