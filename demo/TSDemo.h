#pragma once
// The demo object: reads the script, holds the demo's settings, owns the
// effects, the timeline and the demotrack, and runs the main loop. Everything
// that touches the window, the music or the clock goes through its host.
// Main thread only.
#include "demo/TDemoHost.h"
#include "demo/ScriptWarnings.h"
#include "demo/TDemoTracker.h"
#include "demo/TParser.h"
#include "demo/TScriptBar.h"
#include "demo/TSEffect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSDemo {
public:
    // Defaults only; the caller runs a script and finishes the start-up.
    explicit TSDemo(TDemoHost& host);
    // The whole start-up: defaults, the script, the load pass, music, clock.
    TSDemo(const std::string& scriptName, TDemoHost& host);

    void ReadScript(const std::string& fileName);
    // Executes script text line by line, as read from a file.
    void ExecuteScriptText(const std::string& text);
    void ExecuteLine(const TSDemoCommand& tokens);
    // Steps after the script: load pass, music, clock.
    void FinishStartUp();

    // Frames until Escape, a close request or the end; a host that loops
    // starts a demo that ended by itself again from its start.
    void Run();
    void Frame();

    // The window title INIT builds from the title settings.
    [[nodiscard]] std::string WindowTitle() const;
    // The script line being executed (1-based); during the load pass the
    // LOAD line of the effect loading; 0 otherwise.
    [[nodiscard]] int CurrentLine() const { return currentLine_; }
    // The warnings the script drew so far, in line order; each was also
    // written to standard error.
    [[nodiscard]] const std::vector<TScriptWarning>& Warnings() const { return warnings_; }
    // Whether warnings also go to standard error (fuzzing turns it off).
    bool EchoWarnings = true;

    // Settings.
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
    float EndTime = -1.0f;
    std::string LoadingScreen;
    TColor4 ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool ShowTimer = false;
    bool Exclusive = true;
    bool MusicLoaded = false;

    std::vector<std::string> MacroNames;
    std::vector<std::string> MacroValues;
    TEffectTable Effects;
    int32_t CurrentEffect = -1;
    std::vector<TScriptBar> Bars;
    std::unique_ptr<TDemoTracker> Tracker;
    std::string TrackerFile;  // absolute path of the demotrack file, empty when none was named
    std::vector<std::string> EffectNames;  // catalogue name by effect number

    // Demo seconds at which the demo ends by itself, negative when never.
    [[nodiscard]] float ExpectedEnd() const;

    float DemoTime = 0.0f;
    float FrameTime = 0.0f;
    // The last frame passed the end time or the end of track 0.
    bool EndReached = false;

private:
    using Handler = void (TSDemo::*)();
    struct Command {
        const char* keyword;
        Handler handler;
    };
    static const std::vector<Command>& CommandTable();

    TSEffect& CurrentEffectOrFail(const char* keyword);
    TScriptBar& LastBarOrFail(const char* keyword);
    [[nodiscard]] int32_t PositionArg(const char* keyword) const;
    [[nodiscard]] int32_t ResolutionArg(const char* keyword) const;
    void CheckInputTrack(const InputSlot& slot, int line) const;
    void RequireInit(const char* keyword) const;
    void RunEntry(TScriptBar& bar, int32_t row);
    [[nodiscard]] float SecondsShownBefore(const TScriptBar& bar) const;
    // Carries the entry's count of rising edges on to `row`.
    void CountEdges(TScriptBar& bar, int32_t row) const;

    // Warnings: never change what the demo does.
    void Warn(int line, std::string message);
    void WarnUnknownKeyword(const std::string& keyword);
    void WarnUnreadParameter(const std::string& keyword);
    void WarnTimelineGaps();
    [[nodiscard]] TSEffect* EffectAt(int32_t number) const;

    // Commands.
    void CmdRegister();
    void CmdUnregister();
    void CmdDemo() { DemoName = parser_.RestOfLine(1); }
    void CmdGroup() { GroupName = parser_.RestOfLine(1); }
    void CmdParty() { PartyName = parser_.RestOfLine(1); }
    void CmdYear() { Year = parser_.RestOfLine(1); }
    void CmdVersion() { Version = parser_.RestOfLine(1); }
    void CmdResolutionX() { ResolutionX = ResolutionArg("RESOLUTIONX"); }
    void CmdResolutionY() { ResolutionY = ResolutionArg("RESOLUTIONY"); }
    void CmdColorDepth() { ColorDepth = parser_.IntArg(1); }
    void CmdFullScreen() { FullScreen = parser_.BoolArg(1); }
    void CmdStartTime() { StartTime = static_cast<float>(parser_.FloatArg(1)); }
    void CmdShowTimer() { ShowTimer = parser_.BoolArg(1); }
    void CmdSpeed();
    void CmdLoadingScreen() { LoadingScreen = parser_.RestOfLine(1); }
    void CmdEndTime() { EndTime = static_cast<float>(parser_.IntToken(1) / 100.0); }
    void CmdDrawLoading();
    void CmdClearColor();
    void CmdDataDir();
    void CmdExclusive() { Exclusive = parser_.BoolArg(1); }
    void CmdTracker();
    void CmdBpm();
    void CmdInit();
    void CmdLoad();
    void CmdFloatParam();
    void CmdPercentParam();
    void CmdStringParam();
    void CmdIntParam();
    void CmdLoadMusic();
    void CmdBar();
    void CmdMount();
    void CmdLength();
    void CmdEffect();
    void CmdInput();

    TDemoHost& host_;
    TParser parser_;
    int currentLine_ = 0;
    std::string scriptName_ = "script";  // as the user named it, for messages
    std::vector<TScriptWarning> warnings_;
    std::vector<int> effectLines_;  // the LOAD line of each effect number, 0 when empty
    // Script lines of each timeline entry, parallel to Bars.
    struct TBarLines {
        int bar = 0;
        int effect = 0;  // 0 when no EFFECT line
        std::array<int, InputCount> inputs{};
    };
    std::vector<TBarLines> barLines_;
};
