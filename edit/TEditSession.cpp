/*
 * Runs edit mode's frame loop. Each Frame takes key presses (the panels' handlers first, then
 * Escape and the transport commands) and runs the frame-start callbacks. It then turns the
 * watcher's changed files into texture reloads, a demotrack reload or a pending rebuild, and
 * advances the transport clock. Finally it rebuilds if a seek or reload is pending and draws the
 * demo. Rebuild makes a fresh demo, keeps the last good one when a reload fails or reports an
 * error, and hands texture names and the music stream from one build to the next. Builder errors,
 * message boxes and frame exceptions all reach Report, which gathers them in error_ and on stderr.
 */
#include "edit/TEditSession.h"

#include "core/Errors.h"
#include "core/FileBytes.h"
#include "core/MessageBox.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "demo/TSDemo.h"
#include "edit/TransportKeys.h"
#include "gl/EGL2Materials.h"
#include "gl/EGL2Textures.h"
#include "gl/TextureNames.h"
#include "platform/KeyPresses.h"
#include "platform/TEINKeyboardDevice.h"
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {
// Written by Interrupt, which may run in a signal handler, and read by Run's loop once per frame;
// zero means no signal arrived.
std::atomic<int> g_signal{0};

// One line of text for stderr and the screen.
std::string OneLine(std::string text)
{
    // Newlines become spaces, so a message with several lines stays one stderr line and one line
    // of error_.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
}  // namespace

// The builder reports script errors through Report with their script line, and the reload policy
// sorts changed paths with IsRegisteredTexture.
TEditSession::TEditSession(std::string scriptName)
    : scriptName_(std::move(scriptName)),
      builder_(scriptName_, host_, [this](int line, const std::string& text) { Report(Located(line, text)); }),
      reloadPolicy_([this](const std::string& path) { return IsRegisteredTexture(path); })
{
    // The host calls this just before presenting, so panels and the status line land on top of the
    // demo's picture in the same frame.
    host_.beforePresent = [this] { DrawOverlays(); };
}

// Resets the process-wide hooks, so no callback into this session is left once it is destroyed.
TEditSession::~TEditSession()
{
    SetFileReadObserver({});
    SetMessageSink({});
    SetScriptErrorPlaysOn(false);
}

void TEditSession::Interrupt(int signal)
{
    g_signal = signal;
}

void TEditSession::Start()
{
    // From here on, a message box raised during a build or a frame becomes a Report line located
    // at the script line being run.
    SetMessageSink([this](const std::string& caption, const std::string& text) { ShowError(caption, text); });
    // The first build is not quiet, so its script warnings are reported.
    Rebuild(false);
    if (!host_.Initialised()) {
        // The script failed before its INIT: a plain window shows why.
        TWindowRequest request;
        request.title = "Quorvane edit: " + scriptName_;
        request.exclusive = false;
        try {
            host_.Init(request);
        } catch (const EQuorvaneError&) {
            ended_ = true;  // no window at all: nothing can be shown
            return;
        }
    }
    if (!host_.StartedUp()) {
        // The script failed after its INIT, or before it: the font the error
        // is written in comes with the start-up the script never reached.
        host_.StartUp(false, 0.0f, 1.0f, -1.0f);
    }
    // Discards presses queued before the session started, so keys typed during the first build do
    // not act on the first frame.
    TKeyPresses::Start();
    (void)TKeyPresses::Take();
    // Restarts the frame clock, so the time the first build took is not counted as a frame's real
    // length.
    lastFrame_ = std::chrono::steady_clock::now();
}

int TEditSession::Run()
{
    Start();
    // Ends on Escape, Quit, an agreed close request, or Interrupt.
    while (!ended_ && g_signal == 0) {
        Frame();
    }
    if (g_signal != 0) {
        // Shell convention: for example, signal 2 gives 130.
        return 128 + g_signal;
    }
    // 1 when an error from the last build, reload or frame is still on screen.
    return error_.empty() ? 0 : 1;
}

void TEditSession::Frame()
{
    // Keys and file changes come before the clock and the rebuild, so a seek or save made now is
    // drawn at its new time in this same frame.
    HandleKeys();
    for (const auto& start : frameStarts_) {
        start();
    }
    HandleChangedFiles();
    AdvanceClock();
    if (reloadPending_ || seekPending_) {
        // The rebuild is quiet only when a seek alone asked for it; a reload, even together with a
        // seek, shows the script's warnings again.
        Rebuild(!reloadPending_);
        reloadPending_ = false;
        seekPending_ = false;
    }
    DrawDemoFrame();
    if (host_.CloseRequested()) {
        // With no mayClose hook any close request ends the session; otherwise the editor may
        // refuse, and the request is cleared so it does not come back every frame.
        ended_ = !mayClose || mayClose();
        if (!ended_) {
            CancelCloseRequest();
        }
    }
}

std::string TEditSession::Located(int line, const std::string& text) const
{
    return line > 0 ? scriptName_ + ":" + std::to_string(line) + ": " + text : scriptName_ + ": " + text;
}

void TEditSession::Report(const std::string& message)
{
    const std::string line = OneLine(message);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Messages pile up one per line until a rebuild or a file change clears error_.
    error_ += error_.empty() ? line : "\n" + line;
}

void TEditSession::ShowError(const std::string& /*caption*/, const std::string& text)
{
    // While building, the half-built demo knows the script line being read; otherwise the playing
    // demo's current line is used; with neither, the message has no line.
    const TSDemo* demo = builder_.Building() ? builder_.Building() : demo_.get();
    Report(Located(demo ? demo->CurrentLine() : 0, text));
}

void TEditSession::Rebuild(bool quiet)
{
    // Kept to tell afterwards whether the new build kept, replaced or dropped the music stream.
    const TMusicStream previous = music_;
    if (previous != 0) {
        PauseMusic(previous, true);  // the time stands still while the demo is rebuilt
    }
    // What the playing demo made since its build is its own as well.
    const std::vector<uint32_t> since = TakeNewTextureNames();
    demoTextures_.insert(demoTextures_.end(), since.begin(), since.end());
    // Cleared before building, so only this build's errors decide below whether the new demo is
    // kept.
    error_.clear();
    // When a demo already plays, a script error lets it play on; on the first build the session
    // waits for a save.
    SetAfterScriptError(demo_ ? TAfterScriptError::PlaysOn : TAfterScriptError::StartsOnSave);
    TWorkingFolders::TBuildScope scope(folders_);
    // Registered textures are passed in because they are not read again, yet they still belong to
    // this build's watched files.
    TDemoBuilder::TResult built = builder_.Build(quiet, RegisteredTextureFiles());
    // A box shown while building (a texture or the music that failed) fails
    // a reload too: the last good demo is better than a half-loaded one. The
    // very first build plays anyway, as a plain run would.
    if (!error_.empty() && demo_) {
        built.demo.reset();
    }
    const bool ok = built.demo != nullptr;
    // A failed build's files are merged with the previous set, so both sets stay watched.
    WatchFiles(std::move(built.files), ok);
    // Names this build created: a failed build frees them at once, and a good one hands them to
    // AdoptDemo together with its demo.
    std::vector<uint32_t> made = TakeNewTextureNames();
    if (!ok) {
        GiveBackTextures(made);
        if (previous != 0) {
            // The old demo plays on, so its paused music is brought back to the transport's state.
            ApplyMusicState();
        }
        return;
    }
    // Reached only for a good build; a failed one returns above without keeping the scope.
    scope.Keep();
    AdoptDemo(std::move(built.demo), std::move(made));
    AdoptMusic(previous);
    // The next DrawDemoFrame gives this frame FirstFrameSeconds as its length.
    firstFrame_ = true;
    if (afterBuild) {
        afterBuild(*demo_);
    }
}

std::map<std::string, int> TEditSession::RegisteredTextureFiles() const
{
    // Textures come from the registry without a read once loaded: they stay
    // the demo's files.
    std::map<std::string, int> files;
    // Only files some build already read and the registry still names pass; each keeps its script
    // line for messages.
    for (const auto& [path, line] : files_) {
        if (IsRegisteredTexture(path)) {
            files.emplace(path, line);
        }
    }
    return files;
}

void TEditSession::WatchFiles(std::map<std::string, int> files, bool built)
{
    // Watch a failed build's files as well: fixing any of them is a save.
    if (!built) {
        // std::map::insert never overwrites, so for a path in both sets the failed build's line
        // wins, and old files it never reached are kept too.
        files.insert(files_.begin(), files_.end());
    }
    files_ = std::move(files);
    std::set<std::string> watched;
    for (const auto& [path, line] : files_) {
        watched.insert(path);
    }
    // The watcher gets only the paths; the lines stay in files_ for error messages.
    watcher_.SetFiles(watched);
}

void TEditSession::AdoptDemo(std::unique_ptr<TSDemo> demo, std::vector<uint32_t> textures)
{
    demo_ = std::move(demo);
    // std::exchange hands back the replaced demo's own textures, and they are freed only after the
    // new demo has taken over.
    GiveBackTextures(std::exchange(demoTextures_, std::move(textures)));
    ++builds_;
    // With no tracker the grid is set from a bpm of 0.
    const float bpm = demo_->Tracker ? demo_->Tracker->bpm : 0.0f;
    transport_.SetGrid(bpm);
    transport_.SetRange(demo_->Settings.StartTime, demo_->ExpectedEnd());
    // Only the first good build jumps to the script's start time; later rebuilds keep the playhead
    // where the seek or reload put it.
    if (builds_ == 1) {
        transport_.SeekTo(demo_->Settings.StartTime);
    }
}

void TEditSession::GiveBackTextures(const std::vector<uint32_t>& names)
{
    // Textures named in the registry are shared by every build; the others
    // (pictures with an alpha map, render targets) belonged to one demo only.
    std::vector<uint32_t> own;
    const auto& registry = TextureRegistry();
    // A name is freed only when no registry entry has that id; the ids are compared as int32_t.
    std::copy_if(names.begin(), names.end(), std::back_inserter(own), [&](uint32_t name) {
        return std::none_of(registry.begin(), registry.end(),
                            [&](const TTexRegItem& item) { return item.id == static_cast<int32_t>(name); });
    });
    DeleteTextureNames(own);
}

void TEditSession::AdoptMusic(TMusicStream previous)
{
    music_ = host_.Music();
    if (previous != 0 && previous != music_) {
        PauseMusic(previous, true);  // replaced by a changed file, or dropped
    }
    // Only a stream new to this build is started; a stream kept across the rebuild is just moved
    // to the transport's time by ApplyMusicState.
    if (music_ != 0 && music_ != previous) {
        PlayMusic(music_);
    }
    ApplyMusicState();
}

void TEditSession::ApplyMusicState()
{
    if (music_ == 0 || !demo_) {
        return;
    }
    // The music's rate is the script's speed times the transport's speed: for example, 1.0 × 0.5
    // plays at half rate.
    SetMusicRate(music_, static_cast<float>(demo_->Settings.Speed * transport_.Speed()));
    SetMusicPosition(music_, static_cast<float>(transport_.Time()));
    PauseMusic(music_, transport_.Paused());
}

void TEditSession::SeekTo(double seconds)
{
    transport_.SeekTo(seconds);
    // The music jumps now; the demo is rebuilt at the new time in the next Frame.
    seekPending_ = true;
    ApplyMusicState();
}

void TEditSession::SetPaused(bool paused)
{
    // A request for the state already set does nothing, so lastFrame_ is not reset for no reason.
    if (paused == transport_.Paused()) {
        return;
    }
    if (!paused) {
        lastFrame_ = std::chrono::steady_clock::now();  // the pause is not a frame's length
    }
    transport_.SetPaused(paused);
    ApplyMusicState();
}

void TEditSession::HandleKeys()
{
    for (const TKeyPress& press : TKeyPresses::Take()) {
        // std::any_of stops at the first handler that returns true, so later handlers and the
        // transport never see that press.
        if (std::any_of(keyHandlers_.begin(), keyHandlers_.end(), [&](const auto& used) { return used(press); })) {
            continue;
        }
        // Escape ends the session only when no handler used it first.
        if (press.code == KeyEscape) {
            ended_ = true;
            continue;
        }
        const std::optional<TTransportCommand> command = TransportCommandFor(press);
        if (!command) {
            continue;
        }
        if (*command == TTransportCommand::TogglePause && transport_.Paused()) {
            lastFrame_ = std::chrono::steady_clock::now();  // the pause is not a frame's length
        }
        // Apply returns true when the command moved the playhead; the demo is then rebuilt at the
        // new time next frame.
        if (transport_.Apply(*command)) {
            seekPending_ = true;
        }
        // Unpausing at or past a known end (ExpectedEnd not negative) jumps back to the start, so
        // play does not stop again at once.
        if (*command == TTransportCommand::TogglePause && !transport_.Paused() && demo_ &&
            demo_->ExpectedEnd() >= 0.0f && transport_.Time() >= demo_->ExpectedEnd()) {
            seekPending_ = transport_.Apply(TTransportCommand::Home);  // play again from the start
        }
        ApplyMusicState();
    }
}

bool TEditSession::IsTextureFile(const TTexRegItem& item, const std::string& path) const
{
    // Entries whose id is NoTexture never match; the working folders decide whether the entry's
    // name refers to this path.
    return item.id != NoTexture && folders_.Names(item.name, path);
}

bool TEditSession::IsRegisteredTexture(const std::string& path) const
{
    const auto& registry = TextureRegistry();
    return std::any_of(registry.begin(), registry.end(),
                       [&](const TTexRegItem& item) { return IsTextureFile(item, path); });
}

void TEditSession::ReloadTextures(const std::set<std::string>& paths)
{
    for (const std::string& path : paths) {
        for (const TTexRegItem& item : TextureRegistry()) {
            if (IsTextureFile(item, path)) {
                // Counts each successful reload; one path can match several registry entries, and
                // each is reloaded.
                textureReloads_ += ReloadTextureFile(path, item.id) ? 1 : 0;
            }
        }
    }
}

bool TEditSession::ReloadDemotrack()
{
    // The file is loaded into a fresh object first, so a bad file leaves the live tracker
    // untouched.
    auto tracker = std::make_unique<TDemoTracker>();
    const auto line = files_.find(demo_->TrackerFile);
    // The script line that read the demotrack, or 0 when files_ has none.
    const int trackerLine = line != files_.end() ? line->second : 0;
    try {
        tracker->LoadDemotrack(demo_->TrackerFile);
    } catch (const EQuorvaneError& error) {
        Report(Located(trackerLine, TDemoBuilder::WithReason(error)));
        return false;
    }
    // The script's TRACKER refuses a demotrack without rows; so does a save.
    if (tracker->TrackCount() == 0 || tracker->RowCount(0) == 0) {
        Report(Located(trackerLine, demo_->TrackerFile + ": the demotrack has " +
                                        std::to_string(tracker->TrackCount()) + " tracks of " +
                                        std::to_string(tracker->RowCount(0)) + " rows; it needs rows to play"));
        return false;
    }
    // These values are not in the demotrack file, so they are carried over from the live tracker.
    tracker->bpm = demo_->Tracker->bpm;
    tracker->rowsPerBeat = demo_->Tracker->rowsPerBeat;
    tracker->reportError = demo_->Tracker->reportError;
    // Into the same object: panels that edit the live tracker keep it.
    *demo_->Tracker = std::move(*tracker);
    // New rows can change ExpectedEnd, so the transport's range is set again.
    transport_.SetRange(demo_->Settings.StartTime, demo_->ExpectedEnd());
    if (afterBuild) {
        afterBuild(*demo_);
    }
    return true;
}

void TEditSession::HandleChangedFiles()
{
    const std::set<std::string> changed = watcher_.TakeChanged();
    if (changed.empty()) {
        return;
    }
    // Any change clears the shown error; a failing rebuild or reload reports it again.
    error_.clear();
    const TReloadPlan plan = reloadPolicy_.Plan(changed, demo_ != nullptr, demo_ ? demo_->TrackerFile : "");
    ReloadTextures(plan.textures);
    // A rebuild replaces the whole demo, so a demotrack reload is skipped; the textures are
    // reloaded first in either case.
    if (plan.rebuild) {
        reloadPending_ = true;
        return;
    }
    if (plan.demotrack) {
        (void)ReloadDemotrack();
    }
}

void TEditSession::AdvanceClock()
{
    const auto now = std::chrono::steady_clock::now();
    // Real seconds since the last frame, measured even while paused and kept for the frame length
    // DrawDemoFrame passes on.
    const double real = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    frameSeconds_ = static_cast<float>(real);
    if (!demo_ || transport_.Paused()) {
        return;
    }
    // PlayedTo receives the real time elapsed, the combined transport and script speed, and the
    // music's position and length.
    const double next =
        TTransport::PlayedTo(transport_.Time(), real, transport_.Speed() * demo_->Settings.Speed,
                             static_cast<double>(MusicPosition(music_)), static_cast<double>(MusicSeconds(music_)));
    switch (transport_.MoveTo(next)) {
    // A wrap to the loop start needs a rebuild, as a seek does; at the end, the music is brought
    // in line with the transport's new state.
    case TTransportMove::Wrapped: seekPending_ = true; break;
    case TTransportMove::Ended: ApplyMusicState(); break;
    case TTransportMove::Moved: break;
    }
}

void TEditSession::DrawDemoFrame()
{
    if (!demo_) {
        host_.ClearFrame({0.0f, 0.0f, 0.0f, 1.0f});
        host_.Present();
        return;
    }
    // The first frame after a build gets the fixed offline length, a paused frame gets 0 so
    // effects stand still, and any other frame gets real time.
    const float delta = firstFrame_ ? FirstFrameSeconds : transport_.Paused() ? 0.0f : frameSeconds_;
    host_.SetFrameClock(transport_.Time(), demo_->Settings.StartTime, demo_->Settings.Speed, delta);
    try {
        demo_->Frame();
    } catch (const EDemoAbort&) {
        transport_.SetPaused(true);
        ApplyMusicState();
    } catch (const EQuorvaneError& error) {
        Report(Located(0, error.what()));
        transport_.SetPaused(true);
        ApplyMusicState();
    }
    firstFrame_ = false;
    // The end of the demo pauses the transport; nothing else ends edit mode.
    QuitRequested = false;
    demo_->EndReached = false;
}

void TEditSession::DrawOverlays()
{
    if (afterDemoFrame) {
        afterDemoFrame();
    }
    for (const auto& draw : overlays_) {
        draw();
    }
    // The status line comes last, and only when no panel shows it.
    if (showStatus && !statusInPanels) {
        status_.Draw(error_, transport_.StatusText() + statusNote);
    }
}
