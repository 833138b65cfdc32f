#pragma once
// Where the editor's panels go in the window, docked around a view of the
// demo's own: the tracker down the left, the timeline and the script panel
// along the bottom above the status strip, the picture in the rest, so the
// whole picture stays in sight while editing. Window coordinates (ImGui's
// and the mouse's: origin top left, y down); ToDrawable turns a rectangle
// into the frame buffer's pixels (origin bottom left), where the picture is
// drawn. No GL, no SDL.
#include "platform/Letterbox.h"

struct TPanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const TPanelRect&) const = default;
};

struct TPanelLayout {
    TPanelRect tracker;
    TPanelRect picture;  // the demo's view; the layout is letterboxed into it
    TPanelRect timeline;
    TPanelRect script;
    TPanelRect status;
    TPanelRect keys;  // the keys panel, at the picture's right; empty without it
};

// The panels in a window of width x height; withKeys gives the keys panel a
// column of its own, taken from the picture's side.
[[nodiscard]] TPanelLayout DockedPanels(float width, float height, bool withKeys = false);

// rect of a window windowHeight high, in a frame buffer scaleX, scaleY times
// as large (a high-density display), in whole pixels with the origin at the
// bottom left.
[[nodiscard]] TViewRect ToDrawable(const TPanelRect& rect, float windowHeight, float scaleX, float scaleY);
