/*
 * Fixed-step clock for offline runs: Start records the music, start time, speed and expected end,
 * finds the last second with End and sizes the progress bar with FrameCount. Each present advances
 * frame_, and DemoTime turns that count into demo seconds for the picture, the spectrum and the
 * music position. Exhausted compares the frame's time with stopAfter_, and Rewind sets frame_ back
 * to 0 until all passes are run. Refuse is declared noreturn, so End's last branch needs no return
 * value.
 */
#include "host/TOfflineClock.h"

#include "host/RunRefusal.h"
#include "platform/Window.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

void TOfflineClock::Refuse(const std::string& reason) const
{
    RefuseRun(range_.caption, reason);
}

void TOfflineClock::WindowOpened()
{
    // Receives the width limit, then the height limit; a drawable larger in either direction
    // refuses the run.
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    if (DrawableWidth() <= viewport[0] && DrawableHeight() <= viewport[1]) {
        return;
    }
    Refuse("A " + std::to_string(DrawableWidth()) + "x" + std::to_string(DrawableHeight()) +
           " picture is beyond what GL draws here (at most " + std::to_string(viewport[0]) + "x" +
           std::to_string(viewport[1]) + ").");
}

void TOfflineClock::Start(const TClockStart& start)
{
    music_ = start.stream;
    startTime_ = start.startTime;
    speed_ = start.speed;
    expectedEnd_ = start.expectedEnd;
    const double first = FirstTime();
    const double end = End();
    // The comparisons are negated so a NaN end or speed refuses too, as do an end before the first
    // frame and a zero or negative speed.
    if (!(end >= first) || !(speed_ > 0.0f)) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "Nothing to render: the run would start at %.3f s and end at %.3f s.",
                      first, end);
        Refuse(reason);
    }
    progress_ = std::make_unique<TProgressBar>(FrameCount(first, end));
}

double TOfflineClock::End()
{
    // --to caps the frame count at the demo's own end, while stopAfter_ keeps --to itself for
    // Exhausted: with --to 90 and an end at 60, End returns 60 and stopAfter_ holds 90.
    if (range_.to) {
        stopAfter_ = *range_.to;
        return expectedEnd_ >= 0.0f ? std::min<double>(*range_.to, expectedEnd_) : *range_.to;
    }
    // stopAfter_ stays unset here, so Exhausted stays false for the whole run.
    if (expectedEnd_ >= 0.0f) {
        return expectedEnd_;
    }
    // Past its music a demo with no end of its own shows nothing new.
    if (music_ != 0) {
        stopAfter_ = MusicSeconds(music_);
        return *stopAfter_;
    }
    Refuse(
        "The demo has no end (no ENDTIME, no end of demotrack track 0, no music): "
        "give --to SECONDS to say how much to render.");
}

int64_t TOfflineClock::FrameCount(double start, double end) const
{
    // A year of frames at 30 a second is a typo in --from or --to, not a
    // demo; the count must also fit its integer.
    constexpr double MaxFrames = 1.0e9;
    // Both ends are counted: 0 to 10 s at 30 fps and speed 1 gives floor(300) + 1 = 301 frames,
    // and at speed 2 it gives 151.
    const double frames = std::floor((end - start) * range_.fps / speed_) + 1.0;
    // Negated so a NaN count is refused as well.
    if (!(frames <= MaxFrames)) {
        char reason[200];
        std::snprintf(reason, sizeof reason,
                      "The run from %.3g s to %.3g s would render %.3g frames, more than %.0f: give --from and --to.",
                      start, end, frames, MaxFrames);
        Refuse(reason);
    }
    return static_cast<int64_t>(frames);
}

double TOfflineClock::DemoTime(int64_t frame) const
{
    // From second 5 at speed 2 and 30 fps, frame 30 shows 5 + 2 * 30 / 30 = 7 s.
    return FirstTime() + static_cast<double>(speed_) * static_cast<double>(frame) / range_.fps;
}

float TOfflineClock::Elapsed()
{
    // The demo object adds the start time and applies the speed itself.
    const double offset = speed_ != 0.0f ? (FirstTime() - startTime_) / speed_ : 0.0;
    return static_cast<float>(offset + static_cast<double>(frame_) / range_.fps);
}

void TOfflineClock::UpdateSpectrum()
{
    // Taken at the frame's demo time, not at a playback position.
    GetSpectrumAt(music_, FrameDemoTime());
}

void TOfflineClock::FramePresented()
{
    ++frame_;
    progress_->Update(frame_);
}

bool TOfflineClock::Exhausted() const
{
    // The small margin keeps a frame that lands exactly on the last second, despite rounding.
    return stopAfter_ && FrameDemoTime() > *stopAfter_ + 1e-9;
}

bool TOfflineClock::Rewind()
{
    // passesRun_ starts at 1: one pass never rewinds, three passes rewind twice.
    if (passesRun_ >= range_.passes) {
        return false;
    }
    ++passesRun_;
    frame_ = 0;
    return true;
}

void TOfflineClock::Finish()
{
    // Null when Start refused before making the bar.
    if (progress_) {
        progress_->Finish(frame_);
    }
}
