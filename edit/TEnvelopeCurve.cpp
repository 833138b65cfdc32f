#include "edit/TEnvelopeCurve.h"

#include <algorithm>

void TEnvelopeCurve::Sample(TDemoTracker& tracker, const InputSlot& slot, float fromSeconds, float toSeconds)
{
    peak_ = 1.0f;
    // A binding to a missing track is the frame loop's to report, once.
    if (slot.track < 0 || slot.track >= tracker.TrackCount()) {
        values_.fill(0.0f);
        return;
    }
    const float step = (toSeconds - fromSeconds) / static_cast<float>(SampleCount - 1);
    for (size_t i = 0; i < SampleCount; ++i) {
        const float t = fromSeconds + step * static_cast<float>(i);
        values_[i] = tracker.Envelope(slot.track, slot.value, t, slot.lookahead, slot.width);
        peak_ = std::max(peak_, values_[i]);
    }
}
