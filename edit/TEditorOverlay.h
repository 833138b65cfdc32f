#pragma once
// The editor panels in an edit session: hands every new demo (or reloaded
// demotrack) to the editor, offers it the key presses before the transport,
// draws the panels after the demo's picture and confines that picture to
// the area they leave free, feeds the timeline the entries' frame costs,
// turns the panels' seeks into the session's, sends undo and redo to the
// panel that made the edit, marks unsaved changes in the title and asks, in
// the window, before a quit would lose them. Lives as
// long as the session; main thread only.
#include "edit/TEditSession.h"
#include "edit/TEditor.h"
#include "edit/TEditorPanels.h"
#include "edit/TKeysEditor.h"
#include "edit/TKeysPanel.h"
#include "edit/TSharedUndo.h"
#include "platform/Letterbox.h"

#include <memory>
#include <optional>
#include <string>

class TImGuiLayer;

class TEditorOverlay {
public:
    TEditorOverlay(TEditSession& session, std::string scriptName);
    ~TEditorOverlay();
    TEditorOverlay(const TEditorOverlay&) = delete;
    TEditorOverlay& operator=(const TEditorOverlay&) = delete;

    [[nodiscard]] TEditor& Editor() { return editor_; }

private:
    void Built(TSDemo& demo);
    bool Key(const TKeyPress& press);
    // Ctrl+Z, Ctrl+Y: to the panel that made the edit to undo or redo.
    void UndoKey(const TKeyPress& press);
    void NoticeEdits();
    void Draw();
    void Refresh();
    [[nodiscard]] TPlayState PlayState();
    // True when the quit may go ahead; else the question is asked.
    bool QuitAllowed();
    void TakeQuitAnswer();
    // Ctrl+S: the keys and the demotrack; false when a write failed.
    bool SaveAll();
    // The picture confined to the panels' free area, or the whole window.
    void ShowPicture(const std::optional<TViewRect>& area);

    TEditSession& session_;
    std::string scriptName_;
    TEditor editor_;
    TEditorPanels panels_;
    // The keyed tracks' panel; F2 gives it the keys (and back).
    TKeysEditor keys_;
    TKeysPanel keysPanel_;
    bool keysFocused_ = false;
    TSharedUndo undo_;
    std::unique_ptr<TImGuiLayer> layer_;
    bool opened_ = false;
    bool titleModified_ = false;
    std::string baseTitle_;
    std::string lastError_;
    TViewRect pictureArea_{};
};
