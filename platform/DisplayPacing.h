#pragma once
// Ties the presentation of frames to the display: swaps wait for its
// refresh where the driver can, and the refresh rate caps the frame rate
// where it cannot. Main thread, with the window's context current.
#include "platform/Window.h"

// Asks for swaps synchronised with the display; true when the driver agreed.
bool SyncSwapsToDisplay();

// The refresh rate of the display that shows the window, in frames a
// second; fallback when the window has no display that says (headless).
[[nodiscard]] int DisplayRefreshRate(const WindowInfo& info, int fallback);
