/*
 * Keeps the edit transport's playhead time, pause flag, loop marks and speed step. Apply turns
 * each command into a change of that state, seeking through SeekTo, which holds the time between 0
 * and the end; StepGrid and GridTime snap beat, bar and pattern steps to rows of a TDemoTracker
 * built at the current tempo. During playback MoveTo advances the time, wrapping at the loop end
 * or stopping at the end, and PlayedTo chooses between music position and elapsed real time;
 * StatusText formats the state.
 */
#include "edit/TTransport.h"

#include "demo/TDemoTracker.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int RowsPerBeat = 4;
constexpr int RowsPerBar = 16;
constexpr int RowsPerPattern = 64;
// A playhead this close to a grid line counts as on it.
constexpr double OnLine = 1e-4;
}  // namespace

void TTransport::SetRange(double home, double end)
{
    home_ = home;
    end_ = end;
}

int32_t TTransport::RowAt(double t) const
{
    // A throwaway tracker with only the tempo set, so row arithmetic matches the demo's own.
    TDemoTracker grid;
    grid.bpm = bpm_;
    return grid.RowAt(static_cast<float>(t));
}

double TTransport::GridTime(int64_t index, int rows) const
{
    const auto row = static_cast<int32_t>(index * rows);
    TDemoTracker grid;
    grid.bpm = bpm_;
    // The demo's time is single precision: land on a value it holds exactly.
    float t = grid.TimeOfRow(row);
    // Nudges the time up by at most eight float steps until it rounds to the wanted row, so a seek
    // does not land on the row before.
    for (int i = 0; i < 8 && grid.RowAt(t) < row; ++i) {
        t = std::nextafter(t, INFINITY);
    }
    return t;
}

double TTransport::StepGrid(int rows, int direction) const
{
    if (!(bpm_ > 0.0f)) {
        // At 120 bpm a beat step is 0.5 s and a bar step 2 s.
        return time_ + direction * 60.0 / 120.0 * rows / RowsPerBeat;  // no tempo: as at 120 bpm
    }
    const double position = time_ * RowsPerBeat * bpm_ / 60.0 / rows;  // in grid lines
    const auto index = direction > 0 ? static_cast<int64_t>(std::floor(position + OnLine)) + 1
                                     : static_cast<int64_t>(std::ceil(position - OnLine)) - 1;
    return GridTime(index < 0 ? 0 : index, rows);
}

void TTransport::SeekTo(double seconds)
{
    if (!(seconds > 0.0)) {
        seconds = 0.0;  // NaN too
    }
    // A negative end means no end.
    if (end_ >= 0.0 && seconds > end_) {
        seconds = end_;
    }
    time_ = seconds;
}

bool TTransport::Apply(TTransportCommand command)
{
    using C = TTransportCommand;
    const double before = time_;
    switch (command) {
    case C::TogglePause: paused_ = !paused_; return false;
    case C::BeatBack: SeekTo(StepGrid(RowsPerBeat, -1)); break;
    case C::BeatForward: SeekTo(StepGrid(RowsPerBeat, 1)); break;
    case C::BarBack: SeekTo(StepGrid(RowsPerBar, -1)); break;
    case C::BarForward: SeekTo(StepGrid(RowsPerBar, 1)); break;
    case C::PatternBack: SeekTo(StepGrid(RowsPerPattern, -1)); break;
    case C::PatternForward: SeekTo(StepGrid(RowsPerPattern, 1)); break;
    case C::JumpBack: SeekTo(time_ - JumpSeconds); break;
    case C::JumpForward: SeekTo(time_ + JumpSeconds); break;
    // Home returns true even when the time does not change.
    case C::Home: SeekTo(home_); return true;  // also a restart when already there
    case C::LoopStartHere:
        loopStart_ = time_;
        // An end mark at or before the new start is dropped.
        if (loopEnd_ && *loopEnd_ <= time_) {
            loopEnd_.reset();
        }
        return false;
    case C::LoopEndHere: SetLoopEnd(); return false;
    case C::LoopClear:
        loopStart_.reset();
        loopEnd_.reset();
        return false;
    case C::Slower: speedIndex_ = speedIndex_ > 0 ? speedIndex_ - 1 : 0; return false;
    // Stops at the last entry of Speeds.
    case C::Faster: speedIndex_ = speedIndex_ + 1 < Speeds.size() ? speedIndex_ + 1 : speedIndex_; return false;
    }
    return time_ != before;
}

void TTransport::SetLoopEnd()
{
    const double start = loopStart_.value_or(home_);
    // A time equal to the start changes neither mark; with the start at 10 s, marking at 4 s gives
    // a loop from 4 s to 10 s.
    if (time_ > start) {
        loopStart_ = start;
        loopEnd_ = time_;
    } else if (time_ < start) {
        // Marked the end before the start: the loop is the span between them.
        loopEnd_ = start;
        loopStart_ = time_;
    }
}

TTransportMove TTransport::MoveTo(double seconds)
{
    // Wraps only when crossing the loop end from before it, so a playhead already past the end
    // plays on.
    if (Looping() && time_ < *loopEnd_ && seconds >= *loopEnd_) {
        time_ = *loopStart_;
        return TTransportMove::Wrapped;
    }
    if (end_ >= 0.0 && seconds >= end_) {
        time_ = end_;
        // Reaching the end pins the time there and pauses.
        paused_ = true;
        return TTransportMove::Ended;
    }
    time_ = seconds;
    return TTransportMove::Moved;
}

double TTransport::PlayedTo(double seconds, double realSeconds, double rate, double musicPosition, double musicLength)
{
    // While the music plays within its length its position wins; otherwise time advances by real
    // seconds times the rate.
    if (musicLength > 0.0 && musicPosition < musicLength) {
        return musicPosition;
    }
    return seconds + realSeconds * rate;
}

std::string TTransport::StatusText() const
{
    const int32_t row = RowAt(time_);
    char text[160];
    // A row of 100 prints 1:36 and bar 6; the speed prints as a rounded percentage.
    int n = std::snprintf(text, sizeof text, "%.2f s  %d:%02d  bar %d  %d%%", time_, row / RowsPerPattern,
                          row % RowsPerPattern, row / RowsPerBar, static_cast<int>(std::nearbyint(Speed() * 100.0)));
    if (loopStart_ || loopEnd_) {
        // A missing loop mark prints as -1.00.
        const auto mark = [](const std::optional<double>& t) { return t ? *t : -1.0; };
        if (Looping()) {
            n += std::snprintf(text + n, sizeof text - n, "  loop %.2f-%.2f", mark(loopStart_), mark(loopEnd_));
        } else {
            n += std::snprintf(text + n, sizeof text - n, "  loop from %.2f", mark(loopStart_));
        }
    }
    if (paused_) {
        std::snprintf(text + n, sizeof text - n, "  paused");
    }
    return text;
}
