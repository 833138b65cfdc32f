/*
 * Runs demo scripts through TSDemo against a fake host and checks what each keyword leaves behind:
 * settings with their units converted, bars and their inputs, the effect table, macros, keyed
 * parameters bound to sync tracks, and the message boxes and exceptions raised for misuse.
 * DemoFixture owns the host, the demo built on it and a message capture, so each test can inspect
 * the boxes the demo shows. Run executes a whole script text in one call; FinishStartUp is the
 * separate later step that starts music and catches what the script left unfinished. The last
 * suite calls ScriptError directly to check the banner each after-error mode puts before the
 * description.
 */
#include "core/Errors.h"
#include "demo/ScriptError.h"
#include "demo/TSDemo.h"
#include "demo/TScriptReader.h"
#include "demo/TrackFile.h"
#include "support/FakeHost.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// Fields are built in declaration order, so host exists before demo is constructed from it, and
// boxes gathers every message box shown while the fixture lives.
struct DemoFixture : testing::Test {
    TFakeHost host;
    TSDemo demo{host};
    TMessageCapture boxes;

    // Calls on the same demo build on each other: a later script sees what an earlier one set,
    // which the FULLSCREEN and LOADMUSIC tests rely on.
    void Run(const std::string& script) { demo.ExecuteScriptText(script); }
};

using ScriptCommands = DemoFixture;

TEST_F(ScriptCommands, MinimalScriptGivesDefaultWindowAndTitle)
{
    // No resolution, depth or title keyword comes before INIT, so the window gets the defaults
    // checked below; BPM works here only because TRACKER precedes it.
    Run("INIT\nTRACKER\nBPM 120\n");
    ASSERT_TRUE(host.initialised);
    EXPECT_EQ(host.window.width, 640);
    EXPECT_EQ(host.window.height, 480);
    EXPECT_EQ(host.window.depth, 16);
    EXPECT_FALSE(host.window.fullScreen);
    EXPECT_TRUE(host.window.exclusive);
    EXPECT_EQ(host.window.title, "<demo> by <group> :: <party> <year> :: <version> :: Quorvane Zadiverevo 0.1");
    EXPECT_FLOAT_EQ(demo.Tracker->bpm, 120.0f);
}

TEST_F(ScriptCommands, SettingsTakeTheirUnits)
{
    // SPEED is a percentage (50 gives 0.5), ENDTIME is in hundredths of a second (9050 gives
    // 90.5), STARTTIME stays in seconds, CLEARCOLOR channels 0 to 255 map to 0 to 1, and the
    // double blank inside DEMO's name is read back as one.
    Run("DEMO My  Demo\nSPEED 50\nENDTIME 9050\nSTARTTIME 12.5\nCLEARCOLOR 255 0 0 255\n"
        "FULLSCREEN TRUE\nRESOLUTIONX 800\nEXCLUSIVE false\nSHOWTIMER true\n");
    EXPECT_EQ(demo.Settings.DemoName, "My Demo");
    EXPECT_FLOAT_EQ(demo.Settings.Speed, 0.5f);
    EXPECT_FLOAT_EQ(demo.Settings.EndTime, 90.5f);
    EXPECT_FLOAT_EQ(demo.Settings.StartTime, 12.5f);
    EXPECT_FLOAT_EQ(demo.Settings.ClearColor.r, 1.0f);
    EXPECT_FLOAT_EQ(demo.Settings.ClearColor.g, 0.0f);
    EXPECT_FLOAT_EQ(demo.Settings.ClearColor.a, 1.0f);
    EXPECT_TRUE(demo.Settings.FullScreen);
    EXPECT_EQ(demo.Settings.ResolutionX, 800);
    EXPECT_FALSE(demo.Settings.Exclusive);
    EXPECT_TRUE(demo.Settings.ShowTimer);
    // Only the word true counts as true, so 1 reads as false and overwrites the earlier TRUE.
    Run("FULLSCREEN 1\n");
    EXPECT_FALSE(demo.Settings.FullScreen);
}

TEST_F(ScriptCommands, MountAndLengthCountPatternsBarsBeatsRows)
{
    // MOUNT counts patterns, bars, beats and rows: 1*64 + 2*16 + 3*4 + 1 = 109. LENGTH 0 1 is one
    // bar, 16 rows, and the second bar's MOUNT 2 is 2*64 = 128. EFFECT and LENGTH act on the bar
    // opened last.
    Run("BAR intro part\nMOUNT 1 2 3 1\nLENGTH 0 1\nEFFECT 3\nBAR second\nMOUNT 2\n");
    ASSERT_EQ(demo.Bars.size(), 2u);
    EXPECT_EQ(demo.Bars[0].name, "intro part");
    EXPECT_EQ(demo.Bars[0].start, 109);
    EXPECT_EQ(demo.Bars[0].length, 16);
    EXPECT_EQ(demo.Bars[0].effect, 3);
    EXPECT_EQ(demo.Bars[1].start, 128);
}

TEST_F(ScriptCommands, InputKeepsValueAndMilliseconds)
{
    // Arguments are slot, track, value, width and lookahead; width and lookahead are given in
    // milliseconds and kept in seconds, so 250 becomes 0.25.
    Run("BAR b\nINPUT 2 5 44 250 0\n");
    const InputSlot& slot = demo.Bars[0].inputs[2];
    EXPECT_TRUE(slot.active);
    EXPECT_EQ(slot.track, 5);
    EXPECT_EQ(slot.value, 44);
    EXPECT_FLOAT_EQ(slot.width, 0.25f);
    EXPECT_FLOAT_EQ(slot.lookahead, 0.0f);
    // Only the named slot becomes active; the other slots of the bar stay off.
    EXPECT_FALSE(demo.Bars[0].inputs[1].active);
}

TEST_F(ScriptCommands, LoadGrowsTableAndParametersAddressLastLoad)
{
    // LOAD at index 3 grows the table to four entries, leaving 0 to 2 empty until the later LOAD
    // fills slot 1. Parameters land on the effect loaded last: S 50 gives 0.5, A keeps the rest of
    // its line with the blank, and SS 200 on plaincolor gives 2.0. CurrentEffect ends at 1, the
    // last LOAD.
    Run("INIT\nLOAD flash 3\nX 1.5\nS 50\nA my file.jpg\nE 7\nLOAD plaincolor 1\nSS 200\n");
    ASSERT_EQ(demo.Effects.size(), 4u);
    EXPECT_EQ(demo.Effects[0], nullptr);
    EXPECT_EQ(demo.Effects[2], nullptr);
    TSEffect& flash = *demo.Effects[3];
    EXPECT_EQ(flash.Index, 3);
    EXPECT_FLOAT_EQ(flash.X, 1.5f);
    EXPECT_FLOAT_EQ(flash.S, 0.5f);
    EXPECT_EQ(flash.A, "my file.jpg");
    EXPECT_EQ(flash.E, 7);
    EXPECT_FLOAT_EQ(demo.Effects[1]->SS, 2.0f);
    EXPECT_EQ(demo.CurrentEffect, 1);
}

TEST_F(ScriptCommands, PassLinesChainFilesOnTheEffectLoadedLast)
{
    // extraPasses sets how many PASS lines the shader effect accepts; each PASS keeps the rest of
    // its line, blanks included, in the order the lines come.
    host.extraPasses = 2;
    Run("INIT\nLOAD quorvane::shader 0\nA first.frag\nPASS blur 2.frag\nPASS last.frag\nLOAD flash 1\n");
    EXPECT_EQ(demo.Effects[0]->Passes, (std::vector<std::string>{"blur 2.frag", "last.frag"}));
    EXPECT_TRUE(demo.Effects[1]->Passes.empty());
}

TEST_F(ScriptCommands, PassLinesBeyondWhatTheEffectTakesStopTheScript)
{
    host.extraPasses = 3;
    // With a limit of 3 the fourth PASS aborts the script, and the one box quotes that line's
    // text.
    EXPECT_THROW(Run("INIT\nLOAD quorvane::shader 4\nPASS a\nPASS b\nPASS c\nPASS d\n"), EDemoAbort);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find("PASS d: quorvane::shader (effect 4) takes at most 3 PASS lines"),
              std::string::npos)
        << boxes.messages[0].text;
}

TEST_F(ScriptCommands, SameNameTwiceGivesIndependentEffects)
{
    // Each LOAD makes its own instance even for the same effect name, so X set on one is not seen
    // by the other.
    Run("INIT\nLOAD template 0\nX 1\nLOAD template 1\nX 2\n");
    EXPECT_NE(demo.Effects[0].get(), demo.Effects[1].get());
    EXPECT_FLOAT_EQ(demo.Effects[0]->X, 1.0f);
}

TEST_F(ScriptCommands, MacrosRewriteLaterLinesAndUnregisterByValue)
{
    // A macro applies to the lines after it. UNREGISTER takes the value, not the name, so
    // UNREGISTER 800 drops $w and frees it for 1024; afterwards one name remains.
    Run("REGISTER $w 800\nRESOLUTIONX $w\nUNREGISTER 800\nREGISTER $w 1024\nRESOLUTIONY $w\n");
    EXPECT_EQ(demo.Settings.ResolutionX, 800);
    EXPECT_EQ(demo.Settings.ResolutionY, 1024);
    EXPECT_EQ(demo.MacroNames.size(), 1u);
}

TEST_F(ScriptCommands, UnknownKeywordsAreIgnored)
{
    // Keywords are case-sensitive. An unknown keyword, a blank line and a // comment are all
    // skipped without a message box, so ResolutionX keeps its default of 640.
    Run("RESOLUTIONZ 5\nresolutionx 5\n\n// comment\n");
    EXPECT_EQ(demo.Settings.ResolutionX, 640);
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(ScriptCommands, LoadMusicRemembersWhetherTheStreamOpened)
{
    // The host is asked to open the file even when the stream fails, and MusicLoaded follows the
    // latest attempt rather than the first.
    host.musicOpens = false;
    Run("INIT\nLOADMUSIC song.ogg\n");
    EXPECT_EQ(host.musicFiles, std::vector<std::string>{"song.ogg"});
    EXPECT_FALSE(demo.MusicLoaded);
    host.musicOpens = true;
    Run("LOADMUSIC song.ogg\n");
    EXPECT_TRUE(demo.MusicLoaded);
}

TEST_F(ScriptCommands, FinishStartUpLoadsEffectsAndStartsMusicAtStartTime)
{
    // Music starts only in FinishStartUp, at STARTTIME in seconds and at SPEED as a factor, so 200
    // becomes 2.0.
    Run("INIT\nTRACKER\nBPM 120\nSTARTTIME 30\nSPEED 200\nLOADMUSIC a.ogg\n");
    demo.FinishStartUp();
    EXPECT_TRUE(host.startedMusic);
    EXPECT_FLOAT_EQ(host.startedAt, 30.0f);
    EXPECT_FLOAT_EQ(host.startedSpeed, 2.0f);
}

struct MisuseCase {
    const char* name;
    const char* script;
    const char* description;  // what the box's description must contain
};

void PrintTo(const MisuseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptMisuse : public DemoFixture, public testing::WithParamInterface<MisuseCase> {};

// The error may be raised while the script runs or later in FinishStartUp, so both calls are
// inside the try; getting past them without EDemoAbort is itself a failure. Either way exactly one
// box must appear.
TEST_P(ScriptMisuse, ShowsScriptErrorAndEndsInOrder)
{
    const MisuseCase& c = GetParam();
    try {
        Run(c.script);
        demo.FinishStartUp();
        ADD_FAILURE() << "the demo went on";
    } catch (const EDemoAbort&) {
    }
    ASSERT_EQ(boxes.messages.size(), 1u);
    const std::string& text = boxes.messages[0].text;
    // rfind from position 0 only matches at the start, so this checks that the text begins with
    // the banner.
    EXPECT_EQ(text.rfind(ScriptErrorBanner, 0), 0u) << text;
    EXPECT_NE(text.find(c.description), std::string::npos) << text;
}

// NoTracker has no error while the script runs, since INIT without TRACKER is accepted elsewhere,
// so it can only fail in FinishStartUp. MountBeyondRows shows that the row count is formed wider
// than 32 bits before the check: 2147483647 patterns of 64 rows is 137438953408.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptMisuse,
    testing::Values(
        MisuseCase{"ParameterBeforeLoad", "INIT\nX 1\n", "X "}, MisuseCase{"MountBeforeBar", "MOUNT 1\n", "MOUNT"},
        MisuseCase{"LengthBeforeBar", "LENGTH 1\n", "LENGTH"}, MisuseCase{"EffectBeforeBar", "EFFECT 1\n", "EFFECT"},
        MisuseCase{"InputBeforeBar", "INPUT 0 1 1 1 1\n", "INPUT"}, MisuseCase{"BpmBeforeTracker", "BPM 120\n", "BPM"},
        MisuseCase{"InputSlotOutOfRange", "BAR b\nINPUT 20 1 1 1 1\n", "INPUT slot 20"},
        MisuseCase{"NegativeInputSlot", "BAR b\nINPUT -1 1 1 1 1\n", "INPUT slot -1"},
        MisuseCase{"ShortClearColor", "CLEARCOLOR 255\n", "CLEARCOLOR"}, MisuseCase{"NoTracker", "INIT\n", "TRACKER"},
        MisuseCase{"UnknownEffect", "INIT\nLOAD sparkle 0\n", "No such effect in demo: sparkle"},
        MisuseCase{"LoadBeforeInit", "LOAD flash 0\n", "LOAD"},
        MisuseCase{"PassBeforeLoad", "INIT\nPASS a.frag\n", "PASS sets a parameter, but no effect is loaded"},
        MisuseCase{"PassToAnEffectWithout", "INIT\nLOAD flash 2\nPASS a.frag\n",
                   "PASS a.frag: flash (effect 2) takes no passes"},
        MisuseCase{"NegativeEffectNumber", "INIT\nLOAD flash -1\n", "LOAD flash"},
        MisuseCase{"DrawLoadingBeforeInit", "DRAWLOADING 1\n", "DRAWLOADING"},
        MisuseCase{"MissingDataDir", "DATADIR /nonexistent/quorvane\n", "DATADIR"},
        MisuseCase{"ResolutionZero", "RESOLUTIONY 0\n", "RESOLUTIONY 0 is outside 1 to 16384"},
        MisuseCase{"SpeedZero", "SPEED 0\n", "SPEED 0 is outside 1 to 25600"},
        MisuseCase{"BpmZero", "TRACKER\nBPM 0\n", "BPM 0 is outside"},
        MisuseCase{"BpmBeyondFloats", "TRACKER\nBPM 1e300\n", "BPM 1e+300 is outside"},
        MisuseCase{"NoBpm", "INIT\nTRACKER\n", "no tempo"},
        MisuseCase{"MountBeyondRows", "BAR b\nMOUNT 2147483647\n", "MOUNT comes to 137438953408 rows"},
        MisuseCase{"InputValueAboveAByte", "BAR b\nINPUT 0 1 300 100 0\n", "INPUT value 300"},
        MisuseCase{"InputValueZero", "BAR b\nINPUT 0 1 0 100 0\n", "INPUT value 0"},
        MisuseCase{"InputWidthZero", "BAR b\nINPUT 0 1 1 0 0\n", "INPUT width 0 ms"},
        MisuseCase{"InputWidthNegative", "BAR b\nINPUT 0 1 1 -5 0\n", "INPUT width -5 ms"},
        MisuseCase{"KeyedCountFixedAtLoad", "INIT\nTRACKER\nLOAD particles 0\nE @count\n",
                   "E @count: particles (effect 0) reads E once when it loads (number of particles), so it cannot "
                   "follow a track"},
        MisuseCase{"KeyedBeforeLoad", "INIT\nW @w\n", "W sets a parameter, but no effect is loaded"},
        MisuseCase{"TrackNameLeavesItsFolder", "INIT\nTRACKER\nLOAD plaincolor 0\nX @a/../b\n", "\"..\" folder"},
        MisuseCase{"TrackWithoutName", "INIT\nTRACKER\nLOAD plaincolor 0\nX @\n", "a track needs a name after @"},
        MisuseCase{"TracksAfterKeys", "INIT\nTRACKER\nLOAD plaincolor 0\nW @w\nTRACKS cut\n", "TRACKS comes after @w"},
        MisuseCase{"RowsPerBeatBeforeTracker", "ROWSPERBEAT 3\n", "put TRACKER before it"},
        MisuseCase{"RowsPerBeatZero", "TRACKER\nROWSPERBEAT 0\n", "ROWSPERBEAT 0 is outside 1 to 96"},
        MisuseCase{"InputTrackBeyondDemotrack", "INIT\nTRACKER\nBAR b\nINPUT 0 0 1 100 0\n",
                   "INPUT track 0 is not in the demotrack, which has 0 tracks"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptCommands, NumberThatDoesNotConvertNamesItsLine)
{
    try {
        Run("INIT\n\nRESOLUTIONX 8x0\n");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'8x0' is not a valid integer value");
        EXPECT_EQ(e.scriptLine, 3);
    }
}

TEST_F(ScriptCommands, InputTrackCheckedAtTheEndNamesTheInputLine)
{
    try {
        Run("BAR b\nINPUT 0 3 1 100 0\nINIT\nTRACKER\nBPM 120\n");
        demo.FinishStartUp();
        FAIL() << "no error";
    } catch (const EDemoAbort& e) {
        EXPECT_EQ(e.scriptLine, 2);
    }
}

TEST_F(ScriptCommands, KeyedParametersBindTracksAndReadTheirFiles)
{
    TTempDir dir;
    const TSyncKey keys[] = {{0, 20.0f, TKeyInterpolation::Linear}, {16, 820.0f, TKeyInterpolation::Step}};
    (void)dir.Write("cut_w.track", TrackFileBytes(keys));
    // The track file's name is the TRACKS prefix, an underscore, the track name and .track. W, S
    // and E of effect 0 bind to w, @missing creates a second track with no file, and the plain X 5
    // that follows replaces that binding.
    Run("INIT\nTRACKER\nBPM 120\nTRACKS " + dir.Path().string() + "/cut\nLOAD plaincolor 0\nW @w\nS @w\nE @w\n" +
        "X @missing\nX 5\nLOAD flash 1\nH @w\n");
    // Tracks are numbered in the order they are first named, so w is track 0 and missing is track
    // 1.
    ASSERT_EQ(demo.SyncTracks.Count(), 2);
    EXPECT_EQ(demo.SyncTracks.Find("w"), 0);
    EXPECT_EQ(demo.SyncTracks.Track(0).Keys().size(), 2u);
    EXPECT_EQ(demo.TrackFilePath(1), dir.Path().string() + "/cut_missing.track");
    // A later number unbinds X; the start's value is set at once.
    std::set<std::pair<int32_t, int>> bound;
    for (const TKeyedParameter& p : demo.KeyedParameters) {
        EXPECT_EQ(p.track, 0);
        bound.insert({p.effect, static_cast<int>(p.field)});
    }
    EXPECT_EQ(bound, (std::set<std::pair<int32_t, int>>{{0, static_cast<int>(TKeyedField::W)},
                                                        {0, static_cast<int>(TKeyedField::S)},
                                                        {0, static_cast<int>(TKeyedField::E)},
                                                        {1, static_cast<int>(TKeyedField::H)}}));
    // At binding each parameter takes the track's value at row 0, which is 20: W as it is, S as a
    // percentage giving 0.2, and E as an integer.
    EXPECT_FLOAT_EQ(demo.Effects[0]->W, 20.0f);
    EXPECT_FLOAT_EQ(demo.Effects[0]->S, 0.2f);
    EXPECT_EQ(demo.Effects[0]->E, 20);
    EXPECT_FLOAT_EQ(demo.Effects[0]->X, 5.0f);
    // plaincolor has no S: the binding stands, with the usual warning.
    ASSERT_EQ(demo.Warnings().size(), 2u);
    EXPECT_EQ(demo.Warnings()[0].line, 7);
    EXPECT_EQ(demo.Warnings()[1].line, 9);
    EXPECT_NE(demo.Warnings()[1].message.find("@missing has no file " + demo.TrackFilePath(1)), std::string::npos)
        << demo.Warnings()[1].message;
    // Loading another effect under a number drops its bindings.
    Run("LOAD flash 1\n");
    // Four bindings were made; loading effect 1 again drops only H, so the three on effect 0
    // remain.
    EXPECT_EQ(demo.KeyedParameters.size(), 3u);
}

TEST_F(ScriptCommands, CorruptTrackFileNamesTheFileTheByteAndTheLine)
{
    TTempDir dir;
    (void)dir.Write("sync_w.track", std::vector<std::byte>{std::byte{3}, std::byte{0}, std::byte{0}, std::byte{0}});
    try {
        Run("INIT\nTRACKER\nTRACKS " + dir.Path().string() + "/sync\nLOAD plaincolor 0\n\nW @w\n");
        FAIL() << "no error";
    } catch (const EQuorvaneError& e) {
        EXPECT_EQ(std::string(e.what()),
                  dir.Path().string() + "/sync_w.track: byte 4: the file ends inside key 0 of the 3 it counts");
        EXPECT_EQ(e.scriptLine, 6);
    }
}

TEST_F(ScriptCommands, DrawLoadingNeedsANumber)
{
    // DRAWLOADING draws once per call through the host, and without its number it throws a
    // conversion error rather than using a default.
    Run("INIT\nDRAWLOADING 1\n");
    EXPECT_EQ(host.loadingDraws, 1);
    EXPECT_THROW(Run("DRAWLOADING\n"), EConvertError);
}

// The fuzzer writes file names and effect words only after these keywords.
TEST(ScriptKeywords, NameEveryCommandOnceAndWhichTakeNames)
{
    std::set<std::string> seen;
    std::set<std::string> names;
    std::set<std::string> effects;
    for (const TScriptKeyword& word : TScriptReader::Keywords()) {
        // insert reports false for a keyword already seen, so a duplicate fails with its name.
        EXPECT_TRUE(seen.insert(word.keyword).second) << word.keyword;
        if (word.arguments == TScriptArguments::Name) {
            names.insert(word.keyword);
        } else if (word.arguments == TScriptArguments::Effect) {
            effects.insert(word.keyword);
        }
    }
    // The table holds exactly 50 keywords, so adding or removing one changes this count.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(names, (std::set<std::string>{"A", "B", "C", "DATADIR", "LOADINGSCREEN", "LOADMUSIC", "PASS", "TRACKER",
                                            "TRACKS"}));
    EXPECT_EQ(effects, std::set<std::string>{"LOAD"});
}
}  // namespace

namespace {
struct TBannerCase {
    const char* name;
    TAfterScriptError after;
    const char* banner;
};

void PrintTo(const TBannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptErrorBanners : public testing::TestWithParam<TBannerCase> {};

// Edit mode plays on with the last good build, or waits for a first one: its
// box must not say the demo crashes.
TEST_P(ScriptErrorBanners, SayWhatHappensToTheDemo)
{
    TMessageCapture boxes;
    // The after-error mode is global, so it is put back to Ends right after the call, before any
    // assertion could return early and leave it changed for later tests.
    SetAfterScriptError(GetParam().after);
    ScriptError("No such effect in demo: sparkle");
    SetAfterScriptError(TAfterScriptError::Ends);
    ASSERT_EQ(boxes.messages.size(), 1u);
    // The box is the banner for the mode followed directly by the description, with no separator
    // added.
    EXPECT_EQ(boxes.messages[0].text, std::string(GetParam().banner) + "No such effect in demo: sparkle");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScriptErrorBanners,
    testing::Values(TBannerCase{"PlainRun", TAfterScriptError::Ends,
                                "Quorvane Revidivodo\nError in demoscript. Demo will now crash\nDescription: "},
                    TBannerCase{"EditMode", TAfterScriptError::PlaysOn,
                                "Quorvane Revidivodo\nError in demoscript: the demo plays on with the last good "
                                "script\nDescription: "},
                    TBannerCase{"EditModeBeforeAGoodBuild", TAfterScriptError::StartsOnSave,
                                "Quorvane Revidivodo\nError in demoscript: the demo starts with the first good "
                                "save\nDescription: "}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
