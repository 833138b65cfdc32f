/*
 * Mixes the WindowFrames frames before a position to mono, applies a precomputed Hann window, runs
 * a kissfft real FFT and turns the lowest bins into scaled magnitudes. The constructor builds the
 * FFT configuration and the window once. Analyze calls MixWindow to fill the state's input buffer,
 * and the transform then writes into its output buffer.
 */
#include "audio/MusicFft.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {
// The periodic Hann window averages 1/2 and a real sine of amplitude A puts
// A/2 of it in each of its two mirrored bins: a bin-centred full-scale sine
// sums to N/4, so 4/N brings it to 1.
constexpr float MagnitudeScale = 4.0f / TMusicFft::WindowFrames;
}  // namespace

struct TMusicFft::TState {
    kiss_fftr_cfg config = nullptr;
    kiss_fft_scalar input[WindowFrames] = {};  // windowed mono samples
    kiss_fft_cpx output[WindowFrames / 2 + 1] = {};
};

TMusicFft::TMusicFft() : state_(std::make_unique<TState>())
{
    state_->config = kiss_fftr_alloc(WindowFrames, 0, nullptr, nullptr);
    if (!state_->config) {
        throw std::bad_alloc();
    }
    // Periodic Hann: dividing by WindowFrames rather than WindowFrames - 1 leaves window_[0] at 0
    // and never reaches 0 again at the end; n = 256 gives phase pi and weight 1.
    for (int n = 0; n < WindowFrames; ++n) {
        const double phase = 2.0 * std::numbers::pi * n / WindowFrames;
        window_[n] = static_cast<float>(0.5 - 0.5 * std::cos(phase));
    }
}

TMusicFft::~TMusicFft()
{
    kiss_fftr_free(state_->config);
}

void TMusicFft::MixWindow(const TDecodedMusic& music, int64_t endFrame)
{
    const int channels = music.channels;
    const int64_t frames = music.Frames();
    const float channelWeight = channels > 0 ? 1.0f / channels : 0.0f;
    const int64_t first = endFrame - WindowFrames;
    for (int n = 0; n < WindowFrames; ++n) {
        const int64_t frame = first + n;
        float sum = 0.0f;
        // Frames before the music's start or past its end add nothing, so they count as silence;
        // an endFrame of 0 yields all zeros.
        if (frame >= 0 && frame < frames) {
            const float* sample = music.samples.data() + frame * channels;
            for (int c = 0; c < channels; ++c) {
                sum += sample[c];
            }
        }
        state_->input[n] = sum * channelWeight * window_[n];
    }
}

void TMusicFft::Analyze(const TDecodedMusic& music, int64_t endFrame, std::span<float> bands)
{
    MixWindow(music, endFrame);
    kiss_fftr(state_->config, state_->input, state_->output);
    const int count = static_cast<int>(std::min(bands.size(), static_cast<size_t>(Bands)));
    for (int k = 0; k < count; ++k) {
        const float re = state_->output[k].r;
        const float im = state_->output[k].i;
        bands[k] = std::sqrt(re * re + im * im) * MagnitudeScale;
    }
}
