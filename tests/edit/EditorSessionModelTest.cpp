#include "core/FileBytes.h"
#include "edit/AtomicFile.h"
#include "edit/TEditor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {
std::vector<std::byte> Grid(uint8_t first)
{
    TDemotrackDoc doc(2, 16);
    doc.Set(0, 0, first);
    return doc.Bytes();
}

TDemoTracker TrackerFrom(const std::vector<std::byte>& bytes)
{
    TDemoTracker tracker;
    tracker.LoadDemotrackBytes(bytes, "t");
    tracker.bpm = 120.0f;
    return tracker;
}

const TPlayState Stopped{};
}  // namespace

TEST(EditorDemotrack, ANewDemoGetsTheUnsavedEditsAndOtherwiseTheFile)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", Grid(1));
    TDemoTracker first = TrackerFrom(Grid(1));
    TEditor editor;
    editor.Open(path, first);
    editor.HandleKey({0, '4', false, false}, Stopped);
    editor.HandleKey({0, '2', false, false}, Stopped);
    editor.Update(Stopped);
    EXPECT_EQ(first.ByteAt(0, 0), 0x42);

    TDemoTracker rebuilt = TrackerFrom(Grid(1));  // read from the unchanged file
    editor.Attach(rebuilt);
    EXPECT_EQ(rebuilt.ByteAt(0, 0), 0x42);
    EXPECT_TRUE(editor.StatusLine().empty());

    // Changed outside while edits are unsaved: the edits win, and it is said.
    dir.Write("demo.trk", Grid(7));
    TDemoTracker reloaded = TrackerFrom(Grid(7));
    editor.Attach(reloaded);
    EXPECT_EQ(reloaded.ByteAt(0, 0), 0x42);
    EXPECT_NE(editor.StatusLine().find("changed outside"), std::string::npos);

    // Without unsaved edits the editor takes up the file as it is now.
    editor.Doc().Undo();
    editor.Attach(reloaded);
    EXPECT_EQ(editor.Doc().At(0, 0), 7);
    EXPECT_FALSE(editor.Modified());
}

TEST(EditorDemotrack, AFailedSaveKeepsTheEditsUnsavedAndSaysWhy)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", Grid(1));
    TDemoTracker tracker = TrackerFrom(Grid(1));
    TEditor editor;
    editor.Open(path, tracker);
    editor.Doc().Set(1, 3, 9);
    std::filesystem::remove_all(dir.Path());  // the folder is gone: nowhere to write
    EXPECT_FALSE(editor.Save());
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(editor.StatusLine().rfind("Cannot save " + path, 0), 0u) << editor.StatusLine();
    EXPECT_EQ(editor.Title("demo"), "* demo");
    std::filesystem::create_directories(dir.Path());
    EXPECT_TRUE(editor.Save());
    EXPECT_FALSE(editor.Modified());
    EXPECT_EQ(editor.Title("demo"), "demo");
    EXPECT_EQ(ReadFileBytes(path), editor.Doc().Bytes());
}

// Unsaved edits meet a demotrack another program changed: each save keeps
// the outside version under a name no later save takes, and says so.
TEST(EditorDemotrack, EverySaveKeepsAnOutsideChange)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", Grid(1));
    TDemoTracker tracker = TrackerFrom(Grid(1));
    TEditor editor;
    editor.Open(path, tracker);
    editor.Doc().Set(1, 3, 9);
    dir.Write("demo.trk", Grid(7));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(editor.Save());
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string expected =
        "demo.trk was changed by another program since it was loaded: its version is kept as demo.trk.bak1";
    EXPECT_EQ(editor.StatusLine(), expected);
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    const auto firstSave = editor.Doc().Bytes();
    EXPECT_EQ(ReadFileBytes(path), firstSave);
    EXPECT_EQ(ReadFileBytes(path + ".bak1"), Grid(7));

    editor.Doc().Set(1, 4, 9);
    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(editor.StatusLine(), "saved demo.trk");
    EXPECT_EQ(ReadFileBytes(path + ".bak1"), Grid(7)) << "the second save took the outside version's place";
    EXPECT_EQ(ReadFileBytes(BackupPathOf(path)), firstSave);

    dir.Write("demo.trk", Grid(8));
    editor.Doc().Set(1, 5, 9);
    ASSERT_TRUE(editor.Save());
    EXPECT_NE(editor.StatusLine().find("since it was last saved: its version is kept as demo.trk.bak2"),
              std::string::npos)
        << editor.StatusLine();
    EXPECT_EQ(ReadFileBytes(path + ".bak2"), Grid(8));
    EXPECT_EQ(ReadFileBytes(path + ".bak1"), Grid(7));
}

// After an outside change the unsaved mark tells whether the grid is what the
// file holds, whatever the undo position.
TEST(EditorDemotrack, AfterAnOutsideChangeTheMarkComparesWithTheFile)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", Grid(1));
    TDemoTracker tracker = TrackerFrom(Grid(1));
    TEditor editor;
    editor.Open(path, tracker);
    editor.Doc().Set(0, 0, 0x42);
    dir.Write("demo.trk", Grid(7));
    TDemoTracker reloaded = TrackerFrom(Grid(7));
    editor.Attach(reloaded);
    editor.Doc().Undo();
    EXPECT_EQ(editor.Doc().At(0, 0), 1);
    EXPECT_TRUE(editor.Modified()) << "the grid shows 1, the file holds 7";
    EXPECT_EQ(editor.Title("demo"), "* demo");
    editor.Doc().Set(0, 0, 7);
    EXPECT_FALSE(editor.Modified()) << "the grid is the file again";
}

// A failed save's reason is shown whole beside the script's messages and on
// standard error, and goes once a save succeeds.
TEST(EditorDemotrack, AFailedSaveIsReportedWhole)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", Grid(1));
    TDemoTracker tracker = TrackerFrom(Grid(1));
    TEditor editor;
    editor.Open(path, tracker);
    editor.SetMessages({{"demo.qvn:3", "unknown keyword", true}});
    editor.Doc().Set(1, 3, 9);
    std::filesystem::remove_all(dir.Path());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(editor.Save());
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string reason = editor.StatusLine();
    EXPECT_EQ(reason.rfind("Cannot save " + path + ": ", 0), 0u) << reason;
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    ASSERT_EQ(editor.Messages().size(), 2u);
    EXPECT_EQ(editor.Messages()[1].text, reason);
    EXPECT_FALSE(editor.Messages()[1].warning);

    editor.SetMessages({{"demo.qvn:4", "unknown keyword", true}});  // the script read again
    ASSERT_EQ(editor.Messages().size(), 2u) << "a new read of the script dropped the failed save";
    EXPECT_EQ(editor.Messages()[1].text, reason);

    std::filesystem::create_directories(dir.Path());
    EXPECT_TRUE(editor.Save());
    ASSERT_EQ(editor.Messages().size(), 1u);
    EXPECT_EQ(editor.Messages()[0].where, "demo.qvn:4");
}

TEST(EditorCursor, StaysOnThePlayheadRowWhateverMovesIt)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", TDemotrackDoc(2, 512).Bytes());
    TDemoTracker tracker = TrackerFrom(TDemotrackDoc(2, 512).Bytes());
    TEditor editor;
    editor.Open(path, tracker);
    editor.Update(Stopped);

    // Paused, the transport (or a click in the timeline) seeks to 59.91 s.
    editor.Update({false, 59.91f, 120.0f, tracker.RowAt(59.91f)});
    EXPECT_EQ(editor.Tracker().CursorRow(), 479);
    // The next cursor key moves on from there, and the seek it asks for is the cursor's.
    EXPECT_TRUE(editor.HandleKey({EditKeys::Down, 0, false, false}, editor.Play()));
    EXPECT_EQ(editor.Tracker().CursorRow(), 480);
    const std::optional<float> seek = editor.TakeSeek();
    ASSERT_TRUE(seek.has_value());
    EXPECT_FLOAT_EQ(*seek, 60.0f);
    // Where that seek lands does not pull the cursor back a row.
    editor.Update({false, std::nextafter(*seek, 0.0f), 120.0f, 479});
    EXPECT_EQ(editor.Tracker().CursorRow(), 480);

    // A seek back by the transport takes the cursor along again.
    editor.Update({false, 19.93f, 120.0f, tracker.RowAt(19.93f)});
    EXPECT_EQ(editor.Tracker().CursorRow(), 159);
}

TEST(EditorHidden, RecordModeTapsUndoAndSayItWithThePanelsHidden)
{
    const TTempDir dir;
    const std::string path = dir.Write("demo.trk", TDemotrackDoc(2, 64).Bytes());
    TDemoTracker tracker = TrackerFrom(TDemotrackDoc(2, 64).Bytes());
    TEditor editor;
    editor.Open(path, tracker);
    EXPECT_TRUE(editor.HandleKey({EditKeys::Tab, 0, false, false}, Stopped));
    ASSERT_FALSE(editor.Visible());
    const TPlayState playing{true, 1.0f, 120.0f, 8};

    EXPECT_TRUE(editor.HandleKey({0x13, 'r', false, true}, playing));
    EXPECT_TRUE(editor.Tracker().Recording());
    EXPECT_NE(editor.HiddenNote().find("REC track 0"), std::string::npos) << editor.HiddenNote();
    EXPECT_TRUE(editor.HandleKey({0x04, '3', false, false}, playing));
    editor.Update(playing);
    EXPECT_EQ(tracker.ByteAt(0, 8), 3);
    EXPECT_TRUE(editor.Modified());
    EXPECT_TRUE(editor.HandleKey({0x2C, 'z', false, true}, playing));
    editor.Update(playing);
    EXPECT_EQ(tracker.ByteAt(0, 8), 0);

    // What needs the grid in sight stays with the transport.
    EXPECT_FALSE(editor.HandleKey({0x1E, 'a', false, false}, Stopped));
    EXPECT_FALSE(editor.HandleKey({EditKeys::Down, 0, false, false}, Stopped));
    EXPECT_FALSE(editor.HandleKey({0x2E, 'c', false, true}, Stopped));
    EXPECT_EQ(editor.Tracker().PendingDigit(), std::nullopt);
}
