#include "platform/Letterbox.h"

#include <cmath>
#include <cstdint>

TViewRect LetterboxRect(int layoutWidth, int layoutHeight, int drawableWidth, int drawableHeight)
{
    if (layoutWidth <= 0 || layoutHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return {0, 0, drawableWidth > 0 ? drawableWidth : 0, drawableHeight > 0 ? drawableHeight : 0};
    }
    // Compare the aspects in integers, so equal aspects give the whole
    // drawable exactly and no one-pixel bar from rounding.
    const int64_t wide = int64_t{drawableWidth} * layoutHeight;
    const int64_t tall = int64_t{drawableHeight} * layoutWidth;
    TViewRect rect{0, 0, drawableWidth, drawableHeight};
    if (wide > tall) {
        rect.width = static_cast<int>(std::nearbyint(double(tall) / layoutHeight));
        rect.x = (drawableWidth - rect.width) / 2;
    } else if (tall > wide) {
        rect.height = static_cast<int>(std::nearbyint(double(wide) / layoutWidth));
        rect.y = (drawableHeight - rect.height) / 2;
    }
    return rect;
}
