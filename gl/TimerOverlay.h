#pragma once
// The author's timer overlay: demo time in tenths of a second and the row as
// pattern :: bar :: beat :: row, white on a black box near the top left.
#include <cstdint>
#include <string>

[[nodiscard]] std::string TimerSecondsText(float demoTime);
[[nodiscard]] std::string TimerStampText(int32_t row);

// Draws the box and both lines. GL context current, font created.
void DrawTimerOverlayText(float demoTime, int32_t row);
