#pragma once
// Where the demo's picture goes in a drawable of another size: the script's
// layout (RESOLUTIONX x RESOLUTIONY) scaled as large as it fits, keeping its
// aspect, centred, with black bars on the two sides that are left over. No
// GL: the window applies the rectangle.

struct TViewRect {
    int x = 0;  // from the left, drawable pixels
    int y = 0;  // from the bottom
    int width = 0;
    int height = 0;

    bool operator==(const TViewRect&) const = default;
};

// The rectangle of the drawable that shows the layout. A layout or drawable
// without area gives the whole drawable.
[[nodiscard]] TViewRect LetterboxRect(int layoutWidth, int layoutHeight, int drawableWidth, int drawableHeight);
