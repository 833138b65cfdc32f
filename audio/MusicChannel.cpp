/*
 * Plays one decoded stream for two threads. The main thread's Play, Seek, Pause, Resume and rate
 * calls only post values: a seek becomes a generation-tagged request in one atomic, and clock_
 * holds the frame asked for. On the audio thread, Render applies a new request. It then copies
 * source frames straight through when the playback frequency equals the output rate, or pulls them
 * through libsamplerate's callback (FeedResampler) otherwise, mixes them into the output and
 * publishes an anchor through the seqlock. PositionFrame trusts an anchor only once its generation
 * matches the last seek.
 */
#include "audio/MusicChannel.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace {
// Render asks for at most this many frames per step, because scratch_ holds only this many
// resampled frames.
constexpr int ScratchFrames = 1024;  // resampled frames per step of Render
constexpr long FeedFrames = 1024;    // source frames handed to the resampler at a time
// A seek request packs a 16-bit generation above a 48-bit frame, so one atomic store carries both;
// generations wrap after 0xFFFF.
constexpr int GenerationShift = 48;
constexpr uint64_t FrameMask = (uint64_t{1} << GenerationShift) - 1;
constexpr uint32_t GenerationMask = 0xFFFF;
// libsamplerate converts within ratios 1/256 .. 256.
constexpr int MaxRatio = 256;
constexpr double MaxFrequency = 1.0e7;
}  // namespace

TMusicChannel::TMusicChannel(TDecodedMusic music) : music_(std::move(music))
{
    frequency_.store(music_.sampleRate, std::memory_order_relaxed);
    // At least one channel, so the scratch buffer and the resampler are never sized for zero.
    const int channels = std::max(music_.channels, 1);
    scratch_.assign(static_cast<size_t>(ScratchFrames) * channels, 0.0f);
    int error = 0;
    // The error code is not read: if creation fails, resampler_ stays null and ResampleSource
    // returns no frames, which Render takes as the end.
    resampler_ = src_callback_new(&TMusicChannel::FeedResampler, SRC_SINC_FASTEST, channels, &error, this);
}

TMusicChannel::~TMusicChannel()
{
    if (resampler_) {
        src_delete(resampler_);
    }
}

// ---- Main thread ----------------------------------------------------------

void TMusicChannel::Play()
{
    paused_ = false;
    Seek(0.0);
    // Stored with release after Seek, so a Render that sees playing also sees the seek request to
    // frame 0.
    playing_.store(true, std::memory_order_release);
}

void TMusicChannel::Seek(double seconds)
{
    const double frames = static_cast<double>(music_.Frames());
    const double wanted = seconds * music_.sampleRate;
    // NaN lands on 0 too: the comparison fails.
    const auto frame = static_cast<int64_t>(wanted > 0.0 ? std::nearbyint(std::min(wanted, frames)) : 0.0);
    seekGeneration_ = (seekGeneration_ + 1) & GenerationMask;
    const uint64_t request = uint64_t{seekGeneration_} << GenerationShift | (static_cast<uint64_t>(frame) & FrameMask);
    seekRequest_.store(request, std::memory_order_release);
    // The clock holds this frame until the callback publishes anchors from the new generation.
    clock_.Jump(static_cast<double>(frame));
}

void TMusicChannel::ScaleRate(double factor)
{
    StoreFrequency(std::nearbyint(PlaybackFrequency() * factor));
}

void TMusicChannel::SetRate(double factor)
{
    StoreFrequency(std::nearbyint(music_.sampleRate * factor));
}

void TMusicChannel::Pause(double nowSeconds)
{
    if (paused_ || !playing_.load(std::memory_order_relaxed)) {
        return;
    }
    // Read before playing_ is cleared, since PositionFrame returns the held clock frame once
    // playback is stopped.
    const double frame = PositionFrame(nowSeconds);
    playing_.store(false, std::memory_order_release);
    paused_ = true;
    clock_.Jump(frame);
}

void TMusicChannel::Resume()
{
    if (!paused_) {
        return;
    }
    paused_ = false;
    // Restarts the audio thread at the held frame; the max keeps a zero sample rate from dividing
    // by zero.
    Seek(clock_.Frame() / std::max(1, music_.sampleRate));
    playing_.store(true, std::memory_order_release);
}

void TMusicChannel::StoreFrequency(double wanted)
{
    // Catches NaN and values below 1 alike, so the stored frequency is at least 1.
    if (!(wanted >= 1.0)) {
        frequency_.store(1, std::memory_order_relaxed);
        return;
    }
    frequency_.store(static_cast<int>(std::min(wanted, MaxFrequency)), std::memory_order_relaxed);
}

double TMusicChannel::PositionFrame(double nowSeconds)
{
    if (!playing_.load(std::memory_order_relaxed)) {
        return clock_.Frame();
    }
    const TPlaybackAnchor anchor = published_.Load();
    // Until the callback has started from the last seek, its anchors speak of
    // the old position: hold the one asked for.
    if (anchor.seekGeneration != seekGeneration_) {
        return clock_.Frame();
    }
    return clock_.Read(anchor, nowSeconds);
}

double TMusicChannel::PositionSeconds(double nowSeconds)
{
    const double frame = PositionFrame(nowSeconds);
    return music_.sampleRate > 0 ? frame / music_.sampleRate : 0.0;
}

// ---- Audio thread ---------------------------------------------------------

void TMusicChannel::Render(float* out, int frames, int outputChannels, int outputRate, double heardAtSeconds)
{
    if (!playing_.load(std::memory_order_acquire)) {
        return;
    }
    ApplySeekRequest();
    // Kept within libsamplerate's ratio range: at 44100 Hz output, between 173 and 11289600.
    const int frequency =
        std::clamp(PlaybackFrequency(), (outputRate + MaxRatio - 1) / MaxRatio, outputRate * MaxRatio);
    const double startFrame = playFrame_;
    int done = 0;
    while (!ended_ && done < frames) {
        const int wanted = std::min(frames - done, ScratchFrames);
        const float* from = scratch_.data();
        // CopySource points from into the decoded samples; ResampleSource leaves it on scratch_.
        const int got =
            frequency == outputRate ? CopySource(wanted, from) : ResampleSource(wanted, outputRate, frequency);
        MixInto(out + static_cast<ptrdiff_t>(done) * outputChannels, from, got, outputChannels);
        done += got;
        // A short step means the source ran out: the loop stops and the position pins to the last
        // frame.
        ended_ = got < wanted;
    }
    if (ended_) {
        playFrame_ = static_cast<double>(music_.Frames());
    }
    TPlaybackAnchor anchor;
    anchor.frame = startFrame;
    anchor.timeSeconds = heardAtSeconds;
    anchor.framesPerSecond = frequency;
    // The next buffer is due when this one has been heard; a callback that
    // comes a little late should not stall the clock, so it may run one
    // buffer past what was delivered (but never past the end of the file).
    anchor.limitFrame = ended_ ? playFrame_ : playFrame_ + static_cast<double>(frames) * frequency / outputRate;
    anchor.seekGeneration = appliedGeneration_;
    published_.Store(anchor);
}

void TMusicChannel::ApplySeekRequest()
{
    const uint64_t request = seekRequest_.load(std::memory_order_acquire);
    const auto generation = static_cast<uint32_t>(request >> GenerationShift);
    if (generation == appliedGeneration_) {
        return;
    }
    appliedGeneration_ = generation;
    readFrame_ = static_cast<int64_t>(request & FrameMask);
    playFrame_ = static_cast<double>(readFrame_);
    resampling_ = false;  // the resampler restarts from here when next used
    // Clearing this lets a seek made after the end play again.
    ended_ = false;
}

int TMusicChannel::CopySource(int frames, const float*& from)
{
    if (resampling_) {
        // The resampler read ahead of what was heard: continue from the
        // heard position.
        resampling_ = false;
        readFrame_ = static_cast<int64_t>(std::nearbyint(playFrame_));
    }
    // Zero once readFrame_ reaches the end, which Render takes as the end of the file.
    const auto got = static_cast<int>(std::clamp<int64_t>(music_.Frames() - readFrame_, 0, frames));
    from = music_.samples.data() + readFrame_ * music_.channels;
    readFrame_ += got;
    playFrame_ = static_cast<double>(readFrame_);
    return got;
}

int TMusicChannel::ResampleSource(int frames, int outputRate, int frequency)
{
    if (!resampler_) {
        return 0;
    }
    if (!resampling_) {
        resampling_ = true;
        // Drops input buffered from another position before feeding from the rounded heard frame.
        src_reset(resampler_);
        readFrame_ = static_cast<int64_t>(std::nearbyint(playFrame_));
        playFrame_ = static_cast<double>(readFrame_);
    }
    const double ratio = static_cast<double>(outputRate) / frequency;
    // A negative error return counts as no frames. Example: 22050 Hz played at 44100 Hz gives
    // ratio 2, so 1024 output frames advance playFrame_ by 512.
    const long got = std::max(src_callback_read(resampler_, ratio, frames, scratch_.data()), 0L);
    playFrame_ += static_cast<double>(got) * frequency / outputRate;
    return static_cast<int>(got);
}

long TMusicChannel::FeedResampler(void* self, float** data)
{
    auto* channel = static_cast<TMusicChannel*>(self);
    const TDecodedMusic& music = channel->music_;
    const int64_t left = music.Frames() - channel->readFrame_;
    // Returning 0 frames tells libsamplerate the input has ended, so its reads come back short.
    if (left <= 0) {
        *data = nullptr;
        return 0;
    }
    const long count = static_cast<long>(std::min<int64_t>(left, FeedFrames));
    // libsamplerate only reads its input; its callback type is not const.
    *data = const_cast<float*>(music.samples.data() + channel->readFrame_ * music.channels);
    channel->readFrame_ += count;
    return count;
}

void TMusicChannel::MixInto(float* out, const float* from, int frames, int outputChannels) const
{
    const int channels = music_.channels;
    for (int f = 0; f < frames; ++f) {
        const float* frame = from + static_cast<ptrdiff_t>(f) * channels;
        float* target = out + static_cast<ptrdiff_t>(f) * outputChannels;
        // Mono goes to every output; wider sources give their first channels.
        for (int c = 0; c < outputChannels; ++c) {
            // Adds rather than stores, so several streams sum into an output that was zeroed
            // first.
            target[c] += frame[std::min(c, channels - 1)];
        }
    }
}
