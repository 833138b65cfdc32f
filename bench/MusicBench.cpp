// Decoding a whole song, the per-frame spectrum and one audio callback's
// worth of varispeed rendering.
#include "audio/Music.h"
#include "audio/MusicChannel.h"
#include "audio/MusicDecoder.h"
#include "platform/PlatformOptions.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int SongRate = 44100;
constexpr int SongSeconds = 240;

// A few detuned partials with a slow tremolo: busy enough that the encoder
// and decoder do real work, unlike silence or one pure tone.
float SongSample(int64_t frame, int channel)
{
    const double t = static_cast<double>(frame) / SongRate;
    const double tremolo = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 0.5 * t);
    double sum = 0.0;
    for (int partial = 1; partial <= 6; ++partial) {
        const double hz = 110.0 * partial * (1.0 + 0.002 * channel);
        sum += std::sin(2.0 * std::numbers::pi * hz * t) / partial;
    }
    return static_cast<float>(0.3 * tremolo * sum);
}

// A four-minute stereo Ogg Vorbis file, written on first use and kept in
// /tmp for later runs.
const std::string& SongPath()
{
    static const std::string path = [] {
        const std::string file = "/tmp/qv-bench-song-240s.ogg";
        if (std::filesystem::exists(file) && DecodeMusicFile(file).music.Frames() == int64_t{SongSeconds} * SongRate) {
            return file;
        }
        SF_INFO info{};
        info.samplerate = SongRate;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
        if (!out) {
            throw std::runtime_error(std::string("cannot write ") + file + ": " + sf_strerror(nullptr));
        }
        std::vector<float> chunk(2 * SongRate);
        for (int64_t second = 0; second < SongSeconds; ++second) {
            for (int f = 0; f < SongRate; ++f) {
                for (int c = 0; c < 2; ++c) {
                    chunk[static_cast<size_t>(2 * f + c)] = SongSample(second * SongRate + f, c);
                }
            }
            sf_writef_float(out, chunk.data(), SongRate);
        }
        sf_close(out);
        return file;
    }();
    return path;
}

void BM_DecodeFourMinuteOgg(benchmark::State& state)
{
    const std::string& path = SongPath();
    for (auto _ : state) {
        TMusicDecodeResult decoded = DecodeMusicFile(path);
        benchmark::DoNotOptimize(decoded.music.samples.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(SongSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeFourMinuteOgg)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_GetSpectrum(benchmark::State& state)
{
    PlatformOptions().headless = true;
    static const TMusicStream stream = OpenMusic(SongPath());
    SetMusicPosition(stream, 60.0f);
    for (auto _ : state) {
        GetSpectrum(stream);
        benchmark::DoNotOptimize(Spectrum[0]);
    }
}
BENCHMARK(BM_GetSpectrum);

// One audio callback: 1024 frames of the song at a playback factor
// (1 copies, others resample).
void BM_RenderCallback(benchmark::State& state)
{
    static TMusicChannel channel(DecodeMusicFile(SongPath()).music);
    const double factor = static_cast<double>(state.range(0)) / 100.0;
    channel.ScaleRate(factor * SongRate / channel.PlaybackFrequency());
    channel.Play();
    std::vector<float> out(1024 * 2);
    double heardAt = 0.0;
    for (auto _ : state) {
        channel.Render(out.data(), 1024, 2, 44100, heardAt);
        heardAt += 1024.0 / 44100.0;
        benchmark::DoNotOptimize(out.data());
        if (channel.PositionSeconds(heardAt) > SongSeconds - 1) {
            channel.Play();
        }
    }
}
BENCHMARK(BM_RenderCallback)->Arg(100)->Arg(50)->Arg(150);

}  // namespace
