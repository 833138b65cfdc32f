#include "edit/TRecorder.h"

#include <cmath>

int32_t TRecorder::NearestRow(float seconds, float bpm)
{
    if (!(bpm > 0.0f) || !std::isfinite(seconds)) {
        return -1;
    }
    // Rows are a quarter beat: seconds x bpm / 15. Computed in double so the
    // tie between two rows is decided by the time, not by float steps.
    const double rows = std::nearbyint(static_cast<double>(seconds) * static_cast<double>(bpm) / 15.0);
    if (rows < 0.0 || rows > 2147483647.0) {
        return -1;
    }
    return static_cast<int32_t>(rows);
}

int32_t TRecorder::Tap(TDemotrackDoc& doc, int32_t track, float seconds, float bpm, uint8_t value)
{
    const int32_t row = NearestRow(seconds, bpm);
    if (!doc.Contains(track, row)) {
        return -1;
    }
    doc.Set(track, row, value);
    return row;
}
