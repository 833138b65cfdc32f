/*
 * Formats demo time and row as two strings and draws them in white over a filled black box,
 * between BeginOverlay and EndOverlay.
 */
#include "gl/TimerOverlay.h"

#include "gl/BitmapFont.h"
#include "gl/Overlay2D.h"

#include <cmath>

std::string TimerSecondsText(float demoTime)
{
    // Rounds to the nearest tenth under the current rounding mode: 12.34 s gives 123.
    const double tenths = std::nearbyint(static_cast<double>(demoTime) * 10.0);
    return "SECONDSx10: " + std::to_string(static_cast<long long>(tenths));
}

std::string TimerStampText(int32_t row)
{
    // For row 300: 300/64 = 4, (300/16)%4 = 2, (300/4)%4 = 3 and 300%4 = 0, giving "4 :: 2 :: 3 ::
    // 0".
    return "TIMESTAMP: " + std::to_string(row / 64) + " :: " + std::to_string((row / 16) % 4) +
           " :: " + std::to_string((row / 4) % 4) + " :: " + std::to_string(row % 4);
}

void DrawTimerOverlayText(float demoTime, int32_t row)
{
    BeginOverlay();
    FillRect({0.0f, 0.0f, 0.0f, 1.0f}, 100.0f, 475.0f, 200.0f, 40.0f);
    DrawText(TimerSecondsText(demoTime), 100.0f, 100.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    DrawText(TimerStampText(row), 100.0f, 120.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    EndOverlay();
}
