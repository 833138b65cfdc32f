// The editor panels in an edit session driven as the program drives it: the
// window on SDL's offscreen driver, keys as SDL events on the queue.
#include "core/FileBytes.h"
#include "demo/TSDemo.h"
#include "edit/AtomicFile.h"
#include "edit/TEditSession.h"
#include "edit/TEditorOverlay.h"
#include "edit/TPanelLayout.h"
#include "platform/PlatformOptions.h"
#include "platform/Window.h"
#include "support/Demotracks.h"
#include "support/KeyEvents.h"
#include "support/ModelFixtures.h"
#include "support/RunProgram.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {
// These match the script's RESOLUTIONX and RESOLUTIONY, which sets the size of each whole-picture
// read.
constexpr int Width = 320;
constexpr int Height = 240;
constexpr int32_t Rows = 2000;

// 8 tracks, a value-1 event on track 0 at every beat, and these events.
std::vector<std::byte> BeatDemotrack(const std::vector<TDemotrackEvent>& more = {})
{
    // The extra events are appended after the beats. Tests use this to build the bytes a save with
    // an edit should write, such as {1, 8, 0x7f}.
    std::vector<TDemotrackEvent> events = EventsEvery(0, Rows, 4, 1);
    events.insert(events.end(), more.begin(), more.end());
    return DemotrackBytes(8, Rows, events);
}

std::vector<uint8_t> ReadPicture()
{
    // RGBA is four bytes a pixel with pack alignment 1. Rows come bottom first, as glReadPixels
    // returns them.
    std::vector<uint8_t> rgba(static_cast<size_t>(Width) * Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::string Title()
{
    // Tests read a title starting with "* " as a sign of unsaved edits.
    return SDL_GetWindowTitle(static_cast<SDL_Window*>(CurrentWindow.window));
}

class EditorInSession : public testing::Test {
protected:
    void SetUp() override
    {
        PlatformOptions().headless = true;
        dir_ = MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::current_path(dir_);
        original_ = BeatDemotrack();
        // The demotrack is written atomically. Any demo.trk.bak is then removed, so a backup found
        // after Ctrl+S can only come from the editor's save.
        WriteFileAtomically(dir_ + "/demo.trk", original_);
        std::filesystem::remove(dir_ + "/demo.trk.bak");
        script_ = "RESOLUTIONX " + std::to_string(Width) + "\nRESOLUTIONY " + std::to_string(Height) +
                  "\nCOLORDEPTH 32\nINIT\nTRACKER demo.trk\nBPM 120\nLOAD lines 0\n"
                  "BAR all\nLENGTH 30\nEFFECT 0\nINPUT 3 1 1 250 0\n";
        WriteTextFile(dir_ + "/velmorak.qvn", script_);
    }

    // Events the session did not get to stay with this test.
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    std::string dir_;
    std::string script_;  // a good one
    std::vector<std::byte> original_;
};
}  // namespace

TEST_F(EditorInSession, PanelsDrawOverTheDemoAndTabHidesThem)
{
    TEditSession session("velmorak.qvn");
    const TEditorOverlay overlay(session, "velmorak.qvn");
    std::vector<uint8_t> demo;
    std::vector<uint8_t> shown;
    // With the status line off, the only difference between the two reads is the panels.
    session.showStatus = false;
    // demo is read right after the demo's frame. shown is read by an overlay added after the
    // panels, so it includes them.
    session.afterDemoFrame = [&] { demo = ReadPicture(); };
    session.AddOverlay([&] { shown = ReadPicture(); });  // after the panels
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    session.Frame();
    EXPECT_NE(demo, shown);
    Press(SDL_SCANCODE_TAB, SDLK_TAB);
    session.Frame();
    // Once Tab hides the panels, both reads match.
    EXPECT_EQ(demo, shown);
}

TEST_F(EditorInSession, AnEditPlaysAtOnceOutlivesASeekAndSavesWithABackup)
{
    TEditSession session("velmorak.qvn");
    TEditorOverlay overlay(session, "velmorak.qvn");
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);  // not the editor's: the transport pauses
    session.Frame();
    ASSERT_TRUE(session.Transport().Paused());
    // The cursor goes to track 1, row 8. Typing 7 then F enters the byte 0x7f there.
    overlay.Editor().Tracker().MoveCursorTo(1, 8);
    Press(SDL_SCANCODE_7, SDLK_7);
    Press(SDL_SCANCODE_F, SDLK_f);
    session.Frame();
    EXPECT_EQ(session.Demo()->Tracker->ByteAt(1, 8), 0x7f);
    // The title gains "* " while the edit is unsaved.
    EXPECT_EQ(Title().rfind("* ", 0), 0u) << Title();

    session.SeekTo(2.0);  // a new demo, read from the unchanged file
    session.Frame();
    // The edit is still in the new demo, though demo.trk on disk is unchanged.
    EXPECT_EQ(session.Demo()->Tracker->ByteAt(1, 8), 0x7f);

    // Headless, nobody can be asked: neither Escape nor a close loses the edit.
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    session.Frame();
    EXPECT_FALSE(session.Ended());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A frame handles one queued event: run until the quit has been handled.
    for (int i = 0; i < 50 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0; ++i) {
        session.Frame();
    }
    ASSERT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 0);
    session.Frame();
    EXPECT_FALSE(session.Ended());
    // Neither the session nor the window has a close pending.
    EXPECT_FALSE(CloseRequested());

    // Ctrl+S writes the edited bytes to demo.trk, keeps the previous bytes in demo.trk.bak and
    // clears the "* " from the title.
    Press(SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL);
    session.Frame();
    EXPECT_EQ(ReadFileBytes(dir_ + "/demo.trk"), BeatDemotrack({{1, 8, 0x7f}}));
    EXPECT_EQ(ReadFileBytes(dir_ + "/demo.trk.bak"), original_);
    EXPECT_EQ(Title().rfind("* ", 0), std::string::npos) << Title();
    // With nothing left unsaved, Escape ends the session at once.
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    session.Frame();
    EXPECT_TRUE(session.Ended());
}

namespace {
// Frames until the condition holds; false after a generous while.
bool FramesUntil(TEditSession& session, const std::function<bool()>& condition)
{
    // At most 2000 frames with 5 ms pauses, so the wait is at least 10 s before it gives up.
    for (int i = 0; i < 2000; ++i) {
        session.Frame();
        if (condition()) {
            return true;
        }
        SDL_Delay(5);
    }
    return false;
}

// Pixels in the colour of error messages.
size_t ErrorPixels(const std::vector<uint8_t>& rgba)
{
    size_t count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // A pixel counts when red is above 200 and green and blue are below 150. The loop steps
        // four bytes at a time over RGBA.
        count += rgba[i] > 200 && rgba[i + 1] < 150 && rgba[i + 2] < 150 ? 1 : 0;
    }
    return count;
}

std::array<uint8_t, 3> PixelAt(const std::vector<uint8_t>& rgba, int x, int y)
{
    // The offset is (y × Width + x) × 4, with y counted from the bottom row, as glReadPixels gives
    // it.
    const size_t at = (static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}
}  // namespace

TEST_F(EditorInSession, AScriptBrokenFromTheStartShowsItsErrorAndPanelsThenBuildsOnTheFirstGoodSave)
{
    WriteTextFile(dir_ + "/velmorak.qvn",
                  "RESOLUTIONX 320\nRESOLUTIONY 240\nCOLORDEPTH 32\nINIT\n"
                  "TRACKER demo.trk\nBPM 120\nLOAD sparkle 0\n");
    TEditSession session("velmorak.qvn");
    const TEditorOverlay overlay(session, "velmorak.qvn");
    std::vector<uint8_t> shown;
    session.AddOverlay([&] { shown = ReadPicture(); });
    testing::internal::CaptureStderr();
    session.Start();
    (void)testing::internal::GetCapturedStderr();
    // With no demo and the session still running, the panels and status line have only the error
    // to show.
    ASSERT_EQ(session.Demo(), nullptr);
    ASSERT_FALSE(session.Ended());
    EXPECT_NE(session.Error().find("velmorak.qvn:7: "), std::string::npos) << session.Error();
    EXPECT_NE(session.Error().find("the demo starts with the first good save"), std::string::npos) << session.Error();
    session.Frame();
    session.Frame();
    // More than 50 red pixels count as the error text being drawn.
    EXPECT_GT(ErrorPixels(shown), 50u) << "the error is written in the panels";
    Press(SDL_SCANCODE_TAB, SDLK_TAB);
    session.Frame();
    // The status line comes after every overlay: read what the frame left.
    EXPECT_GT(ErrorPixels(ReadPicture()), 50u) << "and in the status line without them";

    WriteTextFile(dir_ + "/velmorak.qvn", script_);
    // The good script is saved in place, and the first demo appears once the session builds it.
    ASSERT_TRUE(FramesUntil(session, [&] { return session.Demo() != nullptr; })) << session.Error();
    EXPECT_EQ(session.Error(), "");
}

TEST_F(EditorInSession, ThePictureHasAViewOfItsOwnBesideThePanelsInAResizedWindow)
{
    WriteTextFile(dir_ + "/velmorak.qvn",
                  "RESOLUTIONX 320\nRESOLUTIONY 240\nCOLORDEPTH 32\nINIT\n"
                  "TRACKER demo.trk\nBPM 120\nLOAD plaincolor 0\nE 255\nF 0\nG 255\n"
                  "BAR all\nLENGTH 30\nEFFECT 0\n");
    TEditSession session("velmorak.qvn");
    const TEditorOverlay overlay(session, "velmorak.qvn");
    std::vector<uint8_t> shown;
    session.AddOverlay([&] { shown = ReadPicture(); });
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    struct Size {
        int width;
        int height;
    };
    // Smaller than the frame buffer the offscreen driver made: it stays drawable.
    for (const Size size : {Size{Width, Height}, Size{300, 150}, Size{200, 200}}) {
        // Several frames run after each resize before the picture's place is measured.
        SDL_SetWindowSize(static_cast<SDL_Window*>(CurrentWindow.window), size.width, size.height);
        for (int i = 0; i < 4; ++i) {
            session.Frame();
        }
        // The expected free area is worked out from the docked layout for this window size, in
        // drawable coordinates.
        const TPanelLayout panels = DockedPanels(static_cast<float>(size.width), static_cast<float>(size.height));
        const TViewRect free = ToDrawable(panels.picture, static_cast<float>(size.height), 1.0f, 1.0f);
        const TViewRect picture = PictureRect();
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_GE(picture.x, free.x);
        EXPECT_GE(picture.y, free.y);
        EXPECT_LE(picture.x + picture.width, free.x + free.width);
        EXPECT_LE(picture.y + picture.height, free.y + free.height);
        // The picture fills the free area along one axis and stays inside it along the other.
        EXPECT_TRUE(picture.width == free.width || picture.height == free.height) << "as large as it fits";
        // The whole picture in sight: its four corners show the demo.
        const std::array<uint8_t, 3> magenta{255, 0, 255};
        // The corners are inset by one pixel from each edge, so the far ones sit two pixels in
        // from the rectangle's width and height.
        const int right = picture.x + picture.width - 2;
        const int top = picture.y + picture.height - 2;
        EXPECT_EQ(PixelAt(shown, picture.x + 1, picture.y + 1), magenta);
        EXPECT_EQ(PixelAt(shown, right, picture.y + 1), magenta);
        EXPECT_EQ(PixelAt(shown, picture.x + 1, top), magenta);
        EXPECT_EQ(PixelAt(shown, right, top), magenta);
        // And no panel over it: the tracker is beside it.
        EXPECT_NE(PixelAt(shown, 2, size.height / 2), magenta);
    }
    Press(SDL_SCANCODE_TAB, SDLK_TAB);
    session.Frame();
    session.Frame();
    // 200 is the width of the last window size, 200 × 200. Hidden panels leave the picture the
    // whole width.
    EXPECT_EQ(PictureRect().width, 200) << "hidden panels give the picture the whole window";
    // The window goes back to the script's size, followed by one frame at that size.
    SDL_SetWindowSize(static_cast<SDL_Window*>(CurrentWindow.window), Width, Height);
    session.Frame();
}

struct QuitCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    // ends and saved are what the answer should do: end the session, and write the edit to
    // demo.trk.
    bool ends;
    bool saved;
};

void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorQuit : public EditorInSession, public testing::WithParamInterface<QuitCase> {};

TEST_P(EditorQuit, EscapeWithUnsavedEditsAsksInTheWindow)
{
    TEditSession session("velmorak.qvn");
    TEditorOverlay overlay(session, "velmorak.qvn");
    std::vector<uint8_t> shown;
    session.AddOverlay([&] { shown = ReadPicture(); });
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    session.Frame();
    overlay.Editor().Tracker().MoveCursorTo(1, 8);
    Press(SDL_SCANCODE_7, SDLK_7);
    Press(SDL_SCANCODE_F, SDLK_f);
    Press(SDL_SCANCODE_TAB, SDLK_TAB);  // asked with the panels hidden as well
    session.Frame();
    session.Frame();
    // The picture from before the question, to compare against.
    const std::vector<uint8_t> before = shown;

    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    session.Frame();
    session.Frame();
    ASSERT_FALSE(session.Ended());
    // An unsaved edit turns Escape into a question instead of an ending.
    ASSERT_TRUE(overlay.Editor().AskingQuit());
    EXPECT_NE(shown, before) << "the question is in the picture";

    // Enter saves and quits, N quits and drops the edit, and Escape closes the question and keeps
    // editing.
    Press(GetParam().scancode, GetParam().sym);
    session.Frame();
    EXPECT_EQ(session.Ended(), GetParam().ends);
    EXPECT_FALSE(overlay.Editor().AskingQuit());
    // The file holds the edit only when the answer saved it. Otherwise it keeps the bytes written
    // in SetUp.
    EXPECT_EQ(ReadFileBytes(dir_ + "/demo.trk"), GetParam().saved ? BeatDemotrack({{1, 8, 0x7f}}) : original_);
}

INSTANTIATE_TEST_SUITE_P(Answers, EditorQuit,
                         testing::Values(QuitCase{"EnterSavesAndQuits", SDL_SCANCODE_RETURN, SDLK_RETURN, true, true},
                                         QuitCase{"NQuitsWithoutSaving", SDL_SCANCODE_N, SDLK_n, true, false},
                                         QuitCase{"EscapeKeepsEditing", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false,
                                                  false}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

namespace {
// A demo whose rectangle's width follows the keyed track @w.
class KeysInSession : public EditorInSession {
protected:
    void SetUp() override
    {
        EditorInSession::SetUp();
        // The rectangle's W comes from the keys track @w, so a key changes the picture.
        WriteTextFile(dir_ + "/velmorak.qvn",
                      "RESOLUTIONX 320\nRESOLUTIONY 240\nCOLORDEPTH 32\nINIT\n"
                      "TRACKER demo.trk\nBPM 120\nTRACKS keys\nLOAD plaincolor 0\nW @w\n"
                      "BAR all\nLENGTH 30\nEFFECT 0\n");
    }

    // Paused, a key 5 set at the playhead's row in the keys panel, then the
    // keys back to the demotrack panel.
    static void KeyThenBack(TEditSession& session)
    {
        // Pausing first puts the key at a fixed row.
        Press(SDL_SCANCODE_SPACE, SDLK_SPACE);
        session.Frame();
        ASSERT_TRUE(session.Transport().Paused());
        Press(SDL_SCANCODE_F2, SDLK_F2);
        Press(SDL_SCANCODE_5, SDLK_5);
        Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
        Press(SDL_SCANCODE_F2, SDLK_F2);
        session.Frame();
        // The helper requires exactly one key on track 0 afterwards.
        ASSERT_EQ(session.Demo()->SyncTracks.Track(0).Keys().size(), 1u);
    }
};
}  // namespace

TEST_F(KeysInSession, UndoAndRedoGoToThePanelThatMadeTheEdit)
{
    TEditSession session("velmorak.qvn");
    TEditorOverlay overlay(session, "velmorak.qvn");
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    KeyThenBack(session);
    overlay.Editor().Tracker().MoveCursorTo(1, 8);
    Press(SDL_SCANCODE_7, SDLK_7);
    Press(SDL_SCANCODE_F, SDLK_f);
    session.Frame();
    ASSERT_EQ(session.Demo()->Tracker->ByteAt(1, 8), 0x7f);

    const auto keys = [&] { return session.Demo()->SyncTracks.Track(0).Keys().size(); };
    // The first undo takes back the latest edit, the demotrack byte, and leaves the key alone.
    Press(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL);
    session.Frame();
    EXPECT_EQ(session.Demo()->Tracker->ByteAt(1, 8), 0);
    EXPECT_EQ(keys(), 1u);
    // The second undo reaches the key, though the demotrack panel has the keys.
    Press(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL);  // the keys panel's edit, from the demotrack panel
    session.Frame();
    EXPECT_EQ(keys(), 0u);
    // Redo replays in the order the edits were made: first the key, then the byte.
    Press(SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL);
    session.Frame();
    EXPECT_EQ(keys(), 1u);
    EXPECT_EQ(session.Demo()->Tracker->ByteAt(1, 8), 0);
    Press(SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL);
    session.Frame();
    EXPECT_EQ(session.Demo()->Tracker->ByteAt(1, 8), 0x7f);
}

TEST_F(KeysInSession, UnsavedKeysMarkTheTitleAndAreAskedAboutAndSavedOnQuit)
{
    TEditSession session("velmorak.qvn");
    TEditorOverlay overlay(session, "velmorak.qvn");
    session.Start();
    ASSERT_NE(session.Demo(), nullptr) << session.Error();
    session.Frame();
    EXPECT_EQ(Title().rfind("* ", 0), std::string::npos) << Title();
    KeyThenBack(session);
    session.Frame();
    // Keys alone are enough to mark the title.
    EXPECT_EQ(Title().rfind("* ", 0), 0u) << Title();
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    session.Frame();
    session.Frame();
    ASSERT_FALSE(session.Ended());
    ASSERT_TRUE(overlay.Editor().AskingQuit());
    // Enter at the question saves the keys and ends the session.
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    session.Frame();
    EXPECT_TRUE(session.Ended());
    // The keys are written to keys_w.track, and demo.trk keeps its original bytes because only
    // keys changed.
    EXPECT_TRUE(ReadFileBytes(dir_ + "/keys_w.track"));
    EXPECT_EQ(ReadFileBytes(dir_ + "/demo.trk"), original_);
}
