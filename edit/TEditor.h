#pragma once
// The editor's session over a running demo: the demotrack being edited and
// its file, the tracker editor, the timeline model and view, the entries'
// frame costs, the script's messages and the panels' visibility. Edits reach
// the demo's tracker at once; the panels (TEditorPanels) draw this state.
// No GL, no SDL; main thread only.
#include "demo/TDemoHost.h"
#include "demo/TDemoTracker.h"
#include "demo/TScriptBar.h"
#include "edit/TDemotrackDoc.h"
#include "edit/TEntryTiming.h"
#include "edit/TTimelineModel.h"
#include "edit/TTimelineView.h"
#include "edit/TTrackerEditor.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// An error or warning of the last script read, as "FILE:LINE: text".
struct TScriptMessage {
    std::string where;  // "velmorak.qvn:42", empty when it has no line
    std::string text;
    bool warning = false;
};

// The answers to the question asked before quitting with unsaved edits.
enum class TQuitChoice { SaveAndQuit, QuitWithoutSaving, KeepEditing };

class TEditor {
public:
    // Edits the demotrack the demo reads from `path` (empty when the script
    // names no file: then it cannot be saved). `live` is the demo's tracker.
    void Open(const std::string& path, TDemoTracker& live);
    // A rebuilt demo (or a reloaded demotrack) reads from a new tracker: it
    // gets the unsaved edits; without any, the editor takes up what the file
    // holds now (it may have changed outside).
    void Attach(TDemoTracker& live);
    // The script as last read: its entries, the names of its effects by
    // number, and the effects themselves for their parameters.
    void SetScript(const std::vector<TScriptBar>& bars, const std::vector<std::string>& effectNames,
                   const TEffectTable* effects);
    // A failed save's reason stays among them until a save succeeds.
    void SetMessages(std::vector<TScriptMessage> messages);

    // Tab shows and hides the panels, Ctrl+S saves; while shown, the rest
    // goes to the tracker editor, and while stopped a move of the cursor's
    // row seeks there. While hidden, record mode, its taps, undo and redo
    // still work. True when the key was the editor's.
    bool HandleKey(const TEditKey& key, const TPlayState& play);
    // Once a frame, before drawing: follows the playhead, hands edits to the demo.
    void Update(const TPlayState& play);

    // Writes the demotrack back (atomically, keeping NAME.bak); false when it
    // fails, its reason whole in StatusLine(), Messages() and standard error.
    // A file another program changed since the editor read or wrote it is not
    // lost: its version is kept as NAME.bak1, NAME.bak2, ..., and StatusLine()
    // and standard error say so.
    bool Save();

    [[nodiscard]] bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // Unsaved: the grid is not what the file holds.
    [[nodiscard]] bool Modified() const;
    // Unsaved here or in another panel (OthersModified): what the title
    // mark and the quit question count.
    [[nodiscard]] bool Unsaved() const { return OthersModified || Modified(); }
    // What the status line adds while the panels are hidden: record mode
    // and its track, empty when off.
    [[nodiscard]] std::string HiddenNote() const;
    // The window title with the unsaved-changes mark.
    [[nodiscard]] std::string Title(const std::string& base) const;
    // Quitting with unsaved edits asks first, in the window: the question
    // stays open until answered (Enter saves and quits, N quits, Escape
    // keeps editing; a save meanwhile settles it), and takes every key but
    // Ctrl+S while open.
    void AskQuit() { askingQuit_ = true; }
    [[nodiscard]] bool AskingQuit() const { return askingQuit_; }
    void AnswerQuit(TQuitChoice choice);
    // The answer, once.
    std::optional<TQuitChoice> TakeQuitAnswer();
    // A seek the timeline asked for (seconds), once.
    std::optional<float> TakeSeek();
    void RequestSeek(float seconds) { seek_ = seconds; }

    [[nodiscard]] TDemotrackDoc& Doc() { return doc_; }
    [[nodiscard]] TTrackerEditor& Tracker() { return editor_; }
    [[nodiscard]] TDemoTracker* Live() { return live_; }
    [[nodiscard]] const TTimelineModel& Timeline() const { return timeline_; }
    [[nodiscard]] TTimelineView& View() { return view_; }
    [[nodiscard]] TEntryTiming& Timing() { return timing_; }
    [[nodiscard]] const std::vector<TScriptBar>& Bars() const { return bars_; }
    [[nodiscard]] const TSEffect* EffectOf(size_t entry) const;
    [[nodiscard]] const std::vector<TScriptMessage>& Messages() const { return messages_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] const std::string& StatusLine() const { return status_; }
    [[nodiscard]] const TPlayState& Play() const { return play_; }

    // Another panel (the keys) holds unsaved edits.
    bool OthersModified = false;
    // The entry the script panel shows (clicked in the timeline), -1 for none.
    int SelectedEntry = -1;
    // The loop section in seconds; negative end when there is none.
    float LoopStart = 0.0f;
    float LoopEnd = -1.0f;

private:
    // Into the panel's message and onto standard error.
    void Tell(const std::string& message);
    void SaveFailed(const std::string& reason);
    void ShowMessages();
    // The backup's name as the panel shows it: short beside the file.
    [[nodiscard]] std::string ShownBackup(const std::string& backup) const;

    TDemotrackDoc doc_;
    TTrackerEditor editor_{doc_};
    TDemoTracker* live_ = nullptr;
    std::string path_;
    std::optional<std::vector<std::byte>> onDisk_;   // the file as last read or written; none when not read
    std::optional<std::vector<std::byte>> outside_;  // what another program left there since, while edits were unsaved
    bool savedOnce_ = false;
    TTimelineModel timeline_;
    TTimelineView view_;
    TEntryTiming timing_;
    std::vector<TScriptBar> bars_;
    const TEffectTable* effects_ = nullptr;
    std::vector<TScriptMessage> scriptMessages_;
    std::optional<TScriptMessage> saveFailure_;
    std::vector<TScriptMessage> messages_;  // the script's, then the failed save's
    std::string status_;
    std::optional<float> seek_;
    bool cursorSeek_ = false;  // the cursor asked for the playhead's next move
    bool askingQuit_ = false;
    std::optional<TQuitChoice> quitAnswer_;
    TPlayState play_;
    bool visible_ = true;
};
