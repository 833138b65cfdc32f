#pragma once
// Keeps a real-time clock's frames to the display: swaps follow its refresh
// where the driver can, and a frame presented early waits out the rest of
// the refresh period where it cannot. Owned by the clock that plays in real
// time; main thread, with the window's context current.
#include "platform/TFramePacer.h"

#include <optional>

class TDisplayPacer {
public:
    // The window exists: from now on frames are paced.
    void Start();
    // After a present: sleeps until the next frame may start.
    void Wait();

private:
    std::optional<TFramePacer> pacer_;  // none until the window exists
};
