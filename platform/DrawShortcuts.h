#pragma once
// Switches for the drawing shortcuts that save the rasteriser work without
// changing the picture: culling faces that point away, trimming additive
// sprites to the lit part of their texture, and sampling textures that are
// never shrunk without mipmaps. All are on; tests turn one off to draw the
// plain way and compare the two pictures. Process-wide, main thread only.

struct TDrawShortcuts {
    bool cullHiddenFaces = true;
    bool trimSprites = true;
    bool filterByUse = true;
};

inline TDrawShortcuts& DrawShortcuts()
{
    static TDrawShortcuts shortcuts;
    return shortcuts;
}
