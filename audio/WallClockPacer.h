#pragma once
// Keeps an output that has no clock of its own on the wall clock. SDL's
// dummy driver sleeps a truncated buffer length between callbacks and wakes
// late under load: measured, it consumes 1 to 6 % slower than real time.
// Nobody hears it, so its callback asks the pacer instead: frames that fell
// due while it slept are rendered and dropped, and a callback that comes a
// whole buffer early plays silence without consuming any. No SDL. The audio
// thread only.
#include <cstdint>

class TWallClockPacer {
public:
    explicit TWallClockPacer(int framesPerSecond = 44100) : rate_(framesPerSecond) {}

    struct TPlan {
        int64_t dropFrames = 0;  // render and discard these first
        bool play = true;        // then render the buffer (else silence)
    };

    // What a callback for a buffer of frames at nowSeconds should do.
    [[nodiscard]] TPlan Plan(int frames, double nowSeconds);

    // When the next frame rendered is heard (steady-clock seconds).
    [[nodiscard]] double NextFrameSeconds() const;

    // Counts frames rendered, dropped or played.
    void Consume(int64_t frames) { consumedFrames_ += frames; }

private:
    int rate_;
    bool started_ = false;
    double startSeconds_ = 0.0;
    int64_t consumedFrames_ = 0;
};
