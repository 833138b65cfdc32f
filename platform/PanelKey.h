#pragma once
// A key press for the editor panels: the physical key as a PC scan-set-1
// code (the keyboard's numbering, Escape = 1), the character the layout
// gives it (0 when none) and the modifiers. No SDL.
struct TPanelKey {
    int code = 0;
    char character = 0;
    bool shift = false;
    bool control = false;
};
