#pragma once
// The music position as the main thread reads it. The audio callback runs
// once per buffer (every 23 ms at 1024 frames), so its own count of frames
// moves in steps; this clock runs on from the last published anchor at the
// playback rate and eases towards it, so the position moves smoothly from one
// frame to the next, never runs backwards (except through Jump) and never
// passes the anchor's limit. No SDL. Main thread only.
#include <cstdint>

// What the audio callback last published about one stream. Positions are
// frames of the source; times are steady-clock seconds.
struct TPlaybackAnchor {
    double frame = 0.0;  // source frame heard at timeSeconds
    double timeSeconds = 0.0;
    double framesPerSecond = 0.0;  // source frames heard per real second from then on
    double limitFrame = 0.0;       // the clock never passes it: the end of the file once ended
    uint32_t seekGeneration = 0;   // the last seek the callback had applied
};

class TMusicClock {
public:
    // Moves the position to frame (backwards too); the next Read starts from
    // there without easing.
    void Jump(double frame);

    // The position at nowSeconds following anchor.
    [[nodiscard]] double Read(const TPlaybackAnchor& anchor, double nowSeconds);

    // The position last returned or jumped to.
    [[nodiscard]] double Frame() const { return frame_; }

private:
    double frame_ = 0.0;
    double lastSeconds_ = 0.0;
    bool fresh_ = true;  // no Read since the last Jump
};
