#pragma once
// Edit mode's probe: each timeline entry's share of the frame, the time from
// the keyboard poll (the frame loop's last step before its entries) or the
// previous entry to the end of this one, as the CPU sees it. Nothing waits
// for GL, so the frame is not slowed down to be measured. Owned by the edit
// host; main thread.
#include "host/TFrameProbe.h"

#include <chrono>
#include <functional>

class TEntryShareProbe : public TFrameProbe {
public:
    void KeyboardPolled() override { mark_ = std::chrono::steady_clock::now(); }
    void EntryRan(size_t barIndex) override;

    // Told every entry's share, in seconds.
    std::function<void(size_t barIndex, double seconds)> report;

private:
    std::chrono::steady_clock::time_point mark_{};
};
