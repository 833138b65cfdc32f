#pragma once
// The editor panels in an edit session: hands every new demo (or reloaded
// demotrack) to the editor, offers it the key presses before the transport,
// draws the panels after the demo's picture, feeds the timeline the entries'
// frame costs, turns the panels' seeks into the session's, marks unsaved
// changes in the title and asks before a quit would lose them. Lives as
// long as the session; main thread only.
#include "edit/TEditSession.h"
#include "edit/TEditor.h"
#include "edit/TEditorPanels.h"
#include "edit/TKeysEditor.h"
#include "edit/TKeysPanel.h"

#include <memory>
#include <string>

class TImGuiLayer;

class TEditorOverlay {
public:
    TEditorOverlay(TEditSession& session, std::string scriptName);
    ~TEditorOverlay();
    TEditorOverlay(const TEditorOverlay&) = delete;
    TEditorOverlay& operator=(const TEditorOverlay&) = delete;

    [[nodiscard]] TEditor& Editor() { return editor_; }

    // The choices of the question asked before quitting with unsaved edits.
    enum TQuitChoice { SaveAndQuit = 0, QuitWithoutSaving = 1, KeepEditing = 2 };

private:
    void Built(TSDemo& demo);
    bool Key(const TKeyPress& press);
    void Draw();
    void Refresh();
    [[nodiscard]] TPlayState PlayState();
    // True when the quit may go ahead.
    bool QuitAllowed();

    TEditSession& session_;
    std::string scriptName_;
    TEditor editor_;
    TEditorPanels panels_;
    // The keyed tracks' panel; F2 gives it the keys (and back).
    TKeysEditor keys_;
    TKeysPanel keysPanel_;
    bool keysFocused_ = false;
    std::unique_ptr<TImGuiLayer> layer_;
    bool opened_ = false;
    bool titleModified_ = false;
    std::string baseTitle_;
    std::string lastError_;
};
