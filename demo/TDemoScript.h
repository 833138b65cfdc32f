#pragma once
// What a script makes: the demo's settings, its effects, its timeline and its
// demotrack. The script reader fills it line by line; the demo object owns it
// (it is the demo object's base) and its frame loop reads it. Plain data,
// main thread only; no GL.
#include "core/Types.h"
#include "demo/KeyedParameters.h"
#include "demo/TDemoHost.h"
#include "demo/TDemoTracker.h"
#include "demo/TScriptBar.h"
#include "demo/TSyncTrack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The settings lines: the titles, the window, the clock and the picture.
struct TDemoSettings {
    std::string DemoName = "<demo>";
    std::string GroupName = "<group>";
    std::string PartyName = "<party>";
    std::string Year = "<year>";
    std::string Version = "<version>";
    int32_t ResolutionX = 640;
    int32_t ResolutionY = 480;
    int32_t ColorDepth = 16;
    bool FullScreen = false;
    float StartTime = 0.0f;
    float Speed = 1.0f;
    float EndTime = -1.0f;  // demo seconds; 0 or below: no end time
    std::string LoadingScreen;
    TColor4 ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool ShowTimer = false;
    bool Exclusive = true;
};

// The window title INIT builds from the title settings.
[[nodiscard]] std::string WindowTitle(const TDemoSettings& settings);

struct TDemoScript {
    TDemoSettings Settings;
    bool MusicLoaded = false;  // LOADMUSIC opened its stream: the music is the clock

    std::vector<std::string> MacroNames;
    std::vector<std::string> MacroValues;
    TEffectTable Effects;
    int32_t CurrentEffect = -1;  // the one parameter lines address
    std::vector<TScriptBar> Bars;
    std::unique_ptr<TDemoTracker> Tracker;
    std::string TrackerFile;               // absolute path of the demotrack file, empty when none was named
    std::vector<std::string> EffectNames;  // catalogue name by effect number

    // Keyed tracks: the ones the script names with @, in the order it first
    // names them, read from TracksBase's files; and the fields they drive.
    TSyncTrackSet SyncTracks;
    std::string TracksBase = "sync";  // absolute once a track is read
    std::vector<TKeyedParameter> KeyedParameters;
    // The file of the track with this index.
    [[nodiscard]] std::string TrackFilePath(int32_t track) const;

    // The effect loaded with this number, or nullptr.
    [[nodiscard]] TSEffect* EffectAt(int32_t number) const;
};
