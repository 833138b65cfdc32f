#pragma once
// What the demo object asks of the world outside its own logic: the window,
// the loading screen, the music, the effect catalogue, the clock, the
// keyboard and the picture. The real host drives SDL and OpenGL; tests and
// fuzz targets put stand-ins in its place. Main thread only.
#include "core/Types.h"
#include "demo/TParser.h"
#include "demo/TSEffect.h"

#include <memory>
#include <string>
#include <vector>

struct TWindowRequest {
    int width = 640;
    int height = 480;
    int depth = 16;
    bool fullScreen = false;
    bool exclusive = true;
    std::string title;
    std::string loadingScreen;
};

using TEffectTable = std::vector<std::unique_ptr<TSEffect>>;

class TDemoHost {
public:
    virtual ~TDemoHost() = default;

    // INIT: window and context, one cleared picture, keyboard, loading picture.
    virtual void Init(const TWindowRequest& request) = 0;
    [[nodiscard]] virtual bool Initialised() const = 0;
    virtual void DrawLoading() = 0;
    // LOADMUSIC: true when the stream opened; false leaves the timer as clock.
    virtual bool LoadMusic(const std::string& fileName) = 0;
    // LOAD: the catalogue's effect for the name, or nullptr for an unknown name.
    // `tokens` is the whole LOAD line; `effects` the table as it stands.
    virtual std::unique_ptr<TSEffect> CreateEffect(const std::string& name, const TSDemoCommand& tokens,
                                                   const TEffectTable& effects) = 0;

    // End of start-up: font, music from the start time at the speed, clock.
    // expectedEnd: demo seconds at which the demo will end by itself (the
    // end time or the end of track 0), negative when unknown.
    virtual void StartUp(bool music, float startTime, float speed, float expectedEnd) = 0;

    // The frame's clock: seconds since StartUp, and the previous frame's length.
    virtual float Elapsed() = 0;
    [[nodiscard]] virtual float FrameDelta() const = 0;
    virtual float MusicPosition() = 0;
    virtual void UpdateSpectrum() = 0;

    virtual void ClearFrame(const TColor4& colour) = 0;
    virtual void PollKeyboard() = 0;
    [[nodiscard]] virtual bool EscapeDown() const = 0;
    virtual void DrawTimerOverlay(float demoTime, int32_t row) = 0;
    virtual void Present() = 0;
    [[nodiscard]] virtual bool CloseRequested() const = 0;

    // True when the host has no more frames to give (an offline run that
    // reached its last frame, or was interrupted).
    [[nodiscard]] virtual bool Exhausted() const { return false; }
    // The demo ended by itself, or the host ran out of frames: true when
    // the host plays in a loop, or measures in several passes, and has set
    // its clock and music back to the start time for the next pass.
    virtual bool Rewind() { return false; }
    // The timeline entry with this index in the script is about to run, and
    // has run, in this frame.
    virtual void EntryStarting(size_t /*barIndex*/) {}
    virtual void EntryRan(size_t /*barIndex*/) {}
};
