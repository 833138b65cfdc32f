#pragma once
// Record mode: while the demo plays, a tap on keys 1-8 writes that value into
// the track under the cursor at the row nearest to the moment of the tap, so
// a demo maker can tap beats in time with the music. No GL.
#include "edit/TDemotrackDoc.h"

#include <cstdint>

class TRecorder {
public:
    // The row whose time is nearest to `seconds` at the tempo (ties to the
    // even row); -1 without a tempo or before the demotrack's start.
    [[nodiscard]] static int32_t NearestRow(float seconds, float bpm);

    // Writes `value` (1-8) at the nearest row of the tap in `track`, as one
    // undo step; the row written, or -1 when the tap lands outside the grid.
    static int32_t Tap(TDemotrackDoc& doc, int32_t track, float seconds, float bpm, uint8_t value);
};
