#pragma once
// Key presses as events, for edit mode's transport keys: the frame loop's
// keyboard is a snapshot and would miss a press shorter than a frame, and
// presses pushed by tests (SDL_PushEvent) never reach the snapshot. Collects
// from the moment Start is called; main thread only.
#include <cstdint>
#include <vector>

struct TKeyPress {
    int code = 0;        // scan-set-1 code of the physical key (TEINKeyboardDevice), 0 if none
    char character = 0;  // the printable ASCII character the layout gives the key, 0 if none
    bool shift = false;
    bool control = false;
};

class TKeyPresses {
public:
    // Starts collecting key-down events (repeats included). Idempotent.
    static void Start();
    // The presses since the last call, oldest first.
    [[nodiscard]] static std::vector<TKeyPress> Take();
};
