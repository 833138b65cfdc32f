#pragma once
// Spectrum magnitudes of decoded music: a 512-point real FFT (FFTW, single
// precision) of the frames just before a position, mixed to mono and
// Hann-windowed. The plan and buffers are made once by the constructor, so an
// analysis allocates nothing. No SDL. One thread at a time (FFTW planning is
// not thread-safe: construct on the main thread).
#include "audio/MusicDecoder.h"

#include <cstdint>
#include <span>

struct fftwf_plan_s;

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

    float* input_ = nullptr;        // WindowFrames windowed mono samples
    float (*output_)[2] = nullptr;  // WindowFrames / 2 + 1 complex bins
    fftwf_plan_s* plan_ = nullptr;
    float window_[WindowFrames] = {};
};
