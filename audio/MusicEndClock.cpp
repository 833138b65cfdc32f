/*
 * Passes positions below the length through unchanged; from the first read at or past the end, it
 * returns the length plus the real time since that read, times the speed.
 */
#include "audio/MusicEndClock.h"

TMusicEndClock::TMusicEndClock(float lengthSeconds, float speed) : length_(lengthSeconds), speed_(speed) {}

float TMusicEndClock::Read(float positionSeconds, double nowSeconds)
{
    if (length_ <= 0.0f || positionSeconds < length_) {
        ended_ = false;
        return positionSeconds;
    }
    if (!ended_) {
        ended_ = true;
        endedAtSeconds_ = nowSeconds;
    }
    const double after = (nowSeconds - endedAtSeconds_) * static_cast<double>(speed_);
    return static_cast<float>(static_cast<double>(length_) + after);
}
