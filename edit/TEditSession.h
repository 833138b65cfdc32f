#pragma once
// Edit mode: plays a demo script with a transport (pause, seek, loop, speed),
// watches every file the demo read and brings changes in while it plays.
//
// A seek, a loop that wraps and a reload all rebuild the demo object from
// its files and draw it from the new time on, exactly as an offline run
// started at that time would: the random sequence starts again, every
// effect is made afresh (so the rubber body, particle volumes and camera
// jumps begin as they begin in such a run) and the first frame's length is
// an offline frame's. Decoded music and loaded textures are kept while their
// files are unchanged; the window and the GL context always are. A build
// that fails keeps the last good demo playing and shows the error, with the
// script's file and line, on screen and on standard error.
//
// Owns the demo object, the host, the watcher and the parts a rebuild needs:
// the working folders, the builder, the reload policy and the status line;
// main thread only. Editor panels draw through AddOverlay and read Demo()
// and Transport().
#include "edit/TDemoBuilder.h"
#include "edit/TEditHost.h"
#include "edit/TFileWatcher.h"
#include "edit/TReloadPolicy.h"
#include "edit/TStatusLine.h"
#include "edit/TTransport.h"
#include "edit/TWorkingFolders.h"
#include "platform/KeyPresses.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TSDemo;
struct TTexRegItem;

class TEditSession {
public:
    // The frame length the first frame after a build is given: an offline
    // run's at its default rate.
    static constexpr float FirstFrameSeconds = 1.0f / 30.0f;

    explicit TEditSession(std::string scriptName);
    ~TEditSession();
    TEditSession(const TEditSession&) = delete;
    TEditSession& operator=(const TEditSession&) = delete;

    // The first build; on failure a plain window shows the error until a good
    // save. Never throws for what a file can contain.
    void Start();
    // One frame: keys, changed files, the clock, the demo's picture.
    void Frame();
    // Start, then frames until Escape, a close request or Interrupt. Returns
    // the exit status: 0, or 128 + the signal that ended it.
    int Run();
    // Asks the running session to end after its frame (signal-safe).
    static void Interrupt(int signal);

    [[nodiscard]] bool Ended() const { return ended_; }
    // Ends the session after this frame (a quit the editor agreed to).
    void Quit() { ended_ = true; }
    [[nodiscard]] TTransport& Transport() { return transport_; }
    // Moves the playhead there (a panel's seek); the demo is brought to the
    // new time before the next frame, as a transport key's seek is.
    void SeekTo(double seconds);
    // Pauses or plays, as Space does (a sync editor's request).
    void SetPaused(bool paused);
    // Called at the start of every frame, before the clock moves, in the
    // order added: a sync connection reads its editor here.
    void AddFrameStart(std::function<void()> start) { frameStarts_.push_back(std::move(start)); }
    // The demo that plays; nullptr until a build has succeeded.
    [[nodiscard]] TSDemo* Demo() { return demo_.get(); }
    [[nodiscard]] TEditHost& Host() { return host_; }
    // The error on screen ("velmorak.qvn:42: ..."), empty when none.
    [[nodiscard]] const std::string& Error() const { return error_; }
    // Successful builds so far (the first one included).
    [[nodiscard]] int Builds() const { return builds_; }
    // Textures decoded again in place so far.
    [[nodiscard]] int TextureReloads() const { return textureReloads_; }
    // Files the demo read, absolute, with the script line that read them.
    [[nodiscard]] const std::map<std::string, int>& Files() const { return files_; }

    // Drawn after the demo's picture, before the status line and the swap,
    // in the order added.
    void AddOverlay(std::function<void()> draw) { overlays_.push_back(std::move(draw)); }
    // Offered every key press first, in the order added; one that returns
    // true has used it (a focused panel), and the transport does not see it.
    void AddKeyHandler(std::function<bool(const TKeyPress&)> handler) { keyHandlers_.push_back(std::move(handler)); }
    // Called with the demo's picture finished, before any overlay: tests read
    // pixels here.
    std::function<void()> afterDemoFrame;
    // Called when a build made a new demo or a reload gave it a new tracker,
    // before its first frame (the editor hands it the unsaved edits).
    std::function<void(TSDemo&)> afterBuild;
    // Asked when the window is to close; false keeps the session running
    // (the editor's unsaved changes).
    std::function<bool()> mayClose;
    bool showStatus = true;
    // Added to the transport's state in the status line (the editor's record mode).
    std::string statusNote;
    // Set by panels that show the status themselves, beside the picture.
    bool statusInPanels = false;

private:
    // quiet: a seek's rebuild, whose script warnings were shown already.
    void Rebuild(bool quiet);
    // Files the next build uses without reading them: textures in the registry.
    [[nodiscard]] std::map<std::string, int> RegisteredTextureFiles() const;
    void WatchFiles(std::map<std::string, int> files, bool built);
    void AdoptDemo(std::unique_ptr<TSDemo> demo, std::vector<uint32_t> textures);
    void GiveBackTextures(const std::vector<uint32_t>& names);
    void AdoptMusic(TMusicStream previous);
    void ApplyMusicState();
    void HandleKeys();
    void HandleChangedFiles();
    void ReloadTextures(const std::set<std::string>& paths);
    [[nodiscard]] bool IsTextureFile(const TTexRegItem& item, const std::string& path) const;
    [[nodiscard]] bool IsRegisteredTexture(const std::string& path) const;
    bool ReloadDemotrack();
    void AdvanceClock();
    void DrawDemoFrame();
    void DrawOverlays();
    void ShowError(const std::string& caption, const std::string& text);
    void Report(const std::string& message);
    [[nodiscard]] std::string Located(int line, const std::string& text) const;

    std::string scriptName_;
    TWorkingFolders folders_;  // made first: the folder the session starts in
    TEditHost host_;
    TDemoBuilder builder_;
    TReloadPolicy reloadPolicy_;
    TStatusLine status_;
    TTransport transport_;
    TFileWatcher watcher_;
    std::unique_ptr<TSDemo> demo_;
    std::map<std::string, int> files_;
    std::vector<uint32_t> demoTextures_;  // made by the playing demo, not in the registry's care
    std::vector<std::function<void()>> overlays_;
    std::vector<std::function<bool(const TKeyPress&)>> keyHandlers_;
    std::vector<std::function<void()>> frameStarts_;
    std::string error_;
    int builds_ = 0;
    int textureReloads_ = 0;
    bool ended_ = false;
    bool firstFrame_ = true;
    bool seekPending_ = false;
    bool reloadPending_ = false;
    TMusicStream music_ = 0;
    std::chrono::steady_clock::time_point lastFrame_{};
    float frameSeconds_ = 0.0f;  // real seconds since the last frame
};
