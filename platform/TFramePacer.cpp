/*
 * Computes the wait before the next frame; a first frame or a late one restarts the schedule from
 * now, so with a 0.02 s period a frame at 1.005 after a deadline of 1.01 waits 0.005.
 */
#include "platform/TFramePacer.h"

double TFramePacer::WaitAfter(double nowSeconds)
{
    if (!started_ || nowSeconds >= next_) {
        started_ = true;
        next_ = nowSeconds + period_;
        return 0.0;
    }
    const double wait = next_ - nowSeconds;
    next_ += period_;
    return wait;
}
