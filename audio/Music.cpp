#include "audio/Music.h"

#include "audio/MusicChannel.h"
#include "audio/MusicFft.h"
#include "audio/WallClockPacer.h"
#include "core/MessageBox.h"
#include "platform/PlatformOptions.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

float Spectrum[512] = {};

namespace {

constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;
constexpr int OutputBufferFrames = 1024;

struct TAudioOutput {
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int channels = 0;
    int bufferFrames = 0;
    // From the callback to the speaker: a real device plays what the
    // callback wrote after the buffer already queued.
    double latencySeconds = 0.0;
    bool paced = false;  // the dummy driver: kept on the wall clock
    TWallClockPacer pacer;
    std::vector<float> dropped;  // where the pacer's overdue frames go; one buffer
};

// Written by the main thread before the device starts; then the callback's.
TAudioOutput Output;

// The streams by handle - 1. The callback walks the list; the main thread
// only grows it under the device lock.
std::vector<std::unique_ptr<TMusicChannel>>& Channels()
{
    static std::vector<std::unique_ptr<TMusicChannel>> channels;
    return channels;
}

double NowSeconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void RenderChannels(float* out, int frames, double heardAtSeconds)
{
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * Output.channels, 0.0f);
    for (const auto& channel : Channels()) {
        channel->Render(out, frames, Output.channels, Output.rate, heardAtSeconds);
    }
}

void RenderPaced(float* out, int frames, double nowSeconds)
{
    TWallClockPacer& pacer = Output.pacer;
    const TWallClockPacer::TPlan plan = pacer.Plan(frames, nowSeconds);
    if (!plan.play) {
        std::fill(out, out + static_cast<ptrdiff_t>(frames) * Output.channels, 0.0f);
        return;
    }
    for (int64_t left = plan.dropFrames; left > 0;) {
        const int n = static_cast<int>(std::min<int64_t>(left, Output.bufferFrames));
        RenderChannels(Output.dropped.data(), n, pacer.NextFrameSeconds());
        pacer.Consume(n);
        left -= n;
    }
    RenderChannels(out, frames, pacer.NextFrameSeconds());
    pacer.Consume(frames);
}

void AudioCallback(void*, Uint8* stream, int length)
{
    const double now = NowSeconds();
    auto* out = reinterpret_cast<float*>(stream);
    const int frames = length / static_cast<int>(sizeof(float) * Output.channels);
    if (Output.paced) {
        RenderPaced(out, frames, now);
    } else {
        RenderChannels(out, frames, now + Output.latencySeconds);
    }
}

bool WantsDummyDriver()
{
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    return PlatformOptions().headless || (driver && std::strcmp(driver, "dummy") == 0);
}

// Opens the output on driver (nullptr: SDL's choice). On failure leaves the
// audio subsystem closed.
bool OpenOutput(const char* driver)
{
    if (driver) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = OutputChannels;
    wanted.samples = OutputBufferFrames;
    wanted.callback = AudioCallback;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to the device's own format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    const bool dummy = current && std::strcmp(current, "dummy") == 0;
    Output.rate = obtained.freq;
    Output.channels = obtained.channels;
    Output.bufferFrames = obtained.samples;
    Output.latencySeconds = dummy ? 0.0 : static_cast<double>(obtained.samples) / obtained.freq;
    Output.paced = dummy;
    Output.pacer = TWallClockPacer(obtained.freq);
    Output.dropped.assign(static_cast<size_t>(obtained.samples) * obtained.channels, 0.0f);
    Output.device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

TMusicChannel* Find(TMusicStream stream)
{
    auto& channels = Channels();
    if (stream == 0 || stream > channels.size()) {
        return nullptr;
    }
    return channels[stream - 1].get();
}

// The stream the frame loop analyses for Spectrum, which GetSpectrumBandsAt
// samples at other times.
TMusicStream AnalysedStream = 0;

TMusicFft& Analyzer()
{
    static TMusicFft analyzer;
    return analyzer;
}

// The callback must stop before the streams it walks are destroyed at exit.
void CloseOutput()
{
    SDL_CloseAudioDevice(Output.device);
}

}  // namespace

bool InitAudio()
{
    if (Output.device != 0) {
        return true;
    }
    if (!WantsDummyDriver() && !OpenOutput(nullptr)) {
        // The demo still plays, in time, on the dummy driver: say why it is silent.
        std::fprintf(stderr, "quorvane: no sound device (%s): playing without sound\n", SDL_GetError());
    }
    if (Output.device == 0 && !OpenOutput("dummy")) {
        return false;
    }
    // Handlers run before the destructors of statics built earlier: build
    // the stream list now if it is not yet.
    Channels();
    std::atexit(CloseOutput);
    return true;
}

TMusicStream OpenMusic(const std::string& fileName)
{
    return AddDecodedMusic(DecodeMusicFile(fileName), fileName);
}

TMusicStream AddDecodedMusic(TMusicDecodeResult decoded, const std::string& fileName)
{
    if (!decoded.Ok()) {
        ShowMessageBox("Music", "Cannot open music file " + fileName + ": " + decoded.error);
        return 0;
    }
    auto channel = std::make_unique<TMusicChannel>(std::move(decoded.music));
    if (Output.device != 0) {
        SDL_LockAudioDevice(Output.device);
    }
    Channels().push_back(std::move(channel));
    if (Output.device != 0) {
        SDL_UnlockAudioDevice(Output.device);
    }
    return static_cast<TMusicStream>(Channels().size());
}

void PlayMusic(TMusicStream stream)
{
    if (TMusicChannel* channel = Find(stream)) {
        InitAudio();
        channel->Play();
    }
}

void SetMusicPosition(TMusicStream stream, float seconds)
{
    if (TMusicChannel* channel = Find(stream)) {
        channel->Seek(seconds);
    }
}

void ScaleMusicRate(TMusicStream stream, float factor)
{
    if (TMusicChannel* channel = Find(stream)) {
        channel->ScaleRate(factor);
    }
}

void SetMusicRate(TMusicStream stream, float factor)
{
    if (TMusicChannel* channel = Find(stream)) {
        channel->SetRate(factor);
    }
}

void PauseMusic(TMusicStream stream, bool paused)
{
    if (TMusicChannel* channel = Find(stream)) {
        if (paused) {
            channel->Pause(NowSeconds());
        } else {
            channel->Resume();
        }
    }
}

float MusicPosition(TMusicStream stream)
{
    TMusicChannel* channel = Find(stream);
    return channel ? static_cast<float>(channel->PositionSeconds(NowSeconds())) : 0.0f;
}

void GetSpectrum(TMusicStream stream)
{
    AnalysedStream = stream;
    TMusicChannel* channel = Find(stream);
    if (!channel) {
        return;
    }
    const auto endFrame = static_cast<int64_t>(channel->PositionFrame(NowSeconds()));
    Analyzer().Analyze(channel->Music(), endFrame, std::span(Spectrum, TMusicFft::Bands));
}

void GetSpectrumAt(TMusicStream stream, double seconds)
{
    AnalysedStream = stream;
    TMusicChannel* channel = Find(stream);
    if (!channel) {
        return;
    }
    const double frame = seconds * channel->Music().sampleRate;
    Analyzer().Analyze(channel->Music(), static_cast<int64_t>(frame), std::span(Spectrum, TMusicFft::Bands));
}

void GetSpectrumBandsAt(double seconds, std::span<float> bands)
{
    TMusicChannel* channel = Find(AnalysedStream);
    // Seconds far outside the music would overflow the frame number; they are silence anyway.
    const double frame = channel ? seconds * channel->Music().sampleRate : 0.0;
    if (!channel || !(std::fabs(frame) < 1.0e15)) {
        std::fill(bands.begin(), bands.end(), 0.0f);
        return;
    }
    Analyzer().Analyze(channel->Music(), static_cast<int64_t>(frame), bands);
}

void GetWaveAt(double seconds, std::span<float> samples)
{
    std::fill(samples.begin(), samples.end(), 0.0f);
    TMusicChannel* channel = Find(AnalysedStream);
    const double end = channel ? seconds * channel->Music().sampleRate : 0.0;
    if (!channel || !(std::fabs(end) < 1.0e15)) {
        return;
    }
    const TDecodedMusic& music = channel->Music();
    const int64_t frames = music.Frames();
    const int channels = music.channels;
    const int64_t first = static_cast<int64_t>(end) - static_cast<int64_t>(samples.size());
    for (size_t n = 0; n < samples.size(); ++n) {
        const int64_t frame = first + static_cast<int64_t>(n);
        if (frame < 0 || frame >= frames) {
            continue;
        }
        const float* sample = music.samples.data() + frame * channels;
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            sum += sample[c];
        }
        samples[n] = sum / static_cast<float>(channels);
    }
}

int MusicSampleRate(TMusicStream stream)
{
    const TMusicChannel* channel = Find(stream);
    return channel ? channel->Music().sampleRate : 0;
}

float MusicSeconds(TMusicStream stream)
{
    const TMusicChannel* channel = Find(stream);
    const TDecodedMusic* music = channel ? &channel->Music() : nullptr;
    // The same expression as the position at the end, so the two compare equal.
    return music && music->sampleRate > 0 ? static_cast<float>(static_cast<double>(music->Frames()) / music->sampleRate)
                                          : 0.0f;
}
