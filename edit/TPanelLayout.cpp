#include "edit/TPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float TrackerShare = 0.40f;   // of the width, at the left
constexpr float BottomShare = 0.26f;    // of the height: the timeline and the script
constexpr float TimelineShare = 0.62f;  // of the bottom strip's width
constexpr float KeysShare = 0.24f;      // of the width, at the right, when shown
constexpr float StatusHeight = 20.0f;
}  // namespace

TPanelLayout DockedPanels(float width, float height, bool withKeys)
{
    const float w = std::max(width, 0.0f);
    const float h = std::max(height, 0.0f);
    const float status = std::min(StatusHeight, h);
    const float bottom = std::floor((h - status) * BottomShare);
    const float upper = h - status - bottom;
    const float left = std::floor(w * TrackerShare);
    const float timeline = std::floor(w * TimelineShare);
    TPanelLayout layout;
    layout.tracker = {0.0f, 0.0f, left, upper};
    layout.picture = {left, 0.0f, w - left, upper};
    layout.timeline = {0.0f, upper, timeline, bottom};
    layout.script = {timeline, upper, w - timeline, bottom};
    layout.status = {0.0f, h - status, w, status};
    if (withKeys) {
        const float keys = std::floor(w * KeysShare);
        layout.picture.width -= keys;
        layout.keys = {w - keys, 0.0f, keys, upper};
    }
    return layout;
}

TViewRect ToDrawable(const TPanelRect& rect, float windowHeight, float scaleX, float scaleY)
{
    // Edges rounded, not sizes: neighbouring rectangles keep sharing an edge.
    const auto pixel = [](float value) { return static_cast<int>(std::nearbyint(value)); };
    const int left = pixel(rect.x * scaleX);
    const int right = pixel((rect.x + rect.width) * scaleX);
    const int bottom = pixel((windowHeight - rect.y - rect.height) * scaleY);
    const int top = pixel((windowHeight - rect.y) * scaleY);
    return {left, bottom, std::max(right - left, 0), std::max(top - bottom, 0)};
}
