#include "host/TDisplayPacer.h"

#include "platform/DisplayPacing.h"

#include <chrono>
#include <thread>

namespace {
// Frames a second of a real-time run whose display does not say its rate.
constexpr int FallbackFrameRate = 60;
}  // namespace

void TDisplayPacer::Start()
{
    // A frame nobody sees takes the rasteriser's time from the next one.
    SyncSwapsToDisplay();
    pacer_.emplace(1.0 / DisplayRefreshRate(CurrentWindow, FallbackFrameRate));
}

void TDisplayPacer::Wait()
{
    if (!pacer_) {
        return;
    }
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(pacer_->WaitAfter(now)));
}
