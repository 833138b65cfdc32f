#include "audio/MusicFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The periodic Hann window averages 1/2 and a real sine of amplitude A puts
// A/2 of it in each of its two mirrored bins: a bin-centred full-scale sine
// sums to N/4, so 4/N brings it to 1.
constexpr float MagnitudeScale = 4.0f / TMusicFft::WindowFrames;
}  // namespace

TMusicFft::TMusicFft()
{
    input_ = fftwf_alloc_real(WindowFrames);
    output_ = fftwf_alloc_complex(WindowFrames / 2 + 1);
    plan_ = fftwf_plan_dft_r2c_1d(WindowFrames, input_, output_, FFTW_ESTIMATE);
    for (int n = 0; n < WindowFrames; ++n) {
        const double phase = 2.0 * std::numbers::pi * n / WindowFrames;
        window_[n] = static_cast<float>(0.5 - 0.5 * std::cos(phase));
    }
}

TMusicFft::~TMusicFft()
{
    fftwf_destroy_plan(plan_);
    fftwf_free(output_);
    fftwf_free(input_);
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
        if (frame >= 0 && frame < frames) {
            const float* sample = music.samples.data() + frame * channels;
            for (int c = 0; c < channels; ++c) {
                sum += sample[c];
            }
        }
        input_[n] = sum * channelWeight * window_[n];
    }
}

void TMusicFft::Analyze(const TDecodedMusic& music, int64_t endFrame, std::span<float> bands)
{
    MixWindow(music, endFrame);
    fftwf_execute(plan_);
    const int count = static_cast<int>(std::min(bands.size(), static_cast<size_t>(Bands)));
    for (int k = 0; k < count; ++k) {
        const float re = output_[k][0];
        const float im = output_[k][1];
        bands[k] = std::sqrt(re * re + im * im) * MagnitudeScale;
    }
}
