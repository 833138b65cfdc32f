#include "edit/TTransportClock.h"

void TTransportClock::Set(double demoSeconds, float startTime, float speed, float frameDelta)
{
    demoTime_ = static_cast<float>(demoSeconds);
    // As an offline run's first frame: the demo adds the start time back.
    elapsed_ = static_cast<float>(speed != 0.0f ? (demoSeconds - startTime) / speed : 0.0);
    delta_ = frameDelta;
}
