#include "edit/TEditorOverlay.h"

#include "demo/TSDemo.h"
#include "edit/TImGuiLayer.h"
#include "platform/QuestionBox.h"
#include "platform/TEINKeyboardDevice.h"
#include "platform/Window.h"

#include <chrono>
#include <sstream>

namespace {
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TEditorOverlay::TEditorOverlay(TEditSession& session, std::string scriptName)
    : session_(session), scriptName_(std::move(scriptName))
{
    session_.afterBuild = [this](TSDemo& demo) { Built(demo); };
    session_.AddKeyHandler([this](const TKeyPress& press) { return Key(press); });
    session_.AddOverlay([this] { Draw(); });
    session_.mayClose = [this] { return QuitAllowed(); };
    session_.Host().entryTimed = [this](size_t entry, double seconds) {
        editor_.Timing().Add(entry, WallSeconds(), seconds);
    };
}

TEditorOverlay::~TEditorOverlay() = default;

void TEditorOverlay::Built(TSDemo& demo)
{
    if (!demo.Tracker) {
        return;
    }
    if (!opened_) {
        editor_.Open(demo.TrackerFile, *demo.Tracker);
        opened_ = true;
    } else {
        editor_.Attach(*demo.Tracker);
    }
    editor_.SetScript(demo.Bars, demo.EffectNames, &demo.Effects);
    keys_.Attach(demo);
    baseTitle_ = demo.WindowTitle();
    titleModified_ = !editor_.Modified();  // set the title on the next frame
    lastError_ = "\n";                     // and the messages
}

TPlayState TEditorOverlay::PlayState()
{
    TTransport& transport = session_.Transport();
    const TSDemo* demo = session_.Demo();
    const float bpm = demo && demo->Tracker ? demo->Tracker->bpm : 0.0f;
    return {!transport.Paused(), static_cast<float>(transport.Time()), bpm, transport.RowAt(transport.Time())};
}

bool TEditorOverlay::Key(const TKeyPress& press)
{
    if (!opened_) {
        return false;
    }
    if (press.code == KeyEscape) {
        return !QuitAllowed();  // used: the quit is called off
    }
    constexpr int KeyF2 = 0x3C;
    if (press.code == KeyF2 && editor_.Visible() && keys_.Tracks().Count() > 0) {
        keysFocused_ = !keysFocused_;
        return true;
    }
    if (keysFocused_ && editor_.Visible()) {
        const TPlayState play = PlayState();
        const TSDemo* demo = session_.Demo();
        const int32_t row = demo && demo->Tracker ? demo->Tracker->RowAt(play.seconds) : play.row;
        const bool used = keys_.HandleKey(press, row, play.playing);
        if (const auto seekRow = keys_.TakeSeekRow(); seekRow && demo && demo->Tracker) {
            session_.SeekTo(demo->Tracker->TimeOfRow(*seekRow));
        }
        if (used) {
            return true;
        }
    }
    const bool used = editor_.HandleKey(press, PlayState());
    if (const auto seek = editor_.TakeSeek()) {
        session_.SeekTo(*seek);
    }
    return used;
}

bool TEditorOverlay::QuitAllowed()
{
    if (!editor_.Modified()) {
        return true;
    }
    const int choice = AskQuestion("Unsaved demotrack", "The demotrack has changes that are not saved.",
                                   {"Save and quit", "Quit without saving", "Keep editing"}, KeepEditing);
    if (choice == SaveAndQuit) {
        return editor_.Save();  // a failed save keeps the editor open, its reason on show
    }
    return choice == QuitWithoutSaving;
}

// The script's messages: the warnings of the demo that plays and the error
// of the last build (which kept that demo playing), as "FILE:LINE: text".
void TEditorOverlay::Refresh()
{
    const std::string& error = session_.Error();
    if (error == lastError_) {
        return;
    }
    lastError_ = error;
    std::vector<TScriptMessage> messages;
    std::istringstream lines(error);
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
    if (!opened_) {
        return;
    }
    const TPlayState play = PlayState();
    editor_.Update(play);
    editor_.LoopStart = static_cast<float>(session_.Transport().LoopStart().value_or(0.0));
    editor_.LoopEnd = static_cast<float>(session_.Transport().LoopEnd().value_or(-1.0));
    if (const auto seek = editor_.TakeSeek()) {
        session_.SeekTo(*seek);
    }
    Refresh();
    if (editor_.Modified() != titleModified_) {
        titleModified_ = editor_.Modified();
        SetWindowTitle(editor_.Title(baseTitle_));
    }
    if (!editor_.Visible()) {
        return;  // the demo's own picture, untouched
    }
    if (!layer_) {
        layer_ = std::make_unique<TImGuiLayer>(CurrentWindow.window);
    }
    layer_->BeginFrame(CurrentWindow.width, CurrentWindow.height, 1.0f / 60.0f);
    panels_.Draw(editor_, CurrentWindow.width, CurrentWindow.height);
    if (const TSDemo* demo = session_.Demo(); demo && demo->Tracker) {
        keysPanel_.Draw(keys_, demo->KeyedParameters, demo->EffectNames,
                        demo->Tracker->RowAt(static_cast<float>(session_.Transport().Time())), keysFocused_,
                        CurrentWindow.width, CurrentWindow.height);
    }
    layer_->EndFrame();
}
