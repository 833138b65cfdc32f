#pragma once
// Spectrum magnitudes of decoded music: a 512-point real FFT (kissfft, single
// precision) of the frames just before a position, mixed to mono and
// Hann-windowed. The FFT state and buffers are made once by the constructor,
// so an analysis allocates nothing. No SDL. One analysis at a time per
// object; separate objects may run on separate threads.
#include "audio/MusicDecoder.h"

#include <cstdint>
#include <memory>
#include <span>

class TMusicFft {
public:
    static constexpr int WindowFrames = 512;
    static constexpr int Bands = WindowFrames / 2;
    static constexpr float MaxBand = 2.0f;

    TMusicFft();
    ~TMusicFft();
    TMusicFft(const TMusicFft&) = delete;
    TMusicFft& operator=(const TMusicFft&) = delete;

    // Writes magnitudes, lowest band first, into bands[0..min(size, Bands))
    // from the WindowFrames frames that end just before endFrame; frames
    // outside the music count as silence. A full-scale sine centred on a band
    // gives 1.0 in that band, and samples within full scale never give more
    // than MaxBand.
    void Analyze(const TDecodedMusic& music, int64_t endFrame, std::span<float> bands);

private:
    void MixWindow(const TDecodedMusic& music, int64_t endFrame);

    // The FFT's state and its buffers, in the library's own types.
    struct TState;
    std::unique_ptr<TState> state_;
    float window_[WindowFrames] = {};
};
