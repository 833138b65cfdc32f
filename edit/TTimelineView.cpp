/*
 * Maps demo seconds to pixel columns through a left edge and a zoom, and derives the visible grid
 * at a tempo. Zoom, scroll and follow keep the left edge at or after 0 s and the zoom within its
 * limits; GridLines and PatternLabelStep read that state to place and thin lines and labels.
 */
#include "edit/TTimelineView.h"

#include <algorithm>
#include <cmath>

void TTimelineView::Fit(float seconds)
{
    leftSeconds_ = 0.0f;
    // Without a positive duration and width the zoom is left as it was; 200 s across 800 pixels
    // gives 4 pixels per second.
    if (seconds > 0.0f && width_ > 0.0f) {
        pixelsPerSecond_ = std::clamp(width_ / seconds, MinPixelsPerSecond, MaxPixelsPerSecond);
    }
}

void TTimelineView::ZoomAround(float x, float factor)
{
    // Written negated so a NaN factor is rejected as well.
    if (!(factor > 0.0f)) {
        return;
    }
    const float anchor = SecondsAt(x);
    pixelsPerSecond_ = std::clamp(pixelsPerSecond_ * factor, MinPixelsPerSecond, MaxPixelsPerSecond);
    // From left 10 s at 20 px/s, x=100 anchors 15 s; doubling gives 40 px/s and left 12.5 s,
    // keeping 15 s at x=100 unless the 0 s floor shifts it.
    leftSeconds_ = std::max(anchor - x / pixelsPerSecond_, 0.0f);
}

void TTimelineView::ScrollBy(float pixels)
{
    leftSeconds_ = std::max(leftSeconds_ + pixels / pixelsPerSecond_, 0.0f);
}

void TTimelineView::Follow(float seconds)
{
    const float span = width_ / pixelsPerSecond_;
    if (seconds < leftSeconds_ || seconds > leftSeconds_ + span) {
        // Page-wise, as a tracker does: the playhead comes back at a tenth.
        leftSeconds_ = std::max(seconds - span * 0.1f, 0.0f);
    }
}

size_t TTimelineView::GridLines(float bpm, std::span<TGridLine> out) const
{
    if (!(bpm > 0.0f) || out.empty()) {
        return 0;
    }
    // A row is a sixteenth note: at 120 bpm, 0.125 s.
    const double rowSeconds = 15.0 / bpm;
    // The finest level whose lines stay apart; a line takes the coarsest level it is on.
    int32_t step = 4;
    // Tries beat, bar and pattern spacing in turn; at 120 bpm and 5 px/s beats are 2.5 px apart
    // and bars 10 px, so bars are drawn.
    while (step <= 64 && rowSeconds * step * pixelsPerSecond_ < MinLineSpacing) {
        step *= 4;
    }
    // Past patterns the step doubles, staying a multiple of 64 so every line drawn is a pattern
    // line.
    if (step > 64) {
        step = 64;
        while (rowSeconds * step * pixelsPerSecond_ < MinLineSpacing) {
            step *= 2;
        }
    }
    // The first multiple of step at or after the left edge.
    const double firstRow = std::ceil(leftSeconds_ / rowSeconds / step) * step;
    size_t count = 0;
    for (double row = firstRow; count < out.size(); row += step) {
        const float x = XOf(static_cast<float>(row * rowSeconds));
        if (x > width_ || row > 2147483647.0) {
            break;
        }
        const auto r = static_cast<int32_t>(row);
        const TGridLevel level = r % 64 == 0 ? TGridLevel::Pattern : r % 16 == 0 ? TGridLevel::Bar : TGridLevel::Beat;
        out[count++] = {x, r, level};
    }
    return count;
}

int32_t TTimelineView::PatternLabelStep(float bpm, float labelPixels) const
{
    if (!(bpm > 0.0f)) {
        return 1;
    }
    const double patternPixels = 64.0 * 15.0 / bpm * pixelsPerSecond_;
    int32_t step = 1;
    // At 120 bpm and 2 px/s a pattern is 16 pixels, so a 100-pixel label needs a step of 8 (128
    // pixels).
    while (step < (1 << 30) && step * patternPixels < labelPixels) {
        step *= 2;
    }
    return step;
}
