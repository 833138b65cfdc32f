/*
 * Runs the program with --headless in fresh temporary folders and checks its exit status, its
 * exact standard error and, for end times, how long the run took on the steady clock. Failing
 * scripts are expected to print an error line and then, in most cases, the script line that caused
 * it as "velmorak.qvn:N: ...". Command-line misuse exits with 2, while failures in the script or
 * its files exit with 1. Music cases check that a missing or undecodable music file is reported
 * once, while the timer still drives the demo.
 */
#include "support/AudioFixtures.h"
#include "support/RunProgram.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {
// The start of the message a script error prints before its description; the misuse test checks
// that standard error begins with it.
constexpr const char* Banner = "Quorvane: Quorvane Revidivodo\nError in demoscript. Demo will now crash\nDescription: ";

TEST(HeadlessRun, ShortDemoRunsToItsEndTimeAndExitsZero)
{
    const std::string dir = MakeTempDir("short");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 1000);
    WriteTextFile(dir + "/velmorak.qvn",
                  "INIT\nTRACKER demo.trk\nBPM 120\nENDTIME 200\nLOAD template 0\nBAR all\nLENGTH 10\nEFFECT 0\n");
    const auto start = std::chrono::steady_clock::now();
    const TProgramResult result = RunQuorvane({"--headless"}, dir);
    // Steady clock, so that changes to the wall clock cannot shorten or stretch the measured time.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // ENDTIME 200 must take at least 2.0 s, so a headless run plays in real time and does not race
    // to the end.
    EXPECT_GE(took.count(), 2.0);
}

TEST(HeadlessRun, HelpPrintsUsage)
{
    const TProgramResult result = RunQuorvane({"--help"}, MakeTempDir("help"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("usage: quorvane [OPTIONS] [SCRIPT]"), std::string::npos);
}

// One failing script and the exact standard error it must produce.
struct FailureCase {
    const char* name;
    const char* script;  // nullptr: no script file at all
    const char* expectedErr;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeadlessFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(HeadlessFailure, ShowsTheMessageAndExitsNonZero)
{
    const FailureCase& c = GetParam();
    const std::string dir = MakeTempDir(c.name);
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    // A null script leaves velmorak.qvn unwritten, so the default script cannot be opened.
    if (c.script) {
        WriteTextFile(dir + "/velmorak.qvn", c.script);
    }
    const TProgramResult result = RunQuorvane({"--headless"}, dir);
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    // The whole of standard error is compared, so any extra or reordered line fails the case.
    EXPECT_EQ(result.err, c.expectedErr);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HeadlessFailure,
    testing::Values(
        FailureCase{"MissingScript", nullptr, "Error: Cannot open file velmorak.qvn\n"},
        FailureCase{"MissingDemotrack", "INIT\nTRACKER gone.trk\n",
                    "Error: Cannot open file gone.trk\nvelmorak.qvn:2: Cannot open file gone.trk\n"},
        FailureCase{"BadInteger", "RESOLUTIONX 800px\n",
                    "Error: '800px' is not a valid integer value\n"
                    "velmorak.qvn:1: '800px' is not a valid integer value\n"},
        FailureCase{"BadFloat", "INIT\nTRACKER demo.trk\nBPM fast\n",
                    "Error: 'fast' is not a valid floating point value\n"
                    "velmorak.qvn:3: 'fast' is not a valid floating point value\n"},
        FailureCase{"UnknownEffect", "INIT\nTRACKER demo.trk\nLOAD sparkle 0\n",
                    "Quorvane: Quorvane Revidivodo\nError in demoscript. Demo will now crash\n"
                    "Description: No such effect in demo: sparkle\nvelmorak.qvn:3: the demo ends here\n"},
        FailureCase{"PixelizeWithoutSource", "INIT\nTRACKER demo.trk\nLOAD quorvane::pixelize 1\n",
                    "Quorvane: quorvane::pixelize needs a source effect to recieve input image from "
                    "(ie. quorvane:rtt). Demo will now crash\nvelmorak.qvn:3: the demo ends here\n"},
        // The demo carries on past a picture that does not load; the box
        // keeps its text, and the script line that asked for it follows.
        FailureCase{"MissingTexture", "INIT\nTRACKER demo.trk\nBPM 120\nENDTIME 1\nLOAD plaintexture 0\nA gone.tga\n",
                    "TGA Texture: File not found  - gone.tga\nvelmorak.qvn:5: File not found  - gone.tga\n"},
        FailureCase{"NoTracker", "INIT\nENDTIME 100\n",
                    "Quorvane: Quorvane Revidivodo\nError in demoscript. Demo will now crash\n"
                    "Description: The demo has no demotrack: the script needs a TRACKER line\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessRun, MisuseShowsBannerNamingTheCommand)
{
    const std::string dir = MakeTempDir("misuse");
    // X is used with no effect loaded, and the message must name the command X.
    WriteTextFile(dir + "/velmorak.qvn", "INIT\nX 1.0\n");
    const TProgramResult result = RunQuorvane({"--headless"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err.rfind(Banner, 0), 0u) << result.err;
    EXPECT_NE(result.err.find("X sets a parameter"), std::string::npos) << result.err;
}

TEST(HeadlessRun, BadOptionsAreUsageErrors)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--bogus"}, "unknown option --bogus"},
        {{"--loop", "--benchmark"}, "--loop plays in real time, not with --capture or --benchmark"},
        {{"--preset", "quick"}, "--preset wants one of ultrafast"},
        {{"--benchmark-passes", "0"}, "--benchmark-passes wants a whole number from 1 to 100, not 0"},
        {{"--benchmark-passes", "2", "--capture", "out"}, "--benchmark-passes measures; it does not capture"},
    };
    // Each case gets a fresh folder, so a run cannot see files left by an earlier case.
    for (const auto& [args, message] : cases) {
        const TProgramResult result = RunQuorvane(args, MakeTempDir("bad-option"));
        // Every bad option is a usage error with status 2, and the message is matched as a
        // substring.
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}
}  // namespace

namespace {
TEST(HeadlessMusic, EndTimeIsMeasuredByTheMusicClock)
{
    const std::string dir = MakeTempDir("music-end");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 1000);
    ASSERT_TRUE(WriteTone(dir + "/tone.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5.0, 440.0, 0.5}));
    // The 5 s tone outlasts ENDTIME 150, so the music clock reaches the end time before the music
    // runs out.
    WriteTextFile(dir + "/velmorak.qvn", "INIT\nLOADMUSIC tone.wav\nTRACKER demo.trk\nBPM 120\nENDTIME 150\n");
    const auto start = std::chrono::steady_clock::now();
    const TProgramResult result = RunQuorvane({"--headless"}, dir);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The run must take at least 1.5 s, the end time measured on the music clock.
    EXPECT_GE(took.count(), 1.5);
}

// A music file that is missing, or that is there but does not decode (found
// out on the decoding thread, after the script), is reported once and the
// timer drives the demo to its end time.
struct TBadMusicCase {
    const char* name;
    const char* contents;  // nullptr: no file
};

class HeadlessBadMusic : public testing::TestWithParam<TBadMusicCase> {};

TEST_P(HeadlessBadMusic, IsReportedAndTheTimerDrives)
{
    const std::string dir = MakeTempDir("music-bad");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 1000);
    if (GetParam().contents) {
        // The file starts with "OggS" but holds nothing that decodes, so the failure comes only
        // when decoding begins.
        WriteTextFile(dir + "/gone.ogg", GetParam().contents);
    }
    WriteTextFile(dir + "/velmorak.qvn", "INIT\nLOADMUSIC gone.ogg\nTRACKER demo.trk\nBPM 120\nENDTIME 50\n");
    const TProgramResult result = RunQuorvane({"--headless"}, dir);
    // The demo plays on without music, but the error it showed sets the status.
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    // Standard error must start with the music message, whichever way the file was bad.
    EXPECT_EQ(result.err.rfind("Music: Cannot open music file gone.ogg: ", 0), 0u) << result.err;
    // Searching from position 1 skips the message at the start, so any second "Music:" means the
    // error was reported twice.
    EXPECT_EQ(result.err.find("Music:", 1), std::string::npos) << "reported once: " << result.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessBadMusic,
                         testing::Values(TBadMusicCase{"Missing", nullptr},
                                         TBadMusicCase{"Undecodable", "OggS but nothing that decodes"}),
                         [](const testing::TestParamInfo<TBadMusicCase>& info) { return info.param.name; });
}  // namespace
