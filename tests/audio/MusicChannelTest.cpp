// The channel driven as the audio callback drives it, on made-up time
// stamps: no device, no sleeping.
#include "audio/MusicChannel.h"
#include "audio/MusicFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The fake device plays buffers of 1024 stereo frames at 44100 Hz, so each buffer lasts 1024 /
// 44100, about 0.02322 s; RenderBuffers steps its time stamps by that amount.
constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;
constexpr int BufferFrames = 1024;
constexpr double BufferSeconds = static_cast<double>(BufferFrames) / OutputRate;

// Builds interleaved float frames of a sine, with the frame count rounded to the nearest whole
// frame; channel c peaks at (c + 1) * 0.25, so in stereo the left reaches 0.25 and the right 0.5.
TDecodedMusic Tone(double frequency, double seconds, int channels = 2, int sampleRate = 44100)
{
    TDecodedMusic music;
    music.channels = channels;
    music.sampleRate = sampleRate;
    // A 0.1 s tone at 44100 Hz gives exactly 4410 frames, the offset HoldsAtTheEnd uses to find
    // where silence begins.
    const auto frames = static_cast<int64_t>(std::nearbyint(seconds * sampleRate));
    for (int64_t f = 0; f < frames; ++f) {
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(f) / sampleRate;
        for (int c = 0; c < channels; ++c) {
            // Each channel its own level, to see where it lands.
            music.samples.push_back(static_cast<float>((c + 1) * 0.25 * std::sin(phase)));
        }
    }
    return music;
}

// Plays buffers of output as a device at OutputRate would, buffer k heard
// from k buffers after start; returns everything rendered.
std::vector<float> RenderBuffers(TMusicChannel& channel, int buffers, double start = 0.0, int firstBuffer = 0)
{
    // Buffer k fills floats k * 2048 to k * 2048 + 2047 of the result.
    std::vector<float> out(static_cast<size_t>(buffers) * BufferFrames * OutputChannels, 0.0f);
    for (int k = 0; k < buffers; ++k) {
        float* buffer = out.data() + static_cast<ptrdiff_t>(k) * BufferFrames * OutputChannels;
        // firstBuffer continues an earlier timeline, so firstBuffer 5 stamps its first buffer at 5
        // * 0.02322, about 0.1161 s.
        channel.Render(buffer, BufferFrames, OutputChannels, OutputRate, start + (firstBuffer + k) * BufferSeconds);
    }
    return out;
}

// The output's left channel as music of its own, for the spectrum.
TDecodedMusic LeftChannel(const std::vector<float>& out)
{
    TDecodedMusic music;
    music.channels = 1;
    music.sampleRate = OutputRate;
    // Steps over whole interleaved frames, keeping only the first (left) sample of each.
    for (size_t i = 0; i < out.size(); i += OutputChannels) {
        music.samples.push_back(out[i]);
    }
    return music;
}

// Returns the index of the loudest TMusicFft band over the music up to endFrame; the tests expect
// round(frequency * 512 / 44100), for example 1000 Hz gives round(11.61) = 12.
int PeakBand(const TDecodedMusic& music, int64_t endFrame)
{
    TMusicFft analyzer;
    std::vector<float> bands(TMusicFft::Bands);
    analyzer.Analyze(music, endFrame, bands);
    return static_cast<int>(std::max_element(bands.begin(), bands.end()) - bands.begin());
}

TEST(MusicChannelOutput, NothingBeforePlay)
{
    TMusicChannel channel(Tone(1000.0, 1.0));
    const std::vector<float> out = RenderBuffers(channel, 2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(channel.PositionSeconds(1.0), 0.0);
}

// When the source and output rates match, the rendered output must equal the source sample for
// sample, with no resampling error.
TEST(MusicChannelOutput, SameRateCopiesTheSource)
{
    const TDecodedMusic music = Tone(1000.0, 1.0);
    TMusicChannel channel(music);
    channel.Play();
    const std::vector<float> out = RenderBuffers(channel, 3);
    ASSERT_EQ(out.size(), 3u * BufferFrames * OutputChannels);
    // Compares the 6144 rendered floats with the start of the 88200 source floats.
    EXPECT_TRUE(std::equal(out.begin(), out.end(), music.samples.begin()));
}

TEST(MusicChannelOutput, MonoGoesToBothSides)
{
    TMusicChannel channel(Tone(1000.0, 1.0, 1));
    channel.Play();
    const std::vector<float> out = RenderBuffers(channel, 1);
    for (int f = 0; f < BufferFrames; ++f) {
        ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "frame " << f;
    }
    // The mono source peaks at 0.25, so a peak above 0.2 shows that the copied samples are not
    // silence.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.2f);
}

// A factor of 0.5 turns 44100 into 22050, so the 2000 Hz tone is heard at 1000 Hz, which is band
// 12; 40 buffers give about 0.93 s to analyse.
TEST(MusicChannelOutput, HalfRatePlaysAnOctaveLower)
{
    TMusicChannel channel(Tone(2000.0, 2.0));
    channel.Play();
    channel.ScaleRate(0.5);
    EXPECT_EQ(channel.PlaybackFrequency(), 22050);
    const TDecodedMusic out = LeftChannel(RenderBuffers(channel, 40));
    EXPECT_EQ(PeakBand(out, out.Frames()), static_cast<int>(std::nearbyint(1000.0 * 512 / OutputRate)));
}

TEST(MusicChannelOutput, OtherSourceRatesPlayAtTheirOwnPitch)
{
    // 48 kHz music on a 44.1 kHz output: resampled, same tone.
    TMusicChannel channel(Tone(3000.0, 1.0, 2, 48000));
    channel.Play();
    const TDecodedMusic out = LeftChannel(RenderBuffers(channel, 20));
    EXPECT_EQ(PeakBand(out, out.Frames()), static_cast<int>(std::nearbyint(3000.0 * 512 / OutputRate)));
    // After 20 buffers, about 0.4644 s, the position matches output time within 1 ms, so it counts
    // seconds of the 48 kHz source, not output frames.
    EXPECT_NEAR(channel.PositionSeconds(20 * BufferSeconds), 20 * BufferSeconds, 1e-3);
}

// ---- Rate ----------------------------------------------------------------------

TEST(MusicChannelRate, ScalesTheCurrentFrequencyRoundingHalfToEven)
{
    // 44101 * 0.5 = 22050.5, which rounds to even as 22050; scaling by 3 then gives 66150, because
    // the factor applies to the current frequency rather than the source rate.
    TMusicChannel channel(Tone(1000.0, 0.1, 2, 44101));
    channel.ScaleRate(0.5);  // 22050.5
    EXPECT_EQ(channel.PlaybackFrequency(), 22050);
    channel.ScaleRate(3.0);
    EXPECT_EQ(channel.PlaybackFrequency(), 66150);
}

TEST(MusicChannelRate, NonsenseFactorsKeepAPlayableFrequency)
{
    // A factor of 0 or NaN leaves a frequency of 1 Hz, and rendering must still move the position
    // forward.
    TMusicChannel channel(Tone(1000.0, 0.1));
    channel.ScaleRate(0.0);
    EXPECT_EQ(channel.PlaybackFrequency(), 1);
    channel.ScaleRate(std::nanf(""));
    EXPECT_EQ(channel.PlaybackFrequency(), 1);
    channel.Play();
    RenderBuffers(channel, 2);  // clamped to what the resampler takes
    EXPECT_GT(channel.PositionSeconds(2 * BufferSeconds), 0.0);
}

// ---- Position ------------------------------------------------------------------

TEST(MusicChannelPosition, FollowsTheRenderedBuffers)
{
    TMusicChannel channel(Tone(1000.0, 2.0));
    channel.Play();
    RenderBuffers(channel, 10);
    // Buffer 9 is heard from 9 buffers on; half way through it:
    EXPECT_NEAR(channel.PositionSeconds(9.5 * BufferSeconds), 9.5 * BufferSeconds, 1e-6);
}

TEST(MusicChannelPosition, HalfRateAdvancesAtHalfSpeed)
{
    TMusicChannel channel(Tone(1000.0, 2.0));
    channel.Play();
    channel.ScaleRate(0.5);
    // 43 buffers last about 0.9986 s; the read is half way through the last one, about 0.9869 s,
    // so at half rate the expected position is about 0.4934 s.
    const int buffers = 43;  // about a second
    RenderBuffers(channel, buffers);
    const double heard = (buffers - 0.5) * BufferSeconds;
    EXPECT_NEAR(channel.PositionSeconds(heard), heard / 2, 1e-4);
}

TEST(MusicChannelPosition, SeekHoldsUntilTheCallbackTakesItUp)
{
    TMusicChannel channel(Tone(1000.0, 4.0));
    channel.Play();
    RenderBuffers(channel, 4);
    // Until Render takes up the seek, PositionSeconds reports 2.0 whatever time it is given.
    channel.Seek(2.0);
    EXPECT_EQ(channel.PositionSeconds(4 * BufferSeconds), 2.0);
    EXPECT_EQ(channel.PositionSeconds(5 * BufferSeconds), 2.0);
    RenderBuffers(channel, 1, 0.0, 5);
    EXPECT_NEAR(channel.PositionSeconds(5.5 * BufferSeconds), 2.0 + 0.5 * BufferSeconds, 1e-6);
}

TEST(MusicChannelPosition, SeekPlaysFromThere)
{
    const TDecodedMusic music = Tone(1000.0, 4.0);
    TMusicChannel channel(music);
    channel.Play();
    // A seek made before the first Render sets where that first buffer starts: 1 s is frame 44100,
    // which is float 88200 in the interleaved stereo samples.
    channel.Seek(1.0);
    const std::vector<float> out = RenderBuffers(channel, 1);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), music.samples.begin() + 44100 * 2));
}

TEST(MusicChannelPosition, SeekPastTheEndClampsToIt)
{
    TMusicChannel channel(Tone(1000.0, 1.0));
    channel.Play();
    // The target of 30 s is clamped to the 1 s length; the buffer after it is silent and the
    // position stays at 1.0.
    channel.Seek(30.0);
    EXPECT_EQ(channel.PositionSeconds(0.0), 1.0);
    const std::vector<float> out = RenderBuffers(channel, 1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(channel.PositionSeconds(0.5), 1.0);
}

TEST(MusicChannelPosition, HoldsAtTheEnd)
{
    TMusicChannel channel(Tone(1000.0, 0.1));
    channel.Play();
    // The tone has 4410 frames and 8 buffers cover 8192, so everything after the tone must be zero
    // while the position holds at 0.1.
    const std::vector<float> out = RenderBuffers(channel, 8);
    EXPECT_EQ(channel.PositionSeconds(8 * BufferSeconds), 0.1);
    EXPECT_EQ(channel.PositionSeconds(100.0), 0.1);
    // What follows the end is silence.
    EXPECT_TRUE(std::all_of(out.begin() + 4410 * OutputChannels, out.end(), [](float v) { return v == 0.0f; }));
}

TEST(MusicChannelPosition, PlayStartsAgainFromTheBeginning)
{
    TMusicChannel channel(Tone(1000.0, 0.1));
    channel.Play();
    RenderBuffers(channel, 8);
    // A second Play resets the position to 0; the next buffer, stamped at buffer 8, then reads
    // half a buffer in.
    channel.Play();
    EXPECT_EQ(channel.PositionSeconds(8 * BufferSeconds), 0.0);
    RenderBuffers(channel, 1, 0.0, 8);
    EXPECT_NEAR(channel.PositionSeconds(8.5 * BufferSeconds), 0.5 * BufferSeconds, 1e-6);
}

}  // namespace
