/*
 * Drives a demo from its script to its last frame. The reader fills the TDemoScript base, and
 * FinishStartUp then checks the script, applies keyed parameters at the start time, loads every
 * effect and starts the host. Run repeats Frame, which derives demo time from the host's clock or
 * music and renders each timeline entry whose rows cover the present row, until the demo ends, is
 * quit, or the host stops rewinding. While an effect loads, errors and CurrentLine refer to that
 * effect's LOAD line.
 */
#include "demo/TSDemo.h"

#include "core/Errors.h"
#include "demo/EntrySync.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"

#include <algorithm>

// host_ is declared before reader_, so it is bound before the reader is given it.
TSDemo::TSDemo(TDemoHost& host) : host_(host), reader_(*this, host) {}

TSDemo::TSDemo(const std::string& scriptName, TDemoHost& host) : TSDemo(host)
{
    ReadScript(scriptName);
    FinishStartUp();
}

TScriptReader& TSDemo::Reader()
{
    // Copied on every access, so a change to EchoWarnings after construction still reaches the
    // reader.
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
    // Any quit request made while the script ran is dropped before the demo starts.
    QuitRequested = false;
    // An effect may read a keyed parameter while it loads: the start's value.
    ApplyKeyedParameters(KeyedParameters, SyncTracks, Effects, Tracker->RowPosition(Settings.StartTime));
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
                // Only errors that carry no script line of their own get the LOAD line.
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
        // Frames run until Escape, a quit request or a host with no frames left.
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
    // The music position, when there is music, replaces the clock-derived time.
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
    ApplyKeyedParameters(KeyedParameters, SyncTracks, Effects, Tracker->RowPosition(DemoTime));
    for (size_t i = 0; i < Bars.size(); ++i) {
        TScriptBar& bar = Bars[i];
        // An entry covers rows start up to start + length - 1. The sum is taken in int64 so a
        // length near the int32 limit cannot overflow.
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
    // Checked after Present, so the frame past track 0 is still shown before the loop stops.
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
    ::DemoRow = static_cast<float>(Tracker->RowPosition(DemoTime));  // at the script's rows a beat
    TSEffect* effect = EffectAt(bar.effect);
    if (!effect) {
        // Reported once per entry, not every frame.
        if (!bar.reportedMissing) {
            bar.reportedMissing = true;
            ScriptError("Effect not installed: " + std::to_string(bar.effect) + reader_.WhyNotLoaded(bar.effect));
        }
        return;
    }
    FollowTriggers(effect->Triggers, bar, *Tracker, row);
    effect->SecondsShownBefore = SecondsShownBefore(bar, Bars, *Tracker);
    const TEntryInputs inputs = ReadInputs(bar, *Tracker, DemoTime);
    // SetInputs only raises inputs, so the peaks go in before the present values.
    effect->SetInputs(inputs.peaks);
    effect->SetInputs(inputs.values);
    effect->Render(inputs.values);
}
