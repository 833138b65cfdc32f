/*
 * Real-time clock: Start plays the music from the start time at the scaled rate and starts the
 * timer. MusicPosition reads the stream through musicEnd_, which runs on past the end using the
 * steady clock, and falls back to the timer when no stream exists. Rewind restarts both when
 * looping.
 */
#include "host/TRealTimeClock.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace {
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void TRealTimeClock::OpenAudio()
{
    InitAudio();
}

void TRealTimeClock::Start(const TClockStart& start)
{
    music_ = start.stream;
    startTime_ = start.startTime;
    speed_ = start.speed;
    // A length of 0 when no music plays.
    musicEnd_ = TMusicEndClock(start.music ? MusicSeconds(music_) : 0.0f, speed_);
    if (start.music) {
        PlayMusic(music_);
        SetMusicPosition(music_, startTime_);
        ScaleMusicRate(music_, speed_);
    }
    timer_.Start();
}

float TRealTimeClock::Elapsed()
{
    lastElapsed_ = timer_.Elapsed();
    return lastElapsed_;
}

float TRealTimeClock::MusicPosition()
{
    if (music_ == 0) {
        // The music promised at LOADMUSIC failed to decode: the timer drives.
        return lastElapsed_ * speed_ + startTime_;
    }
    // The steady time lets the end clock advance once the stream has stopped.
    return musicEnd_.Read(::MusicPosition(music_), SteadySeconds());
}

void TRealTimeClock::UpdateSpectrum()
{
    if (musicEnd_.Ended()) {
        // Past the end, the spectrum is silence.
        std::fill(std::begin(Spectrum), std::end(Spectrum), 0.0f);
    } else {
        GetSpectrum(music_);
    }
}

bool TRealTimeClock::Rewind()
{
    if (!loop_) {
        return false;
    }
    // Without a stream, only the timer restarts.
    if (music_ != 0) {
        SetMusicPosition(music_, startTime_);
    }
    musicEnd_.Reset();
    timer_.Start();
    return true;
}
