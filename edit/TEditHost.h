#pragma once
// The demo's host in edit mode: the real window, keyboard and music of
// TPlatformHost with a clock of its own, the edit session's transport (it
// tells the demo which time to draw), and a probe that gives the editor each
// timeline entry's share of the frame. The music is kept across rebuilds of
// the demo while its file is unchanged, the loading screen and the font are
// made once, and Present gives the session its turn to draw (editor panels,
// the status line) before the picture is shown. Owned by the edit session
// for the whole run; main thread only.
#include "audio/Music.h"
#include "edit/TEntryShareProbe.h"
#include "edit/TTransportClock.h"
#include "host/TPlatformHost.h"

#include <array>
#include <functional>
#include <map>
#include <string>

// The edit host's clock and probe: a base of it, so that they are made
// before the platform host that uses them and outlive it.
struct TEditHostParts {
    TTransportClock transportClock;
    TEntryShareProbe entryProbe;
};

class TEditHost : private TEditHostParts, public TPlatformHost {
public:
    TEditHost();

    void DrawLoading() override;
    bool LoadMusic(const std::string& fileName) override;
    void StartUp(bool music, float startTime, float speed, float expectedEnd) override;
    [[nodiscard]] bool EscapeDown() const override { return false; }
    void Present() override;

    // The font and the start state are made (a build got through its script).
    [[nodiscard]] bool StartedUp() const { return startedUp_; }
    // Before a build: the music the build names is chosen afresh, and GL is
    // put back into the state a new window starts with (effects and the
    // status line leave theirs), as an offline run's first frame finds it.
    void BeginBuild();
    // The time the next frame draws, the script's start time and speed (the
    // demo turns Elapsed back into that time) and the frame's length.
    void SetFrameClock(double demoSeconds, float startTime, float speed, float frameDelta)
    {
        transportClock.Set(demoSeconds, startTime, speed, frameDelta);
    }
    // The stream the last build loaded (0 when none or it failed).
    [[nodiscard]] TMusicStream Music() const { return transportClock.Music(); }
    // Called in Present after the demo's picture, before it is shown.
    std::function<void()> beforePresent;
    // Each timeline entry's share of the frame: the time from the keyboard
    // poll (the frame loop's last step before its entries) or the previous
    // entry to the end of this one, as the CPU sees it.
    std::function<void(size_t barIndex, double seconds)> entryTimed;

private:
    struct TCachedMusic {
        TMusicStream stream = 0;
        long long modified = 0;
        long long size = 0;
    };

    // The GL state at the end of the first build: every later build ends
    // in it, so its first frame starts as a fresh run's does.
    void SaveStartState();
    void RestoreStartState();

    bool startStateSaved_ = false;
    int startMatrixMode_ = 0;
    std::array<float, 16> startProjection_{};
    std::array<float, 16> startModelView_{};
    bool loadingShown_ = false;
    bool startedUp_ = false;
    std::map<std::string, TCachedMusic> musicCache_;  // by absolute path
};
