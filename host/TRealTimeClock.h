#pragma once
// The clock of a run someone watches: the music is the clock while it plays,
// the timer when there is none, and past the music's end the time runs on
// over silence. Frames are paced to the display. With loop set, the end of
// the demo takes the music and the timer back to the start time. Owned by
// the platform host; main thread.
#include "audio/MusicEndClock.h"
#include "host/TDemoClock.h"
#include "host/TDisplayPacer.h"
#include "platform/TETimer.h"

class TRealTimeClock : public TDemoClock {
public:
    explicit TRealTimeClock(bool loop) : loop_(loop) {}

    [[nodiscard]] bool Offline() const override { return false; }
    void WindowOpened() override { pacer_.Start(); }
    void OpenAudio() override;
    void Start(const TClockStart& start) override;

    float Elapsed() override;
    [[nodiscard]] float FrameDelta() const override { return timer_.delta; }
    float MusicPosition() override;
    void UpdateSpectrum() override;

    void FramePresented() override { pacer_.Wait(); }
    bool Rewind() override;

private:
    const bool loop_;
    TETimer timer_;
    TDisplayPacer pacer_;
    TMusicStream music_ = 0;
    float startTime_ = 0.0f;
    float speed_ = 1.0f;
    float lastElapsed_ = 0.0f;
    TMusicEndClock musicEnd_{0.0f, 1.0f};
};
