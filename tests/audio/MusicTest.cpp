// The music operations the demo calls, on SDL's dummy driver: it consumes
// audio in real time, so the playback tests sleep, briefly.
#include "audio/Music.h"
#include "core/MessageBox.h"
#include "platform/PlatformOptions.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void SleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

struct TMessage {
    std::string caption;
    std::string text;
};

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformOptions().headless = true;
        SetMessageSink([this](const std::string& caption, const std::string& text) {
            messages.push_back({caption, text});
        });
        ASSERT_TRUE(InitAudio());
    }
    void TearDown() override { SetMessageSink(nullptr); }

    // A stereo tone file opened as a stream.
    TMusicStream OpenTone(const std::string& name, TToneSpec tone)
    {
        const std::string path = dir.File(name);
        std::string error;
        EXPECT_TRUE(WriteTone(path, tone, &error)) << error;
        const TMusicStream stream = OpenMusic(path);
        EXPECT_NE(stream, 0u) << (messages.empty() ? "" : messages.back().text);
        return stream;
    }

    TTempDir dir;
    std::vector<TMessage> messages;
};

constexpr int WavFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int FlacFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int OggFormat = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// ---- Spectrum ---------------------------------------------------------------

struct TSpectrumCase {
    const char* name;
    int format;
    const char* extension;
};

void PrintTo(const TSpectrumCase& file, std::ostream* out)
{
    *out << file.name;
}

class MusicSpectrum : public MusicTest, public ::testing::WithParamInterface<TSpectrumCase> {};

TEST_P(MusicSpectrum, SinePeaksInItsBandAndNowhereElse)
{
    const TSpectrumCase& file = GetParam();
    const TMusicStream stream =
        OpenTone(std::string("sine.") + file.extension, {.format = file.format, .seconds = 2.0, .frequency = 1000.0});
    ASSERT_NE(stream, 0u);
    SetMusicPosition(stream, 1.0f);
    GetSpectrum(stream);

    const int band = static_cast<int>(std::nearbyint(1000.0 * 512 / 44100));
    EXPECT_EQ(std::max_element(Spectrum, Spectrum + 256) - Spectrum, band);
    // 1 kHz lies 0.39 of a band off the band's centre: the Hann window
    // loses a little of it there.
    EXPECT_NEAR(Spectrum[band], 0.9, 0.1);
    // A tone between two bands spreads over the window's main lobe and first
    // side lobe, three bands either side; past them leakage is below -40 dB.
    for (int k = 0; k < 256; ++k) {
        if (std::abs(k - band) > 3) {
            EXPECT_LT(Spectrum[k], 0.01f) << "band " << k;
        }
    }
    for (int k = 256; k < 512; ++k) {
        EXPECT_EQ(Spectrum[k], 0.0f) << "band " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, MusicSpectrum,
                         ::testing::Values(TSpectrumCase{"Wav", WavFormat, "wav"},
                                           TSpectrumCase{"Flac", FlacFormat, "flac"},
                                           TSpectrumCase{"OggVorbis", OggFormat, "ogg"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, SilenceGivesAZeroSpectrum)
{
    const TMusicStream stream = OpenTone("silence.wav", {.format = WavFormat, .frequency = 0.0});
    ASSERT_NE(stream, 0u);
    std::fill(Spectrum, Spectrum + 512, 1.0f);
    SetMusicPosition(stream, 0.5f);
    GetSpectrum(stream);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(Spectrum[k], 0.0f) << "band " << k;
    }
    std::fill(Spectrum, Spectrum + 512, 0.0f);
}

// Effects that step on the demo's clock sample the music at their own times,
// into their own buffer, while the frame's Spectrum stays as published.
TEST_F(MusicTest, BandsAtATimeMatchTheSpectrumThereAndLeaveItAlone)
{
    const TMusicStream stream = OpenTone("bands.wav", {.format = WavFormat, .seconds = 2.0, .frequency = 1000.0});
    ASSERT_NE(stream, 0u);
    GetSpectrumAt(stream, 1.25);
    const std::vector<float> expected(Spectrum, Spectrum + 24);
    GetSpectrumAt(stream, 0.0);
    const std::vector<float> published(Spectrum, Spectrum + 512);
    std::vector<float> bands(24, -1.0f);
    GetSpectrumBandsAt(1.25, bands);
    EXPECT_EQ(bands, expected);
    EXPECT_GT(*std::max_element(bands.begin(), bands.end()), 0.5f);
    EXPECT_EQ(std::vector<float>(Spectrum, Spectrum + 512), published);
    GetSpectrum(0);  // no music analysed: silence
    GetSpectrumBandsAt(1.25, bands);
    EXPECT_TRUE(std::all_of(bands.begin(), bands.end(), [](float v) { return v == 0.0f; }));
    std::fill(Spectrum, Spectrum + 512, 0.0f);
}

// The wave a shader reads beside the spectrum: the samples that end at the
// time asked, mixed to mono, oldest first.
TEST_F(MusicTest, WaveAtATimeIsTheSamplesThatEndThere)
{
    const TMusicStream stream =
        OpenTone("wave.wav", {.format = WavFormat, .seconds = 2.0, .frequency = 1000.0, .amplitude = 0.5});
    ASSERT_NE(stream, 0u);
    GetSpectrumAt(stream, 0.5);
    std::vector<float> wave(512, -1.0f);
    GetWaveAt(1.0, wave);
    for (size_t n = 0; n < wave.size(); n += 37) {
        const double frame = 44100.0 - 512.0 + static_cast<double>(n);
        EXPECT_NEAR(wave[n], 0.5 * std::sin(2.0 * 3.14159265358979 * 1000.0 * frame / 44100.0), 1.0e-3) << n;
    }
    GetWaveAt(2.0 + 256.0 / 44100.0, wave);  // half past the end
    EXPECT_NE(wave[0], 0.0f);
    EXPECT_EQ(wave[300], 0.0f);
    GetSpectrum(0);  // no music analysed: silence
    GetWaveAt(1.0, wave);
    EXPECT_TRUE(std::all_of(wave.begin(), wave.end(), [](float v) { return v == 0.0f; }));
    std::fill(Spectrum, Spectrum + 512, 0.0f);
}

TEST_F(MusicTest, StreamZeroLeavesTheSpectrumAlone)
{
    std::fill(Spectrum, Spectrum + 512, 0.0f);
    GetSpectrum(0);
    EXPECT_TRUE(std::all_of(Spectrum, Spectrum + 512, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(MusicPosition(0), 0.0f);
    // The other operations take stream 0 and do nothing.
    PlayMusic(0);
    SetMusicPosition(0, 3.0f);
    ScaleMusicRate(0, 2.0f);
    EXPECT_EQ(MusicPosition(0), 0.0f);
}

// ---- Files that cannot be opened ---------------------------------------------

TEST_F(MusicTest, MissingFileShowsTheReasonAndGivesStreamZero)
{
    const std::string path = dir.File("missing.ogg");
    EXPECT_EQ(OpenMusic(path), 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Music");
    EXPECT_NE(messages[0].text.find(path), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find("No such file"), std::string::npos) << messages[0].text;
}

TEST_F(MusicTest, CorruptFileShowsTheReasonAndGivesStreamZero)
{
    const std::string path = dir.File("corrupt.ogg");
    std::ofstream(path, std::ios::binary) << "OggS this is not really an Ogg Vorbis stream at all";
    EXPECT_EQ(OpenMusic(path), 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Music");
    const std::string& text = messages[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    // The reason, libsndfile's, follows the name.
    const size_t reason = text.find(path + ": ");
    ASSERT_NE(reason, std::string::npos) << text;
    EXPECT_GT(text.size(), reason + path.size() + 2) << text;
}

// ---- The position ------------------------------------------------------------

TEST_F(MusicTest, SeekReadsBackBeforePlaybackAdvances)
{
    const TMusicStream stream = OpenTone("seek.wav", {.format = WavFormat, .seconds = 4.0});
    ASSERT_NE(stream, 0u);
    PlayMusic(stream);
    SetMusicPosition(stream, 2.0f);
    const auto seeked = Clock::now();
    EXPECT_NEAR(MusicPosition(stream), 2.0f, 0.001f);
    SleepSeconds(0.1);
    const float later = MusicPosition(stream);
    // A loaded machine may sleep longer than asked: bound by the wall time
    // that really passed, plus one audio buffer (23 ms) of slack.
    const double elapsed = SecondsSince(seeked);
    EXPECT_GT(later, 2.05f);
    EXPECT_LT(later, 2.0 + elapsed + 0.025);
}

TEST_F(MusicTest, PositionHoldsBeforePlay)
{
    const TMusicStream stream = OpenTone("idle.wav", {.format = WavFormat});
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(MusicPosition(stream), 0.0f);
    SleepSeconds(0.05);
    EXPECT_EQ(MusicPosition(stream), 0.0f);
}

struct TPositionSample {
    double before = 0.0;  // wall clock just before the read
    double after = 0.0;   // and just after it
    double position = 0.0;
};

// Reads the position every few milliseconds for seconds of wall clock.
std::vector<TPositionSample> SamplePosition(TMusicStream stream, double seconds)
{
    std::vector<TPositionSample> samples;
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
        TPositionSample sample;
        sample.before = SecondsSince(start);
        sample.position = MusicPosition(stream);
        sample.after = SecondsSince(start);
        samples.push_back(sample);
        SleepSeconds(0.003);
    }
    return samples;
}

class MusicPlayback : public MusicTest, public ::testing::WithParamInterface<float> {};

TEST_P(MusicPlayback, PositionAdvancesSmoothlyAtTheRate)
{
    const float factor = GetParam();
    const TMusicStream stream = OpenTone("play.wav", {.format = WavFormat, .seconds = 3.0});
    ASSERT_NE(stream, 0u);
    PlayMusic(stream);
    ScaleMusicRate(stream, factor);
    SleepSeconds(0.1);  // the first buffers are under way

    const std::vector<TPositionSample> samples = SamplePosition(stream, 1.0);
    ASSERT_GT(samples.size(), 100u);
    const TPositionSample& first = samples.front();
    const TPositionSample& last = samples.back();
    const double advance = last.position - first.position;
    const double elapsed = (last.before + last.after - first.before - first.after) / 2;
    EXPECT_NEAR(advance / elapsed, factor, 0.05 * factor);

    // One audio buffer is 1024 frames, 23 ms: a clock that moved per buffer
    // would step by that much. Each step must match the wall time between
    // the two reads instead, within a few milliseconds of easing (more on a
    // machine loaded by sanitizers).
    constexpr double Tolerance = 0.006;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double step = samples[i].position - samples[i - 1].position;
        const double shortest = std::max(samples[i].before - samples[i - 1].after, 0.0);
        const double longest = samples[i].after - samples[i - 1].before;
        ASSERT_GE(step, 0.0) << "read " << i;
        EXPECT_GE(step, (shortest - Tolerance) * factor) << "read " << i;
        EXPECT_LE(step, (longest + Tolerance) * factor) << "read " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, MusicPlayback, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "Normal" : "Half"; });

TEST_F(MusicTest, PositionHoldsAtTheEndOfTheFile)
{
    const TMusicStream stream = OpenTone("end.wav", {.format = WavFormat, .seconds = 3.0});
    ASSERT_NE(stream, 0u);
    PlayMusic(stream);
    SetMusicPosition(stream, 2.8f);
    // 0.2 s of playing reaches the end; a loaded machine may take longer. Wait
    // for the end itself: just before it the clock still glides through the
    // last buffer.
    float atEnd = MusicPosition(stream);
    for (int wait = 0; wait < 100 && atEnd < 3.0f; ++wait) {
        SleepSeconds(0.05);
        atEnd = MusicPosition(stream);
    }
    EXPECT_NEAR(atEnd, 3.0f, 1e-4f);
    SleepSeconds(0.1);
    EXPECT_EQ(MusicPosition(stream), atEnd);
}

}  // namespace
