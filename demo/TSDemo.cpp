#include "demo/TSDemo.h"

#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "core/Errors.h"

#include <algorithm>

TSDemo::TSDemo(TDemoHost& host) : host_(host), reader_(*this, host)
{
}

TSDemo::TSDemo(const std::string& scriptName, TDemoHost& host) : TSDemo(host)
{
    ReadScript(scriptName);
    FinishStartUp();
}

TScriptReader& TSDemo::Reader()
{
    reader_.EchoWarnings = EchoWarnings;
    return reader_;
}

void TSDemo::ReadScript(const std::string& fileName)
{
    Reader().ReadScript(fileName);
}

void TSDemo::ExecuteScriptText(const std::string& text)
{
    Reader().ExecuteScriptText(text);
}

void TSDemo::ExecuteLine(const TSDemoCommand& tokens)
{
    Reader().ExecuteLine(tokens);
}

void TSDemo::FinishStartUp()
{
    reader_.CheckWholeScript();
    QuitRequested = false;
    LoadEffects();
    host_.StartUp(MusicLoaded, Settings.StartTime, Settings.Speed, ExpectedEnd());
}

void TSDemo::LoadEffects()
{
    for (size_t i = 0; i < Effects.size(); ++i) {
        if (Effects[i]) {
            // What an effect loads, and what goes wrong, belongs to its LOAD line.
            loadingLine_ = reader_.LoadLine(i);
            try {
                Effects[i]->Load();
            } catch (EQuorvaneError& error) {
                if (error.scriptLine == 0) {
                    error.scriptLine = loadingLine_;
                }
                loadingLine_ = 0;
                throw;
            }
        }
    }
    loadingLine_ = 0;
}

float TSDemo::ExpectedEnd() const
{
    float end = Settings.EndTime > 0.0f ? Settings.EndTime : -1.0f;
    if (Tracker && Tracker->TrackCount() > 0 && Tracker->bpm > 0.0f) {
        // The first row past track 0 ends the demo.
        const float trackEnd = Tracker->TimeOfRow(Tracker->RowCount(0) + 1);
        end = end < 0.0f ? trackEnd : std::min(end, trackEnd);
    }
    return end;
}

void TSDemo::Run()
{
    for (;;) {
        while (!host_.EscapeDown() && !QuitRequested && !host_.Exhausted()) {
            Frame();
        }
        // At the end of the demo, or of an offline run's frames, the host
        // may start again.
        if (!(EndReached || host_.Exhausted()) || DemoEndedWithError() || host_.EscapeDown() ||
            host_.CloseRequested() || !host_.Rewind()) {
            return;
        }
        EndReached = false;
        QuitRequested = false;
    }
}

void TSDemo::Frame()
{
    host_.ClearFrame(Settings.ClearColor);
    DemoTime = host_.Elapsed() * Settings.Speed + Settings.StartTime;
    if (MusicLoaded) {
        DemoTime = host_.MusicPosition();
        host_.UpdateSpectrum();
    }
    if (Settings.EndTime > 0.0f && DemoTime > Settings.EndTime) {
        EndReached = true;
        QuitRequested = true;
    }
    FrameTime = host_.FrameDelta();
    host_.PollKeyboard();
    const int32_t row = Tracker->RowAt(DemoTime);
    for (size_t i = 0; i < Bars.size(); ++i) {
        TScriptBar& bar = Bars[i];
        if (bar.start <= row && int64_t{row} < int64_t{bar.start} + bar.length) {
            host_.EntryStarting(i);
            RunEntry(bar, row);
            host_.EntryRan(i);
        }
    }
    if (Settings.ShowTimer) {
        host_.DrawTimerOverlay(DemoTime, row);
    }
    host_.Present();
    if (host_.CloseRequested()) {
        QuitRequested = true;
    }
    if (Tracker->TrackCount() > 0 && Tracker->RowAt(DemoTime) > Tracker->RowCount(0)) {
        EndReached = true;
        QuitRequested = true;
    }
}

void TSDemo::RunEntry(TScriptBar& bar, int32_t row)
{
    ::BarTime = DemoTime - Tracker->TimeOfRow(bar.start);
    ::FrameTime = FrameTime;
    ::DemoTime = DemoTime;
    TSEffect* effect = EffectAt(bar.effect);
    if (!effect) {
        if (!bar.reportedMissing) {
            bar.reportedMissing = true;
            ScriptError("Effect not installed: " + std::to_string(bar.effect));
        }
        return;
    }
    const float entryStart = Tracker->TimeOfRow(bar.start);
    for (int j = 0; j < TriggerCount; ++j) {
        TTriggerChannel& trigger = effect->Triggers[static_cast<size_t>(j)];
        const bool eventNow = Tracker->ByteAt(j, row) != 0;
        if (eventNow && !trigger.on) {
            trigger.on = true;
            trigger.taken = false;
        } else if (!eventNow && trigger.on) {
            trigger.on = false;
            trigger.taken = false;
        }
    }
    CountEdges(bar, row);
    for (int j = 0; j < TriggerCount; ++j) {
        TTriggerChannel& trigger = effect->Triggers[static_cast<size_t>(j)];
        const auto k = static_cast<size_t>(j);
        trigger.edges = bar.edgeTally.count[k];
        trigger.lastEdgeSeconds =
            trigger.edges > 0 ? Tracker->TimeOfRow(bar.edgeTally.lastRow[k]) - entryStart : 0.0f;
    }
    effect->SecondsShownBefore = SecondsShownBefore(bar);
    // Held inputs hold the peaks of the entry so far, whether or not a frame
    // fell on them: a run started inside the entry, or one whose frames
    // straddle a peak, holds what any other run holds.
    TInputArray peaks{};
    TInputArray values{};
    for (int k = 0; k < InputCount; ++k) {
        const InputSlot& slot = bar.inputs[static_cast<size_t>(k)];
        if (slot.active) {
            peaks[static_cast<size_t>(k)] = bar.peakTallies[static_cast<size_t>(k)].PeakTo(
                *Tracker, slot.track, slot.value, entryStart, DemoTime, slot.lookahead, slot.width);
            values[static_cast<size_t>(k)] =
                Tracker->Envelope(slot.track, slot.value, DemoTime, slot.lookahead, slot.width);
        }
    }
    effect->SetInputs(peaks);
    effect->SetInputs(values);
    effect->Render(values);
}

void TSDemo::CountEdges(TScriptBar& bar, int32_t row) const
{
    TScriptBar::TEdgeTally& tally = bar.edgeTally;
    if (tally.start != bar.start || tally.demotrack != Tracker->Revision() || row < tally.row) {
        tally = {};
        tally.start = bar.start;
        tally.row = int64_t{bar.start} - 1;
        tally.demotrack = Tracker->Revision();
    }
    if (row <= tally.row) {
        return;
    }
    for (int j = 0; j < TriggerCount; ++j) {
        const auto k = static_cast<size_t>(j);
        const auto first = static_cast<int32_t>(tally.row + 1);  // at least the entry's first row
        const TDemoTracker::TEdges more = Tracker->RisingEdges(j, first, row, tally.on[k]);
        tally.count[k] += more.count;
        if (more.count > 0) {
            tally.lastRow[k] = more.lastRow;
        }
        tally.on[k] = Tracker->ByteAt(j, row) != 0;
    }
    tally.row = row;
}

float TSDemo::SecondsShownBefore(const TScriptBar& bar) const
{
    double seconds = 0.0;
    for (const TScriptBar& other : Bars) {
        if (&other == &bar || other.effect != bar.effect || other.start >= bar.start) {
            continue;
        }
        const int64_t end = std::min(int64_t{other.start} + other.length, int64_t{bar.start});
        seconds += Tracker->TimeOfRow(static_cast<int32_t>(end)) - Tracker->TimeOfRow(other.start);
    }
    return static_cast<float>(seconds);
}
