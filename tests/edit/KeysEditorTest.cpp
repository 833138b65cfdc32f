// The keys panel's model: keys typed at the playhead's row reach the demo at
// once, interpolation cycles, undo and redo, the save in Rocket's format, and
// the unsaved keys carried into a rebuilt demo.
#include "core/FileBytes.h"
#include "demo/TSDemo.h"
#include "demo/TrackFile.h"
#include "edit/TKeysEditor.h"
#include "support/Demotracks.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {
// Key code that Type sends after the characters to commit the typed value.
constexpr int Enter = 0x1C;

TEditKey Char(char c)
{
    return {0, c, false, false};
}

// A key given only by its code, with no character and no modifiers.
TEditKey Code(int code)
{
    return {code, 0, false, false};
}

// The fourth field marks control, as in Ctrl+Z and Ctrl+Y below; Shifted sets the third field for
// shift.
TEditKey Control(char c)
{
    return {0, c, false, true};
}

TEditKey Shifted(int code)
{
    return {code, 0, true, false};
}

// dir is declared before demo, so the folder exists when demo's initializer calls Build and writes
// into it.
struct KeysEditor : testing::Test {
    TTempDir dir;
    TFakeHost host;
    std::unique_ptr<TSDemo> demo = Build(host);
    TKeysEditor editor;

    std::unique_ptr<TSDemo> Build(TFakeHost& on)
    {
        auto built = std::make_unique<TSDemo>(on);
        built->EchoWarnings = false;
        // The script loads an 8-track, 64-row demotrack at 120 bpm and saves keys under dir/keys.
        // The two names @w and @scene/blue give the two key tracks expected at 571, saved as
        // keys_w.track and keys_scene/blue.track.
        built->ExecuteScriptText("INIT\nTRACKER " + dir.Write("demo.trk", DemotrackBytes(8, 64)) +
                                 "\nBPM 120\nTRACKS " + dir.Path().string() +
                                 "/keys\nLOAD plaincolor 0\nW @w\nG @scene/blue\n");
        built->FinishStartUp();
        return built;
    }
    // Each character must be accepted, then Enter commits the value at the given row.
    void Type(const std::string& text, int32_t row)
    {
        for (const char c : text) {
            EXPECT_TRUE(editor.HandleKey(Char(c), row, false));
        }
        EXPECT_TRUE(editor.HandleKey(Code(Enter), row, false));
    }
    // Reads the demo's own track, so the checks show that edits reached the demo and not only the
    // editor.
    const TSyncTrack& Live(int32_t track) { return demo->SyncTracks.Track(track); }
};

TEST_F(KeysEditor, TypedKeysReachTheDemoAndCycleUndoAndRedo)
{
    editor.Attach(*demo);
    ASSERT_EQ(editor.Tracks().Count(), 2);
    Type("400", 8);
    // A new key starts as Step.
    EXPECT_EQ(Live(0).Keys()[0], (TSyncKey{8, 400.0f, TKeyInterpolation::Step}));
    EXPECT_TRUE(editor.HandleKey(Char('i'), 8, false));
    EXPECT_EQ(Live(0).Keys()[0].interpolation, TKeyInterpolation::Linear);
    Type("-2.5", 8);  // a new value keeps the interpolation
    EXPECT_EQ(Live(0).Keys()[0], (TSyncKey{8, -2.5f, TKeyInterpolation::Linear}));
    EXPECT_TRUE(editor.HandleKey(Code(EditKeys::Right), 8, false));
    Type("200", 0);
    EXPECT_EQ(Live(1).Keys().size(), 1u);
    EXPECT_TRUE(editor.HandleKey(Code(EditKeys::Delete), 0, false));
    EXPECT_TRUE(Live(1).Keys().empty());
    EXPECT_TRUE(editor.HandleKey(Control('z'), 0, false));
    EXPECT_EQ(Live(1).Keys().size(), 1u);
    EXPECT_TRUE(editor.HandleKey(Control('z'), 0, false));
    // Three undos take back the delete, the 200 key and the -2.5 value, in that order; undo also
    // moves the cursor back to the track it changes.
    EXPECT_TRUE(editor.HandleKey(Control('z'), 0, false));  // back to the linear 400 on track 0
    EXPECT_EQ(Live(0).Keys()[0], (TSyncKey{8, 400.0f, TKeyInterpolation::Linear}));
    EXPECT_EQ(editor.CursorTrack(), 0);
    EXPECT_TRUE(editor.HandleKey(Control('y'), 0, false));
    EXPECT_EQ(Live(0).Keys()[0].value, -2.5f);
    // "-" alone is refused with a status message and adds no key.
    Type("-", 3);
    EXPECT_EQ(editor.Status(), "- is not a number");
    EXPECT_EQ(Live(0).Keys().size(), 1u);
}

TEST_F(KeysEditor, RowKeysSeekWhilePausedOnly)
{
    editor.Attach(*demo);
    EXPECT_TRUE(editor.HandleKey(Code(EditKeys::Down), 8, false));
    // Taking the seek row clears it, so a second take gives nothing; with the third argument true,
    // Up is refused.
    EXPECT_EQ(editor.TakeSeekRow(), 9);
    EXPECT_EQ(editor.TakeSeekRow(), std::nullopt);
    EXPECT_FALSE(editor.HandleKey(Code(EditKeys::Up), 8, true));
}

TEST_F(KeysEditor, SavedFilesAreRocketsAndARebuildTakesUnsavedKeys)
{
    editor.Attach(*demo);
    Type("0", 0);
    EXPECT_TRUE(editor.HandleKey(Char('i'), 0, false));
    // Linear from 0 at row 0 to 800 at row 16 gives 0 + 800 × 8/16 = 400 at row 8, the value
    // checked after the rebuild.
    Type("800", 16);
    // The seek's rebuild reads the files, which do not have the keys yet.
    TFakeHost again;
    // The rebuilt demo reads files that lack the keys, so the 400 at 615 can only come from Attach
    // carrying the unsaved keys over.
    demo = Build(again);
    editor.Attach(*demo);
    EXPECT_FLOAT_EQ(Live(0).ValueAt(8.0), 400.0f);
    ASSERT_TRUE(editor.Modified());
    ASSERT_TRUE(editor.Save()) << editor.Status();
    EXPECT_FALSE(editor.Modified());
    // Read back as another program would: the bytes Rocket's format gives.
    const std::string w = dir.File("keys_w.track");
    const auto bytes = ReadFileBytes(w);
    ASSERT_TRUE(bytes);
    const TSyncKey keys[] = {{0, 0.0f, TKeyInterpolation::Linear}, {16, 800.0f, TKeyInterpolation::Step}};
    EXPECT_EQ(*bytes, TrackFileBytes(keys));
    EXPECT_EQ(ReadTrackFile(*bytes, w), std::vector<TSyncKey>(std::begin(keys), std::end(keys)));
    EXPECT_TRUE(ReadFileBytes(dir.File("keys_scene/blue.track")));
    // Saved: a rebuild reads the files, changed outside or not.
    const TSyncKey outside[] = {{0, 5.0f, TKeyInterpolation::Step}};
    (void)dir.Write("keys_w.track", TrackFileBytes(outside));
    TFakeHost third;
    demo = Build(third);
    editor.Attach(*demo);
    EXPECT_FLOAT_EQ(Live(0).ValueAt(8.0), 5.0f);
    EXPECT_EQ(editor.Tracks().Track(0).Keys().size(), 1u);
}
TEST_F(KeysEditor, ShiftSelectedRowsCopyAndPasteAtTheRowAsOneStep)
{
    editor.Attach(*demo);
    Type("1", 2);
    EXPECT_TRUE(editor.HandleKey(Char('i'), 2, false));
    Type("3", 4);
    Type("9", 6);   // outside the block
    Type("7", 21);  // under the pasted block's gap: cleared
    // Shift+Down from row 1 to 4 (the playhead follows each seek).
    for (int32_t row = 1; row < 4; ++row) {
        EXPECT_TRUE(editor.HandleKey(Shifted(EditKeys::Down), row, false));
        EXPECT_EQ(editor.TakeSeekRow(), row + 1);
    }
    EXPECT_EQ(editor.Selection(4), (std::pair{1, 4}));
    // Code 0x2E with control and no character is accepted as copy.
    EXPECT_TRUE(editor.HandleKey(TEditKey{0x2E, 0, false, true}, 4, false));  // Ctrl+C by its place
    // A plain Down drops the selection.
    EXPECT_TRUE(editor.HandleKey(Code(EditKeys::Down), 4, false));
    EXPECT_EQ(editor.Selection(5), std::nullopt);
    // Pasting rows 1 to 4 at row 20 shifts them by 19: the key at 2 lands on 21 and the key at 4
    // on 23. The 7 that was at 21 is replaced, and the key at 6 lies outside the block.
    EXPECT_TRUE(editor.HandleKey(Control('v'), 20, false));
    const std::vector<TSyncKey> pasted = {{2, 1.0f, TKeyInterpolation::Linear},
                                          {4, 3.0f, TKeyInterpolation::Step},
                                          {6, 9.0f, TKeyInterpolation::Step},
                                          {21, 1.0f, TKeyInterpolation::Linear},
                                          {23, 3.0f, TKeyInterpolation::Step}};
    EXPECT_EQ(std::vector<TSyncKey>(Live(0).Keys().begin(), Live(0).Keys().end()), pasted);
    // A single undo brings back all four earlier keys, so the paste is one step.
    EXPECT_TRUE(editor.HandleKey(Control('z'), 20, false));
    EXPECT_EQ(Live(0).Keys().size(), 4u);
    EXPECT_EQ(Live(0).Keys()[3], (TSyncKey{21, 7.0f, TKeyInterpolation::Step}));
}

TEST_F(KeysEditor, BookmarksToggleJumpAndAreSavedBesideTheTracks)
{
    editor.Attach(*demo);
    // Bookmarks toggle even with the third argument true.
    for (const int32_t row : {12, 4, 30, 12}) {  // the second 12 takes it away
        EXPECT_TRUE(editor.HandleKey(Char('b'), row, true));
    }
    EXPECT_EQ(editor.Bookmarks(), (TRowBookmarks{4, 30}));
    EXPECT_TRUE(editor.Modified());
    // Ctrl+PageDown from row 4 asks for the next bookmark, 30; Ctrl+PageUp from 30 asks for the
    // previous one, 4.
    EXPECT_TRUE(editor.HandleKey(TEditKey{EditKeys::PageDown, 0, false, true}, 4, true));
    EXPECT_EQ(editor.TakeSeekRow(), 30);
    EXPECT_TRUE(editor.HandleKey(TEditKey{EditKeys::PageUp, 0, false, true}, 30, true));
    EXPECT_EQ(editor.TakeSeekRow(), 4);
    EXPECT_TRUE(editor.HandleKey(TEditKey{EditKeys::PageUp, 0, false, true}, 4, true));
    EXPECT_EQ(editor.TakeSeekRow(), std::nullopt);  // none before the first
    ASSERT_TRUE(editor.Save()) << editor.Status();
    EXPECT_FALSE(editor.Modified());
    const auto bytes = ReadFileBytes(dir.File("keys.bookmarks"));
    ASSERT_TRUE(bytes);
    // Saved as one row per line in ascending order.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()), "4\n30\n");
}

TEST_F(KeysEditor, ABuildReadsTheBookmarksAndWarnsOfABadLineByFileAndLine)
{
    const std::string path =
        dir.Write("keys.bookmarks", std::as_bytes(std::span(std::string_view("3\n\n 7 \r\nseven\n-1\n"))));
    editor.Attach(*demo);
    EXPECT_EQ(editor.Bookmarks(), (TRowBookmarks{3, 7}));
    ASSERT_EQ(editor.BookmarkWarnings().size(), 2u);
    EXPECT_EQ(editor.BookmarkWarnings()[0], path + ":4: \"seven\" is not a row number (0 or more): left out");
    EXPECT_EQ(editor.BookmarkWarnings()[1].substr(0, path.size() + 3), path + ":5:");
    // Reading bookmarks with warnings does not mark the keys as unsaved.
    EXPECT_FALSE(editor.Modified());
}
}  // namespace
