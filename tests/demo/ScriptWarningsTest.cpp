/*
 * Runs demo scripts through TSDemo with a fake host and checks the warnings it collects. Each
 * parameterised case puts an INIT line and a TRACKER line in front of its script; the TRACKER line
 * names a freshly written two-track demotrack. The case then expects exactly one warning, with a
 * given line number and text. Other tests check three things: clean scripts produce no warnings,
 * ignored lines leave effect parameters, effect names and bar lengths as a warning-free run sets
 * them, and music the host cannot open is reported. The keyword suggestion helpers NearestWord and
 * EditDistance are tested directly.
 */
#include "demo/ScriptWarnings.h"
#include "demo/TSDemo.h"
#include "support/FakeHost.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
// A demotrack of two tracks of 16 zero rows, as the reader wants it.
std::string TwoTrackDemotrack(const TTempDir& dir)
{
    std::vector<std::byte> bytes;
    // Each header word is written least significant byte first, so the file starts with 2 as four
    // bytes and then 16 as four bytes, whatever the host's byte order.
    for (const int32_t word : {2, 16}) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::byte>((word >> (8 * i)) & 0xFF));
        }
    }
    // Two tracks of 16 rows need 2 × 16 = 32 data bytes after the 8-byte header.
    bytes.resize(bytes.size() + 32, std::byte{0});
    return dir.Write("beat.bin", bytes);
}

struct TWarningCase {
    const char* name;
    std::string script;  // after INIT and a two-track TRACKER line
    int line;            // of the warning, counted in the whole script
    std::string message;
};

void PrintTo(const TWarningCase& c, std::ostream* os)
{
    *os << c.name;
}

struct ScriptWarnings : testing::TestWithParam<TWarningCase> {
    TTempDir dir;
    TFakeHost host;
    TSDemo demo{host};
    TMessageCapture boxes;

    std::string Header() { return "INIT\nTRACKER " + TwoTrackDemotrack(dir) + "\n"; }
};

// A long unknown word is quoted by its first 40 characters and an ellipsis. EffectNeverLoaded is
// reported at its EFFECT line (6), while a BAR with no EFFECT line is reported at the BAR line
// itself, with effect 0.
const TWarningCase Cases[] = {
    {"Misspelt", "LENGHT 1\n", 3, "unknown keyword LENGHT, the line is ignored; did you mean LENGTH?"},
    {"LowerCase", "load flash 1\n", 3, "unknown keyword load, the line is ignored (keywords are upper case: LOAD)"},
    {"FarFromAnyKeyword", "FROBNICATE 1\n", 3, "unknown keyword FROBNICATE, the line is ignored"},
    {"LongGarbageQuotedByItsStart", std::string(100000, 'Q') + "\n", 3,
     "unknown keyword " + std::string(40, 'Q') + "..., the line is ignored"},
    {"LoadReplaces", "LOAD flash 1\nLOAD plaincolor 1\n", 4,
     "LOAD plaincolor 1 replaces effect 1 (flash, loaded at line 3)"},
    {"UnreadParameter", "LOAD flash 1\nZ 5\n", 4,
     "flash (effect 1) does not read Z: the line has no effect (quorvane --effect flash lists what it reads)"},
    {"UnreadText", "LOAD quorvane::synth 2\nA synth.3ds\n", 4,
     "quorvane::synth (effect 2) does not read A: the line has no effect (quorvane --effect quorvane::synth "
     "lists what it reads)"},
    {"EffectNeverLoaded", "BAR intro\nMOUNT 0\nLENGTH 1\nEFFECT 7\nLOAD flash 1\n", 6,
     "BAR intro runs effect 7, which is never loaded"},
    {"EntryWithoutEffectLine", "BAR title\nLENGTH 1\n", 3, "BAR title runs effect 0, which is never loaded"},
};

TEST_P(ScriptWarnings, AreReportedAtTheirLine)
{
    const TWarningCase& c = GetParam();
    demo.ExecuteScriptText(Header() + c.script);
    // ASSERT stops the test here, so the two checks below never index an empty warning list.
    ASSERT_EQ(demo.Warnings().size(), 1u);
    EXPECT_EQ(demo.Warnings()[0].line, c.line);
    EXPECT_EQ(demo.Warnings()[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptWarnings, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TWarningCase>& info) { return info.param.name; });

using ScriptWithoutWarnings = ScriptWarnings;

TEST_F(ScriptWithoutWarnings, CommentsBlankLinesAndReadParametersSayNothing)
{
    demo.ExecuteScriptText(Header() +
                           "// a comment\n\nLOAD flash 0 // white\nX 10\nE 0\nBAR a\nEFFECT 0\n"
                           "INPUT 0 1 1 100 0\nREGISTER $n 3\n");
    EXPECT_TRUE(demo.Warnings().empty());
}

TEST_F(ScriptWithoutWarnings, WarningsLeaveTheScriptsMeaningAlone)
{
    // The comparison run gets its own fake host, so the two demos share no host state.
    TFakeHost otherHost;
    TSDemo clean(otherHost);
    clean.EchoWarnings = false;
    demo.EchoWarnings = false;
    const std::string header = Header();
    clean.ExecuteScriptText(header + "LOAD flash 1\nX 5\nBAR a\nEFFECT 1\n");
    // The three extra lines are an unread parameter (Z), a lower-case keyword and a misspelling.
    // Each warns once and is otherwise ignored, so effect 1 stays flash and the bar's length
    // matches the clean run.
    demo.ExecuteScriptText(header + "LOAD flash 1\nX 5\nZ 9\nload plaincolor 1\nLENGHT 3\nBAR a\nEFFECT 1\n");
    ASSERT_EQ(demo.Warnings().size(), 3u);
    EXPECT_FLOAT_EQ(demo.Effects[1]->X, clean.Effects[1]->X);
    EXPECT_EQ(demo.EffectNames[1], "flash");
    EXPECT_EQ(demo.Bars[0].length, clean.Bars[0].length);
}

TEST_F(ScriptWithoutWarnings, MusicThatDoesNotOpenIsNoticedAtItsLine)
{
    // The fake host fails the open; the failure becomes a warning at the LOADMUSIC line and
    // MusicLoaded stays false.
    host.musicOpens = false;
    demo.ExecuteScriptText(Header() + "LOADMUSIC song.ogg\n");
    ASSERT_EQ(demo.Warnings().size(), 1u);
    EXPECT_EQ(demo.Warnings()[0].line, 3);
    EXPECT_EQ(demo.Warnings()[0].message, "the music song.ogg did not open: the demo runs on its timer, without sound");
    EXPECT_FALSE(demo.MusicLoaded);
}

TEST(NearestKeyword, OnlyCloseWordsAreSuggested)
{
    const std::vector<std::string_view> words = {"LENGTH", "LOAD", "MOUNT", "BAR"};
    EXPECT_EQ(NearestWord("LENGHT", words), "LENGTH");
    EXPECT_EQ(NearestWord("MOUTN", words), "MOUNT");
    EXPECT_EQ(NearestWord("LAOD", words), "LOAD");
    // XYZZY is far from every word, so the result is an empty string rather than a suggestion.
    EXPECT_EQ(NearestWord("XYZZY", words), "");
    EXPECT_EQ(EditDistance("", "BAR"), 3u);
    EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
    // LENGHT and LENGTH differ only by two neighbouring letters swapped, and this gives distance
    // 1. So an adjacent swap counts as one edit here, not as two substitutions.
    EXPECT_EQ(EditDistance("LENGHT", "LENGTH"), 1u);
}
}  // namespace
