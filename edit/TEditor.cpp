/*
 * Holds the demotrack edit state. Open loads the file into doc_, or builds a document from the
 * live tracker's grid when no file can be read. Attach puts unsaved edits onto a rebuilt tracker,
 * or reopens a file that changed outside, and Update pushes each tracker-editor change into the
 * live tracker. onDisk_ keeps the bytes last read or written, so Attach and Save can tell that
 * another program changed the file, and Save then keeps that version as a numbered backup. Seeks
 * and quit answers wait in optionals until the caller takes them, once.
 */
#include "edit/TEditor.h"

#include "core/Errors.h"
#include "core/FileBytes.h"
#include "edit/AtomicFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {
// Ctrl+S is matched by its character and by its key code, either of which can arrive alone.
constexpr char KeyS = 's';
constexpr int CodeS = 0x1F;
}  // namespace

void TEditor::Open(const std::string& path, TDemoTracker& live)
{
    live_ = &live;
    path_ = path;
    // An empty path is never read.
    const auto bytes = path.empty() ? std::nullopt : ReadFileBytes(path);
    bool read = false;
    if (bytes) {
        try {
            doc_ = TDemotrackDoc::FromBytes(*bytes, path);
            read = true;
        } catch (const EQuorvaneError& error) {
            status_ = error.what();  // the demo kept its last good tracker: edit that
        }
    }
    if (!read) {
        // No file (yet): the grid the demo reads, saved as a new file.
        const int32_t tracks = live.TrackCount();
        // Every track is given track 0's row count; with no tracks both counts are 0.
        const int32_t rows = tracks > 0 ? live.RowCount(0) : 0;
        std::vector<std::byte> grid(8);
        std::memcpy(grid.data(), &tracks, 4);
        std::memcpy(grid.data() + 4, &rows, 4);
        for (int32_t t = 0; t < tracks; ++t) {
            for (int32_t r = 0; r < rows; ++r) {
                grid.push_back(std::byte{live.ByteAt(t, r)});
            }
        }
        doc_ = TDemotrackDoc::FromBytes(grid, path);
    }
    // A file that could not be read is not the editor's: a save keeps it as a numbered backup.
    onDisk_ = read ? bytes : std::nullopt;
    // A fresh load has no outside version pending, and the next save's message says "since it was
    // loaded".
    outside_.reset();
    savedOnce_ = false;
    editor_.MoveCursorTo(0, 0);
    if (path.empty()) {
        status_ = "no demotrack file: edits cannot be saved";
    } else if (read) {
        status_.clear();
    }
}

void TEditor::Attach(TDemoTracker& live)
{
    live_ = &live;
    const auto bytes = path_.empty() ? std::nullopt : ReadFileBytes(path_);
    // Unsaved edits win and go into the new tracker. When the file no longer holds onDisk_, its
    // bytes (empty when it is gone) are kept in outside_, so Modified compares against them and
    // Save keeps them as a backup.
    if (doc_.Modified()) {
        doc_.ApplyTo(live);
        outside_.reset();
        if (bytes != onDisk_) {
            outside_ = bytes.value_or(std::vector<std::byte>{});
            status_ = "the demotrack file changed outside the editor; Ctrl+S keeps its version as a backup";
        }
        return;
    }
    // With no edits, a file that now holds something else is reopened with the cursor where it
    // was; an unreadable file changes nothing.
    if (bytes && *bytes != doc_.Bytes()) {
        const int32_t track = editor_.CursorTrack();
        const int32_t row = editor_.CursorRow();
        Open(path_, live);
        editor_.MoveCursorTo(track, row);
    }
}

void TEditor::SetScript(const std::vector<TScriptBar>& bars, const std::vector<std::string>& effectNames,
                        const TEffectTable* effects)
{
    bars_ = bars;
    effects_ = effects;
    if (live_) {
        // The timeline needs a live tracker; before Open it keeps its old model.
        timeline_.Build(bars, effectNames, *live_);
    }
    timing_.Reset(bars.size());
    // Fitted to the timeline's end (at least one second) only while the view's left edge is still
    // at 0.
    if (view_.LeftSeconds() == 0.0f) {
        view_.Fit(std::max(timeline_.EndSeconds(), 1.0f));
    }
    // A selection beyond the new entry count is dropped.
    if (SelectedEntry >= static_cast<int>(bars.size())) {
        SelectedEntry = -1;
    }
}

bool TEditor::HandleKey(const TEditKey& key, const TPlayState& play)
{
    // While the question is open every key is used here except Ctrl+S, which falls through and
    // saves; Update then closes the question.
    if (askingQuit_ && !(key.control && (key.character == KeyS || key.code == CodeS))) {
        if (key.code == EditKeys::Enter) {
            AnswerQuit(TQuitChoice::SaveAndQuit);
        } else if (key.character == 'n' || key.character == 'N') {
            AnswerQuit(TQuitChoice::QuitWithoutSaving);
        } else if (key.code == EditKeys::Escape) {
            AnswerQuit(TQuitChoice::KeepEditing);
        }
        return true;
    }
    // Tab with Ctrl held is not a toggle and goes on to the tracker editor.
    if (key.code == EditKeys::Tab && !key.control) {
        visible_ = !visible_;
        return true;
    }
    if (key.control && (key.character == KeyS || key.code == CodeS)) {
        Save();
        return true;
    }
    if (!visible_) {
        return editor_.HandleUnseenKey(key, play);
    }
    const int32_t row = editor_.CursorRow();
    const bool used = editor_.HandleKey(key, play);
    // A row move made while stopped seeks to that row's time, which needs a positive bpm.
    // cursorSeek_ stops Update from pulling the cursor back before the seek lands.
    if (used && !play.playing && editor_.CursorRow() != row && live_ && live_->bpm > 0.0f) {
        seek_ = live_->TimeOfRow(editor_.CursorRow());
        cursorSeek_ = true;
    }
    return used;
}

void TEditor::Update(const TPlayState& play)
{
    // A playhead moved by anything but the cursor (the transport, the
    // timeline, a loop) takes the cursor along: the next cursor key must
    // move on from where the demo is, not seek back to where the cursor was.
    const bool moved = play.seconds != play_.seconds;
    if (moved && !cursorSeek_) {
        editor_.MoveCursorTo(editor_.CursorTrack(), play.row);
    }
    // The flag lasts until the playhead has moved once, which is the cursor's own seek arriving,
    // and then clears.
    cursorSeek_ = cursorSeek_ && !moved;
    play_ = play;
    editor_.FollowPlayhead(play);
    if (askingQuit_ && !Unsaved()) {
        askingQuit_ = false;  // saved meanwhile: nothing left to ask about
    }
    // Edits reach the live tracker once per frame, and only when the tracker editor reports a
    // change.
    if (editor_.TakeChanged() && live_) {
        doc_.ApplyTo(*live_);
    }
}

bool TEditor::Save()
{
    if (path_.empty()) {
        SaveFailed("no demotrack file: edits cannot be saved");
        return false;
    }
    std::vector<std::byte> bytes = doc_.Bytes();
    const auto current = ReadFileBytes(path_);
    // True when the file can be read and differs from onDisk_, including when onDisk_ is empty
    // because the file could not be read; such a file is kept as a numbered backup.
    const bool outside = current && current != onDisk_;
    std::string kept;
    try {
        kept = WriteFileAtomically(path_, bytes, outside ? TBackupKind::Numbered : TBackupKind::Replace);
    } catch (const EQuorvaneError& error) {
        SaveFailed(error.what());
        return false;
    }
    // A successful save removes an earlier failure from the messages.
    if (saveFailure_) {
        saveFailure_.reset();
        ShowMessages();
    }
    doc_.MarkSaved();
    // The written bytes become the reference later checks compare the file against.
    onDisk_ = std::move(bytes);
    outside_.reset();
    const std::string name = std::filesystem::path(path_).filename().string();
    if (outside) {
        Tell(name + " was changed by another program since it was " + (savedOnce_ ? "last saved" : "loaded") +
             ": its version is kept as " + ShownBackup(kept));
    } else {
        status_ = "saved " + name;
    }
    savedOnce_ = true;
    return true;
}

bool TEditor::Modified() const
{
    // Once another program changed the file, the undo position no longer
    // tells what the file holds: the bytes do.
    return outside_ ? !doc_.Holds(*outside_) : doc_.Modified();
}

void TEditor::Tell(const std::string& message)
{
    status_ = message;
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

void TEditor::SaveFailed(const std::string& reason)
{
    Tell(reason);
    // The failure stays among the messages until a later Save succeeds.
    saveFailure_ = TScriptMessage{"", reason, false};
    ShowMessages();
}

void TEditor::SetMessages(std::vector<TScriptMessage> messages)
{
    scriptMessages_ = std::move(messages);
    ShowMessages();
}

void TEditor::ShowMessages()
{
    // Rebuilt from the script's messages plus the failure, so SetMessages never drops a pending
    // save failure.
    messages_ = scriptMessages_;
    if (saveFailure_) {
        messages_.push_back(*saveFailure_);
    }
}

std::string TEditor::ShownBackup(const std::string& backup) const
{
    const std::filesystem::path kept(backup);
    // A backup in the file's own folder is shown by name only; one elsewhere is shown as its full
    // path.
    return kept.parent_path() == std::filesystem::path(path_).parent_path() ? kept.filename().string() : backup;
}

std::string TEditor::HiddenNote() const
{
    // Empty while the panels show, or while record mode is off.
    if (visible_ || !editor_.Recording()) {
        return "";
    }
    return "  REC track " + std::to_string(editor_.CursorTrack()) + " (keys 1-8)";
}

std::string TEditor::Title(const std::string& base) const
{
    return Unsaved() ? "* " + base : base;
}

void TEditor::AnswerQuit(TQuitChoice choice)
{
    askingQuit_ = false;
    quitAnswer_ = choice;
}

std::optional<TQuitChoice> TEditor::TakeQuitAnswer()
{
    return std::exchange(quitAnswer_, std::nullopt);
}

std::optional<float> TEditor::TakeSeek()
{
    const auto seek = seek_;
    seek_.reset();
    return seek;
}

const TSEffect* TEditor::EffectOf(size_t entry) const
{
    // Null with no effect table or an entry out of range; an effect number outside the table, a
    // negative one included, is also null.
    if (!effects_ || entry >= bars_.size()) {
        return nullptr;
    }
    const int32_t number = bars_[entry].effect;
    if (number < 0 || static_cast<size_t>(number) >= effects_->size()) {
        return nullptr;
    }
    return (*effects_)[static_cast<size_t>(number)].get();
}
