#pragma once
// Where a host's frames take their time from: the music in real time, fixed
// steps offline, or an edit session's transport. The host asks its clock for
// the frame's time, the spectrum, whether frames are left and whether the
// run starts again; it never asks which kind of run it is playing. Owned by
// the host (or by a derived host, which made it first) for the whole run;
// main thread, with the window's context current from WindowOpened on.
#include "audio/Music.h"

#include <optional>

// What StartUp knows once the script has been read.
struct TClockStart {
    TMusicStream stream = 0;    // the music's stream, 0 when none
    bool music = false;         // the music plays as the clock (it loaded and decoded)
    float startTime = 0.0f;     // STARTTIME
    float speed = 1.0f;         // demo seconds per second
    float expectedEnd = -1.0f;  // where the demo ends by itself, negative when unknown
};

class TDemoClock {
public:
    virtual ~TDemoClock() = default;

    // True when frames are made as fast as they can be and nobody watches
    // them: no full screen, and GL is asked for errors after every entry.
    [[nodiscard]] virtual bool Offline() const = 0;
    // The demo second the user asked to start at in place of STARTTIME.
    [[nodiscard]] virtual std::optional<float> From() const { return std::nullopt; }

    // The window and its context exist.
    virtual void WindowOpened() {}
    // LOADMUSIC: the sound device, for a clock that plays the music.
    virtual void OpenAudio() {}
    // StartUp, after the host's own checks; may refuse the run.
    virtual void Start(const TClockStart& start) = 0;

    // The frame's clock, as TDemoHost gives it to the demo.
    virtual float Elapsed() = 0;
    [[nodiscard]] virtual float FrameDelta() const = 0;
    virtual float MusicPosition() = 0;
    virtual void UpdateSpectrum() = 0;

    // The picture has been shown.
    virtual void FramePresented() = 0;
    // No frames left to give.
    [[nodiscard]] virtual bool Exhausted() const { return false; }
    // Back to the start for another pass; false when the run ends here.
    virtual bool Rewind() { return false; }
    // The run is over.
    virtual void Finish() {}
};
