#pragma once
// Reads a demo script into a TDemoScript: one command a line, found by its
// keyword in the command table. What a command needs from outside (the
// window, the music, the effect catalogue) it asks of the host. An error
// ends the demo (EDemoAbort, carrying the script line); a warning is kept,
// echoed to standard error, and never changes what the script does.
// Writes into a TDemoScript and uses a host that the caller owns and keeps
// alive as long as the reader. Main thread only; no GL.
#include "demo/ScriptWarnings.h"
#include "demo/TDemoHost.h"
#include "demo/TDemoScript.h"
#include "demo/TParser.h"

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

// What follows a keyword, as far as a tool that writes scripts needs to know.
enum class TScriptArguments {
    Values,  // numbers or truth values, or nothing
    Text,    // free text: a title, a label, a macro
    Name,    // a file, a folder, or a word an effect knows (A, B, C)
    Effect,  // an effect's catalogue name and number, then its own arguments
};

struct TScriptKeyword {
    const char* keyword = "";
    TScriptArguments arguments = TScriptArguments::Values;
};

class TScriptReader {
public:
    TScriptReader(TDemoScript& script, TDemoHost& host);

    // Every command's keyword, in the order of the command table.
    [[nodiscard]] static std::span<const TScriptKeyword> Keywords();

    void ReadScript(const std::string& fileName);
    // Executes script text line by line, as read from a file.
    void ExecuteScriptText(const std::string& text);
    void ExecuteLine(const TSDemoCommand& tokens);

    // The checks that need the whole script: a demotrack with a tempo, and
    // every input bound to one of its tracks (TRACKER may follow the
    // entries, or replace the demotrack an INPUT was checked on).
    void CheckWholeScript() const;

    // The script line being executed (1-based), 0 between scripts.
    [[nodiscard]] int CurrentLine() const { return currentLine_; }
    // The LOAD line of the effect with this number, 0 when unknown.
    [[nodiscard]] int LoadLine(size_t effect) const;
    // Why no effect has this number, when a line that meant to LOAD it was
    // not understood (" (line 4 reads ...)"); empty otherwise.
    [[nodiscard]] std::string WhyNotLoaded(int32_t effect) const;
    // The warnings so far, in line order.
    [[nodiscard]] const std::vector<TScriptWarning>& Warnings() const { return warnings_; }
    // Whether warnings also go to standard error.
    bool EchoWarnings = true;

private:
    using Handler = void (TScriptReader::*)();
    struct TCommand {
        TScriptKeyword word;
        Handler handler = nullptr;
    };
    [[nodiscard]] static std::span<const TCommand> CommandTable();

    TSEffect& CurrentEffectOrFail(const char* keyword);
    TScriptBar& LastBarOrFail(const char* keyword);
    [[nodiscard]] int32_t PositionArg(const char* keyword) const;
    [[nodiscard]] int32_t ResolutionArg(const char* keyword) const;
    void CheckInputTrack(const InputSlot& slot, int line) const;
    void RequireInit(const char* keyword) const;
    // A parameter line whose value is @track: binds it and returns true.
    bool BindKeyedParameter();
    // Any binding of the current effect's field ends: a number follows.
    void UnbindParameter(const std::string& keyword);
    [[nodiscard]] int32_t UseTrack(const std::string& name);

    // Warnings: never change what the demo does.
    void Warn(int line, std::string message);
    void WarnUnknownKeyword(const std::string& keyword);
    void WarnUnreadParameter(const std::string& keyword);
    void WarnTabInName(TScriptArguments arguments);
    void NoteMisreadLoad();
    void WarnTimelineGaps();

    // Commands.
    void CmdRegister();
    void CmdUnregister();
    void CmdDemo() { settings_.DemoName = parser_.RestOfLine(1); }
    void CmdGroup() { settings_.GroupName = parser_.RestOfLine(1); }
    void CmdParty() { settings_.PartyName = parser_.RestOfLine(1); }
    void CmdYear() { settings_.Year = parser_.RestOfLine(1); }
    void CmdVersion() { settings_.Version = parser_.RestOfLine(1); }
    void CmdResolutionX() { settings_.ResolutionX = ResolutionArg("RESOLUTIONX"); }
    void CmdResolutionY() { settings_.ResolutionY = ResolutionArg("RESOLUTIONY"); }
    void CmdColorDepth() { settings_.ColorDepth = parser_.IntArg(1); }
    void CmdFullScreen() { settings_.FullScreen = parser_.BoolArg(1); }
    void CmdStartTime() { settings_.StartTime = static_cast<float>(parser_.FloatArg(1)); }
    void CmdShowTimer() { settings_.ShowTimer = parser_.BoolArg(1); }
    void CmdSpeed();
    void CmdLoadingScreen() { settings_.LoadingScreen = parser_.RestOfLine(1); }
    void CmdEndTime() { settings_.EndTime = static_cast<float>(parser_.IntToken(1) / 100.0); }
    void CmdDrawLoading();
    void CmdClearColor();
    void CmdDataDir();
    void CmdExclusive() { settings_.Exclusive = parser_.BoolArg(1); }
    void CmdTracker();
    void CmdBpm();
    void CmdRowsPerBeat();
    void CmdTracks();
    void CmdInit();
    void CmdLoad();
    void CmdFloatParam();
    void CmdPercentParam();
    void CmdStringParam();
    void CmdIntParam();
    void CmdPass();
    void CmdLoadMusic();
    void CmdBar();
    void CmdMount();
    void CmdLength();
    void CmdEffect();
    void CmdInput();

    TDemoScript& script_;
    TDemoSettings& settings_;  // script_.Settings
    TDemoHost& host_;
    TParser parser_;
    int currentLine_ = 0;
    std::string scriptName_ = "script";  // as the user named it, for messages
    std::vector<TScriptWarning> warnings_;
    // LOAD lines not understood, by the effect number they meant.
    struct TMisreadLoad {
        int line = 0;
        std::string text;
    };
    std::map<int32_t, TMisreadLoad> misreadLoads_;
    std::vector<int> effectLines_;  // the LOAD line of each effect number, 0 when empty
    // Script lines of each timeline entry, parallel to the bars.
    struct TBarLines {
        int bar = 0;
        int effect = 0;  // 0 when no EFFECT line
        std::array<int, InputCount> inputs{};
    };
    std::vector<TBarLines> barLines_;
};
