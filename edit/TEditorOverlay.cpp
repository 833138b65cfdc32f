/*
 * Connects the editor panels to an edit session. The constructor registers callbacks on the
 * session for each build, each key press, each frame's overlay, the close check and each entry's
 * measured time. A build hands the demo's tracker to both the demotrack editor and the keys
 * editor. A key press is checked for quit, F2, save and undo first, then offered to the keys
 * editor when it has focus, then to the demotrack editor; any seek it produces is turned into a
 * session seek. Each frame, Draw refreshes the script messages, feeds the play state to the
 * editor, settles a pending quit answer and keeps the title in step. It then draws the panels
 * through an ImGui layer created on first need and confines the demo's picture to the area the
 * panels leave free.
 */
#include "edit/TEditorOverlay.h"

#include "demo/TSDemo.h"
#include "edit/TImGuiLayer.h"
#include "edit/TPanelLayout.h"
#include "platform/TEINKeyboardDevice.h"
#include "platform/Window.h"

#include <chrono>
#include <sstream>

namespace {
// Ctrl with 's' or 'S', or with the code CodeS, so the save is recognised whether the press
// carries a character or only a code.
bool IsSaveKey(const TKeyPress& press)
{
    constexpr int CodeS = 0x1F;
    return press.control && (press.character == 's' || press.character == 'S' || press.code == CodeS);
}

// Seconds on the steady clock. Only differences between its values mean anything, which is all the
// timing samples need.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TEditorOverlay::TEditorOverlay(TEditSession& session, std::string scriptName)
    : session_(session), scriptName_(std::move(scriptName))
{
    // Each callback captures this, so the overlay must outlive every call the session makes
    // through them.
    session_.afterBuild = [this](TSDemo& demo) { Built(demo); };
    session_.AddKeyHandler([this](const TKeyPress& press) { return Key(press); });
    session_.AddOverlay([this] { Draw(); });
    session_.mayClose = [this] { return QuitAllowed(); };
    session_.Host().entryTimed = [this](size_t entry, double seconds) {
        editor_.Timing().Add(entry, WallSeconds(), seconds);
    };
}

TEditorOverlay::~TEditorOverlay()
{
    SetPictureArea({});  // the next window's picture is its own again
}

void TEditorOverlay::Built(TSDemo& demo)
{
    // A demo without a tracker leaves the editor and the keys editor as they were.
    if (!demo.Tracker) {
        return;
    }
    // Only the first tracker is opened from its file; each later build attaches the rebuilt
    // tracker instead.
    if (!opened_) {
        editor_.Open(demo.TrackerFile, *demo.Tracker);
        opened_ = true;
    } else {
        editor_.Attach(*demo.Tracker);
    }
    editor_.SetScript(demo.Bars, demo.EffectNames, &demo.Effects);
    keys_.Attach(demo);
    baseTitle_ = demo.WindowTitle();
    // The opposite of Unsaved() makes Draw's comparison fail on the next frame. For example, with
    // no unsaved edits titleModified_ becomes true, Unsaved() returns false, and the title is
    // rewritten with the new base.
    titleModified_ = !editor_.Unsaved();  // set the title on the next frame
    lastError_ = "\n";                    // and the messages
}

TPlayState TEditorOverlay::PlayState()
{
    TTransport& transport = session_.Transport();
    const TSDemo* demo = session_.Demo();
    // A bpm of 0 stands for no demo or no tracker.
    const float bpm = demo && demo->Tracker ? demo->Tracker->bpm : 0.0f;
    return {!transport.Paused(), static_cast<float>(transport.Time()), bpm, transport.RowAt(transport.Time())};
}

bool TEditorOverlay::Key(const TKeyPress& press)
{
    // Every key except Tab returns false here, so the session still gets it.
    if (!opened_) {
        // No demo yet (a script broken from the start): the panels show its
        // messages, and Tab hides them.
        return press.code == EditKeys::Tab && editor_.HandleKey(press, PlayState());
    }
    // When the quit may go ahead, false lets Escape pass on to the session; otherwise AskQuit has
    // raised the question and the key is consumed.
    if (press.code == KeyEscape && !editor_.AskingQuit()) {
        return !QuitAllowed();  // used: the quit waits for the answer
    }
    constexpr int KeyF2 = 0x3C;
    // F2 toggles focus only while the panels are visible and there are keyed tracks; otherwise it
    // falls through to the editor.
    if (press.code == KeyF2 && editor_.Visible() && keys_.Tracks().Count() > 0) {
        keysFocused_ = !keysFocused_;
        return true;
    }
    if (IsSaveKey(press)) {
        (void)SaveAll();  // both panels': a save also settles the quit question
        // Refreshed after the save so the unsaved mark reflects whether the keys are still
        // modified.
        editor_.OthersModified = keys_.Modified();
        return true;
    }
    // While the quit question is shown, the undo press goes on to the editor instead.
    if (TSharedUndo::IsUndoKey(press) && !editor_.AskingQuit()) {
        UndoKey(press);
        return true;
    }
    if (keysFocused_ && editor_.Visible()) {
        const TPlayState play = PlayState();
        const TSDemo* demo = session_.Demo();
        // The row comes from the tracker's own timing when there is one, else from the transport's
        // row.
        const int32_t row = demo && demo->Tracker ? demo->Tracker->RowAt(play.seconds) : play.row;
        const bool used = keys_.HandleKey(press, row, play.playing);
        // The keys editor seeks by row; the tracker turns that row into seconds for the session.
        if (const auto seekRow = keys_.TakeSeekRow(); seekRow && demo && demo->Tracker) {
            session_.SeekTo(demo->Tracker->TimeOfRow(*seekRow));
        }
        NoticeEdits();
        // A key the keys panel ignores still reaches the demotrack editor.
        if (used) {
            return true;
        }
    }
    const bool used = editor_.HandleKey(press, PlayState());
    if (const auto seek = editor_.TakeSeek()) {
        session_.SeekTo(*seek);
    }
    NoticeEdits();
    return used;
}

void TEditorOverlay::NoticeEdits()
{
    // Reports both edit histories so the shared undo can tell which panel edited last.
    undo_.Notice(editor_.Doc().Edits(), keys_.Edits());
}

void TEditorOverlay::UndoKey(const TKeyPress& press)
{
    // Notices first, so an edit made since the last frame counts when Take picks the panel.
    NoticeEdits();
    const auto panel = undo_.Take(press);
    if (panel == TEditPanel::Keys) {
        const TPlayState play = PlayState();
        const TSDemo* demo = session_.Demo();
        const int32_t row = demo && demo->Tracker ? demo->Tracker->RowAt(play.seconds) : play.row;
        (void)keys_.HandleKey(press, row, play.playing);
        if (editor_.Visible() && keys_.Tracks().Count() > 0) {
            keysFocused_ = true;  // the undone edit is in view
        }
    } else if (panel == TEditPanel::Demotrack) {
        (void)editor_.HandleKey(press, PlayState());
        if (const auto seek = editor_.TakeSeek()) {
            session_.SeekTo(*seek);
        }
        keysFocused_ = false;
    }
}

bool TEditorOverlay::QuitAllowed()
{
    // Refreshed first so unsaved keys also count in Unsaved().
    editor_.OthersModified = keys_.Modified();
    if (!editor_.Unsaved()) {
        return true;
    }
    editor_.AskQuit();
    return false;
}

bool TEditorOverlay::SaveAll()
{
    // The demotrack is written when it is what changed (or nothing did), so
    // a keys-only save does not fail on a demo without a demotrack file.
    const bool keys = keys_.Modified();
    // Keys modified and demotrack not: only the keys are saved. Keys unmodified: only the
    // demotrack is saved. Both modified: keys first, and a failed keys save skips the demotrack.
    return (!keys || keys_.Save()) && ((keys && !editor_.Modified()) || editor_.Save());
}

void TEditorOverlay::TakeQuitAnswer()
{
    const auto answer = editor_.TakeQuitAnswer();
    // A failed save keeps the editor open, its reason on show.
    if ((answer == TQuitChoice::SaveAndQuit && SaveAll()) || answer == TQuitChoice::QuitWithoutSaving) {
        session_.Quit();
    }
}

// The script's messages: the warnings of the demo that plays and the error
// of the last build (which kept that demo playing), as "FILE:LINE: text".
void TEditorOverlay::Refresh()
{
    const std::string& error = session_.Error();
    // Warnings are read only when the error text changes, which is why Built resets lastError_ for
    // a new demo.
    if (error == lastError_) {
        return;
    }
    lastError_ = error;
    std::vector<TScriptMessage> messages;
    std::istringstream lines(error);
    // Each non-empty line becomes a message with an empty location. For example, "x\n\ny" gives
    // two messages.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            messages.push_back({"", line, false});
        }
    }
    if (const TSDemo* demo = session_.Demo()) {
        for (const TScriptWarning& warning : demo->Warnings()) {
            messages.push_back({scriptName_ + ":" + std::to_string(warning.line), warning.message, true});
        }
    }
    editor_.SetMessages(std::move(messages));
}

void TEditorOverlay::Draw()
{
    Refresh();
    NoticeEdits();  // the mouse's edits too
    if (opened_) {
        const TPlayState play = PlayState();
        editor_.Update(play);
        // A missing start reads as 0 and a missing end as -1, so LoopEnd > LoopStart fails and no
        // loop band is drawn.
        editor_.LoopStart = static_cast<float>(session_.Transport().LoopStart().value_or(0.0));
        editor_.LoopEnd = static_cast<float>(session_.Transport().LoopEnd().value_or(-1.0));
        if (const auto seek = editor_.TakeSeek()) {
            session_.SeekTo(*seek);
        }
        editor_.OthersModified = keys_.Modified();
        // Comes before the title check, since a save-and-quit changes Unsaved().
        TakeQuitAnswer();
        if (editor_.Unsaved() != titleModified_) {
            titleModified_ = editor_.Unsaved();
            SetWindowTitle(editor_.Title(baseTitle_));
        }
    }
    session_.statusNote = editor_.HiddenNote();
    session_.statusInPanels = editor_.Visible();
    // Nothing to draw: no ImGui frame is begun and the layer is not created.
    if (!editor_.Visible() && !editor_.AskingQuit()) {
        ShowPicture(std::nullopt);  // the demo's own picture, untouched
        return;
    }
    if (!layer_) {
        layer_ = std::make_unique<TImGuiLayer>(CurrentWindow.window);
    }
    // The frame step is fixed at 1/60 s rather than measured.
    layer_->BeginFrame(DrawableWidth(), DrawableHeight(), 1.0f / 60.0f);
    const auto width = static_cast<int>(layer_->DisplayWidth());
    const auto height = static_cast<int>(layer_->DisplayHeight());
    const TSDemo* demo = session_.Demo();
    const bool withKeys = demo && demo->Tracker && keys_.Tracks().Count() > 0;
    panels_.Draw(editor_, width, height, session_.Transport().StatusText() + editor_.HiddenNote(), withKeys);
    if (withKeys && editor_.Visible()) {
        // The row comes from the tracker's timing of the transport's time.
        keysPanel_.Draw(keys_, demo->KeyedParameters, demo->EffectNames,
                        demo->Tracker->RowAt(static_cast<float>(session_.Transport().Time())), keysFocused_,
                        panels_.Layout().keys);
    }
    layer_->EndFrame();
    if (editor_.Visible()) {
        // Set after EndFrame from the layout just computed; the layout rectangle is converted into
        // drawable coordinates by the layer's scale.
        ShowPicture(ToDrawable(panels_.Layout().picture, layer_->DisplayHeight(), layer_->ScaleX(), layer_->ScaleY()));
    } else {
        ShowPicture(std::nullopt);
    }
}

void TEditorOverlay::ShowPicture(const std::optional<TViewRect>& area)
{
    // From the next frame on: this one is drawn already.
    const TViewRect wanted = area.value_or(TViewRect{});
    // Both nullopt and an empty rectangle map to the same value, so a hidden-panel frame repeats
    // nothing.
    if (wanted == pictureArea_) {
        return;
    }
    pictureArea_ = wanted;
    SetPictureArea(wanted);
    UseLayoutViewport();
}
