/*
 * Tests the spectrum analyzer on synthetic sines. Tone builds interleaved samples with one gain
 * per channel, and Analyze runs one analysis on the window that ends at a given frame. The bands
 * are checked for scale, Hann leakage, mono mixing and zeros where the window lies outside the
 * music. Tones sit on exact band centres, multiples of BandHz, so the expected values come out
 * exact.
 */
#include "audio/MusicFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// seconds of a tone per channel: gains[c] scales channel c.
TDecodedMusic Tone(double frequency, std::vector<float> gains, double seconds = 0.5, int sampleRate = 44100)
{
    TDecodedMusic music;
    music.channels = static_cast<int>(gains.size());
    music.sampleRate = sampleRate;
    const auto frames = static_cast<int64_t>(seconds * sampleRate);
    for (int64_t f = 0; f < frames; ++f) {
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(f) / sampleRate;
        for (const float gain : gains) {
            music.samples.push_back(gain * static_cast<float>(std::sin(phase)));
        }
    }
    return music;
}

std::vector<float> Analyze(const TDecodedMusic& music, int64_t endFrame)
{
    TMusicFft analyzer;
    // The bands are preset to -1 so that any band the analyzer leaves unwritten fails the zero
    // checks.
    std::vector<float> bands(TMusicFft::Bands, -1.0f);
    analyzer.Analyze(music, endFrame, bands);
    return bands;
}

// Hz per band at 44100: band k is centred on k × BandHz.
constexpr double BandHz = 44100.0 / TMusicFft::WindowFrames;

TEST(SpectrumScale, FullScaleSineOnABandGivesOne)
{
    const std::vector<float> bands = Analyze(Tone(16 * BandHz, {1.0f, 1.0f}), 10000);
    EXPECT_NEAR(bands[16], 1.0f, 1e-3f);
    // A Hann window puts half of it in each neighbour and nothing further.
    EXPECT_NEAR(bands[15], 0.5f, 1e-3f);
    EXPECT_NEAR(bands[17], 0.5f, 1e-3f);
    for (int k = 0; k < TMusicFft::Bands; ++k) {
        if (std::abs(k - 16) > 1) {
            EXPECT_LT(bands[k], 1e-4f) << "band " << k;
        }
    }
}

TEST(SpectrumScale, MagnitudeFollowsAmplitude)
{
    const std::vector<float> bands = Analyze(Tone(40 * BandHz, {0.25f}), 10000);
    EXPECT_NEAR(bands[40], 0.25f, 1e-3f);
}

TEST(SpectrumMix, ChannelsAreAveragedToMono)
{
    // Opposite gains cancel in the mono average, leaving no band above noise.
    const std::vector<float> opposite = Analyze(Tone(16 * BandHz, {1.0f, -1.0f}), 10000);
    EXPECT_LT(*std::max_element(opposite.begin(), opposite.end()), 1e-5f);
    const std::vector<float> oneSide = Analyze(Tone(16 * BandHz, {1.0f, 0.0f}), 10000);
    // Gains of 1 and 0 average to 0.5, so the full-scale band reads half.
    EXPECT_NEAR(oneSide[16], 0.5f, 1e-3f);
}

TEST(SpectrumWindow, FramesOutsideTheMusicAreSilence)
{
    const TDecodedMusic music = Tone(16 * BandHz, {1.0f}, 0.1);
    // Windows ending at or before the first frame, or lying wholly past the last, must give all
    // zeros.
    for (const int64_t end : {int64_t{0}, int64_t{-100}, music.Frames() + 512, music.Frames() + 100000}) {
        const std::vector<float> bands = Analyze(music, end);
        EXPECT_TRUE(std::all_of(bands.begin(), bands.end(), [](float v) { return v == 0.0f; })) << "end " << end;
    }
    // Half a window of tone still shows.
    EXPECT_GT(Analyze(music, 256)[16], 0.2f);
}

TEST(SpectrumWindow, EmptyMusicGivesZeros)
{
    const std::vector<float> bands = Analyze(TDecodedMusic{}, 1000);
    EXPECT_TRUE(std::all_of(bands.begin(), bands.end(), [](float v) { return v == 0.0f; }));
}

}  // namespace
