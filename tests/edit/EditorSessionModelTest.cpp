#include "core/FileBytes.h"
#include "edit/TEditor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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
