/*
 * Checks how TSDemo reads script text written by other editors, with a UTF-8 byte-order mark and
 * with tabs. Each TTextCase runs a script and expects a ResolutionX and either no warning or one
 * warning with its line and exact message, where tabs are shown escaped as \t. The file tests read
 * the mark from a file through ReadScript, and follow a tab-broken LOAD line through the later
 * warnings and the frame-time error that name it again.
 */
#include "core/Errors.h"
#include "demo/TSDemo.h"
#include "support/FakeHost.h"
#include "support/MessageCapture.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Ends every tab warning, so the cases build their expected messages from it.
constexpr const char* TabNote = "a tab does not separate words in a script: use blanks";

// Script text as other programs write it: a byte-order mark, tabs.
struct TTextCase {
    const char* name;
    std::string script;
    int32_t resolutionX;
    int line;             // of the one warning, 0 for none
    std::string warning;  // its message
};

void PrintTo(const TTextCase& c, std::ostream* os)
{
    *os << c.name;
}

struct ScriptText : testing::TestWithParam<TTextCase> {
    TFakeHost host;
    TSDemo demo{host};
    TMessageCapture boxes;
};

// A mark is skipped only before the very first keyword; later it becomes part of the keyword, and
// the warning suggests the keyword without it. A tab is no separator, so a tab next to a keyword
// turns the whole line into one unknown keyword, while a tab inside a name is kept and warned
// about.
const TTextCase TextCases[] = {
    {"ByteOrderMarkBeforeTheFirstKeyword", "\xEF\xBB\xBFRESOLUTIONX 800\n", 800, 0, ""},
    {"ByteOrderMarkLaterIsText", "RESOLUTIONY 600\n\xEF\xBB\xBFRESOLUTIONX 800\n", 640, 2,
     "unknown keyword \xEF\xBB\xBFRESOLUTIONX, the line is ignored; did you mean RESOLUTIONX?"},
    {"TabsInsideTheKeyword", "LOAD\tplaintexture\t1\n", 640, 1,
     std::string("unknown keyword LOAD\\tplaintexture\\t1, the line is ignored; ") + TabNote},
    {"TabBeforeTheNumber", "RESOLUTIONX\t800\n", 640, 1,
     std::string("unknown keyword RESOLUTIONX\\t800, the line is ignored; ") + TabNote},
    {"TabInAFileName", "LOADINGSCREEN my\tpicture.jpg\n", 640, 1,
     std::string("the name \"my\\tpicture.jpg\" holds a tab; ") + TabNote},
    {"TabInAnEffectName", "INIT\nLOAD plain\ttexture 1\n", 640, 2,
     std::string("the effect name \"plain\\ttexture\" holds a tab; ") + TabNote},
};

TEST_P(ScriptText, ReadsAsItsAuthorMeantOrSaysWhy)
{
    const TTextCase& c = GetParam();
    try {
        demo.ExecuteScriptText(c.script);
    } catch (const EDemoAbort&) {
        // An effect name with a tab is no effect: the warning came first.
    }
    // A line that is ignored leaves ResolutionX at its default of 640.
    EXPECT_EQ(demo.Settings.ResolutionX, c.resolutionX);
    if (c.line == 0) {
        EXPECT_TRUE(demo.Warnings().empty());
        return;
    }
    ASSERT_EQ(demo.Warnings().size(), 1u);
    EXPECT_EQ(demo.Warnings()[0].line, c.line);
    EXPECT_EQ(demo.Warnings()[0].message, c.warning);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptText, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TTextCase>& info) { return info.param.name; });

TEST(ScriptTextFile, ByteOrderMarkIsSkippedInAFile)
{
    const TTempDir dir;
    const std::string bom = "\xEF\xBB\xBFRESOLUTIONX 800\n";
    const std::string path = dir.Write("bom.qvn", std::as_bytes(std::span(bom.data(), bom.size())));
    TFakeHost host;
    TSDemo demo{host};
    demo.ReadScript(path);
    EXPECT_EQ(demo.Settings.ResolutionX, 800);
}

// A LOAD line with tabs is no LOAD: what fails later on points back at it.
TEST(ScriptTextTabs, EffectNeverLoadedPointsAtTheLoadLineWithTabs)
{
    const TTempDir dir;
    WriteZeroDemotrack(dir.File("beat.trk"), 1, 64);
    TFakeHost host;
    TSDemo demo{host};
    demo.EchoWarnings = false;
    TMessageCapture boxes;
    demo.ExecuteScriptText("INIT\nTRACKER " + dir.File("beat.trk") + "\nBPM 120\nLOAD\tflash\t1\nBAR b\nLENGTH 1\n" +
                           "EFFECT 1\n");
    const std::string because = " (line 4 reads LOAD\\tflash\\t1, which is no command: " + std::string(TabNote) + ")";
    ASSERT_EQ(demo.Warnings().size(), 2u);
    EXPECT_EQ(demo.Warnings()[1].line, 7);
    EXPECT_EQ(demo.Warnings()[1].message, "BAR b runs effect 1, which is never loaded" + because);
    // FinishStartUp still succeeds: the missing effect appears only when the first frame, at
    // elapsed 0, tries to run bar b, as a box carrying the same reason.
    demo.FinishStartUp();
    host.elapsed = 0.0f;
    demo.Frame();
    ASSERT_EQ(boxes.messages.size(), 1u);
    const std::string& text = boxes.messages[0].text;
    EXPECT_NE(text.find("Effect not installed: 1" + because), std::string::npos) << text;
}
}  // namespace
