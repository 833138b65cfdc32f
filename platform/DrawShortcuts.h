#pragma once
// Switches for the drawing shortcuts that save the rasteriser work without
// changing the picture: culling faces that point away and trimming additive
// sprites to the lit part of their texture. Both are on; tests turn one off
// to draw the plain way and compare the two pictures, and --plain-drawing
// turns both off for a capture to compare with. Process-wide, main thread.

struct TDrawShortcuts {
    bool cullHiddenFaces = true;
    bool trimSprites = true;
};

inline TDrawShortcuts& DrawShortcuts()
{
    static TDrawShortcuts shortcuts;
    return shortcuts;
}
