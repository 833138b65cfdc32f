#pragma once
// The demo object: runs the script through its reader into the settings,
// effects, timeline and demotrack it owns (its TDemoScript base), loads the
// effects, and runs the main loop. Everything that touches the window, the
// music or the clock goes through its host, which the caller owns and keeps
// alive as long as the demo. Main thread only.
#include "demo/ScriptWarnings.h"
#include "demo/TDemoHost.h"
#include "demo/TDemoScript.h"
#include "demo/TParser.h"
#include "demo/TScriptBar.h"
#include "demo/TScriptReader.h"

#include <string>
#include <vector>

class TSDemo : public TDemoScript {
public:
    // Defaults only; the caller runs a script and finishes the start-up.
    explicit TSDemo(TDemoHost& host);
    // The whole start-up: defaults, the script, the load pass, music, clock.
    TSDemo(const std::string& scriptName, TDemoHost& host);
    TSDemo(const TSDemo&) = delete;
    TSDemo& operator=(const TSDemo&) = delete;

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
    [[nodiscard]] std::string WindowTitle() const { return ::WindowTitle(Settings); }
    // The script line being executed (1-based); during the load pass the
    // LOAD line of the effect loading; 0 otherwise.
    [[nodiscard]] int CurrentLine() const { return loadingLine_ != 0 ? loadingLine_ : reader_.CurrentLine(); }
    // The warnings the script drew so far, in line order; each was also
    // written to standard error.
    [[nodiscard]] const std::vector<TScriptWarning>& Warnings() const { return reader_.Warnings(); }
    // Whether warnings also go to standard error (fuzzing turns it off).
    bool EchoWarnings = true;

    // Demo seconds at which the demo ends by itself, negative when never.
    [[nodiscard]] float ExpectedEnd() const;

    float DemoTime = 0.0f;
    float FrameTime = 0.0f;
    // The last frame passed the end time or the end of track 0.
    bool EndReached = false;

private:
    // The reader, told whether to echo warnings as the caller set it last.
    TScriptReader& Reader();
    void LoadEffects();
    void RunEntry(TScriptBar& bar, int32_t row);

    TDemoHost& host_;
    TScriptReader reader_;
    int loadingLine_ = 0;  // the LOAD line of the effect loading, 0 outside the load pass
};
