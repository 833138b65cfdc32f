#pragma once
// Edit mode's clock: the transport says which demo second the next frame
// draws and how long the frame before it was; the demo turns Elapsed back
// into that second with the script's start time and speed, as an offline
// run's first frame does. The spectrum is taken at that second, so a frame
// after a seek shows what a capture from there shows. Frames are paced to
// the display. Owned by the edit host; main thread.
#include "host/TDemoClock.h"
#include "host/TDisplayPacer.h"

class TTransportClock : public TDemoClock {
public:
    [[nodiscard]] bool Offline() const override { return false; }
    void WindowOpened() override { pacer_.Start(); }
    // The edit session plays the music itself.
    void Start(const TClockStart& /*start*/) override {}

    float Elapsed() override { return elapsed_; }
    [[nodiscard]] float FrameDelta() const override { return delta_; }
    float MusicPosition() override { return demoTime_; }
    void UpdateSpectrum() override { GetSpectrumAt(music_, demoTime_); }

    void FramePresented() override { pacer_.Wait(); }

    // The time the next frame draws, the script's start time and speed, and
    // the frame's length.
    void Set(double demoSeconds, float startTime, float speed, float frameDelta);
    // The stream whose spectrum the frames show, 0 when none.
    void SetMusic(TMusicStream stream) { music_ = stream; }
    [[nodiscard]] TMusicStream Music() const { return music_; }

private:
    TDisplayPacer pacer_;
    float elapsed_ = 0.0f;
    float delta_ = 0.0f;
    float demoTime_ = 0.0f;
    TMusicStream music_ = 0;
};
