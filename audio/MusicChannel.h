#pragma once
// One decoded music stream and its playback: the audio callback renders it
// (varispeed through libsamplerate) and publishes what it played; the main
// thread starts, seeks and re-rates it and reads its position. No SDL: the
// output device lives in Music.cpp, and tests drive Render directly.
//
// Threads: the constructor, Play, Seek, ScaleRate, PositionFrame and
// PositionSeconds belong to the main thread; Render to the audio thread (one
// at a time). They meet only through atomics; Render allocates nothing.
#include "audio/MusicClock.h"
#include "audio/MusicDecoder.h"
#include "core/Seqlock.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct SRC_STATE_tag;

class TMusicChannel {
public:
    explicit TMusicChannel(TDecodedMusic music);
    ~TMusicChannel();
    TMusicChannel(const TMusicChannel&) = delete;
    TMusicChannel& operator=(const TMusicChannel&) = delete;

    [[nodiscard]] const TDecodedMusic& Music() const { return music_; }

    // Starts playback from the beginning (again, if it was playing).
    void Play();
    // Moves playback to seconds of the source, clamped to the file.
    void Seek(double seconds);
    // Playback frequency = the current one times factor, rounded half to
    // even: tempo and pitch change together. Starts at the file's rate.
    void ScaleRate(double factor);
    // Playback frequency = the file's rate times factor, rounded half to even.
    void SetRate(double factor);
    // Holds the position where it is heard at nowSeconds; Resume plays on
    // from there (or from a seek made meanwhile). No effect before Play.
    void Pause(double nowSeconds);
    void Resume();
    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] int PlaybackFrequency() const { return frequency_.load(std::memory_order_relaxed); }

    // The source position heard at nowSeconds (steady clock), in frames and
    // in seconds. Holds still before playback and after the end of the file.
    [[nodiscard]] double PositionFrame(double nowSeconds);
    [[nodiscard]] double PositionSeconds(double nowSeconds);

    // Audio thread: adds frames of output (outputChannels interleaved, at
    // outputRate) to out, the first of them heard at heardAtSeconds.
    void Render(float* out, int frames, int outputChannels, int outputRate, double heardAtSeconds);

private:
    static long FeedResampler(void* self, float** data);
    void StoreFrequency(double wanted);
    void ApplySeekRequest();
    int CopySource(int frames, const float*& from);
    int ResampleSource(int frames, int outputRate, int frequency);
    void MixInto(float* out, const float* from, int frames, int outputChannels) const;

    const TDecodedMusic music_;

    // Shared between the threads.
    std::atomic<uint64_t> seekRequest_{0};  // generation << 48 | frame
    std::atomic<bool> playing_{false};
    std::atomic<int> frequency_{0};
    TSeqlock<TPlaybackAnchor> published_;

    // Main thread.
    TMusicClock clock_;
    uint32_t seekGeneration_ = 0;
    bool paused_ = false;

    // Audio thread.
    SRC_STATE_tag* resampler_ = nullptr;
    std::vector<float> scratch_;  // resampler output, ScratchFrames frames
    double playFrame_ = 0.0;      // source frame at the end of what was rendered
    int64_t readFrame_ = 0;       // next source frame handed to the resampler or copied
    bool resampling_ = false;
    bool ended_ = false;
    uint32_t appliedGeneration_ = 0;
};
