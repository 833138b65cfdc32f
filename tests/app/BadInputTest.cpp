// Hostile and careless input run through the real program: every run ends by
// itself, in order, with the status that says how it ended.
#include "support/AudioFixtures.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <sys/stat.h>

namespace {
// Before a case runs, its folder holds demo.trk (8 tracks of 1000 empty rows,
// 125 s at 120 bpm), pipe (a FIFO that nobody writes) and tone.wav (1 s).
constexpr const char* Start = "RESOLUTIONX 64\nRESOLUTIONY 48\nINIT\nTRACKER demo.trk\nBPM 120\n";

// One run: name labels the test and its temp folder, script becomes velmorak.qvn, args is the
// command line, and the run must exit with exitStatus and have errContains somewhere in
// result.err.
struct BadInputCase {
    const char* name;
    std::string script;
    std::vector<std::string> args;
    int exitStatus;
    const char* errContains;
};

// googletest calls this to print a parameter in failure messages; the name alone identifies the
// case.
void PrintTo(const BadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

// The no-capture check compares a case's args to this exact list, so a case with further options,
// such as UnreadableTexture, is not checked for an out folder.
const std::vector<std::string> Capture = {"--capture", "out"};
const std::vector<std::string> Headless = {"--headless"};
// A std::string, so S + "..." concatenates; Start itself is a pointer, and adding a string literal
// to it would not compile.
const std::string S = Start;

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, EndsInOrderWithItsStatus)
{
    const BadInputCase& c = GetParam();
    // Each case gets its own folder, so the fixtures and any out folder of one run cannot affect
    // another.
    const std::string dir = MakeTempDir(c.name);
    WriteZeroDemotrack(dir + "/demo.trk", 8, 1000);
    // Opening a FIFO for reading in the usual blocking way waits for a writer, and none ever
    // comes; the FIFO cases expect the file to be refused instead.
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_TRUE(WriteTone(dir + "/tone.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0, 440.0, 0.5}));
    WriteTextFile(dir + "/velmorak.qvn", c.script);
    const TProgramResult result = RunQuorvane(c.args, dir, 60);
    // The run's error output is printed with each failed expectation to show how it actually
    // ended.
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_NE(result.err.find(c.errContains), std::string::npos) << result.err;
    // Nothing was captured by a run refused before its first frame.
    if (c.exitStatus != 0 && c.args == Capture) {
        EXPECT_FALSE(std::filesystem::exists(dir + "/out")) << result.err;
    }
}

// Each case is named after its name field through the lambda below; googletest needs those names
// unique and made of letters, digits and underscores. Several expected messages stop after "0 to
// ", leaving the limit out of the match.
INSTANTIATE_TEST_SUITE_P(
    Runs, BadInput,
    testing::Values(
        // Time that would never reach the end.
        BadInputCase{"SpeedZero", S + "SPEED 0\nENDTIME 100\n", Headless, 1, "SPEED 0 is outside 1 to 25600"},
        BadInputCase{"NegativeSpeedCapture", S + "SPEED -100\n", Capture, 1, "SPEED -100 is outside"},
        BadInputCase{"BpmZero", "INIT\nTRACKER demo.trk\nBPM 0\n", Capture, 1, "BPM 0 is outside"},
        BadInputCase{"NegativeBpm", "INIT\nTRACKER demo.trk\nBPM -120\nENDTIME 100\n", Headless, 1,
                     "BPM -120 is outside"},
        BadInputCase{"NoBpm", "INIT\nTRACKER demo.trk\nENDTIME 100\n", Headless, 1, "has no tempo"},
        BadInputCase{"OfflineWithoutAnEnd", "INIT\nTRACKER\nBPM 120\n", Capture, 1, "give --to"},
        BadInputCase{"DemotrackEndsAfterTheMusic", S + "LOADMUSIC tone.wav\nENDTIME 250\n", Headless, 0, ""},
        // Files that are not regular files are refused without waiting.
        BadInputCase{"MusicFromAFifo", S + "LOADMUSIC pipe\nENDTIME 50\n", Headless, 1,
                     "Cannot open music file pipe: it is not a regular file"},
        BadInputCase{"DemotrackFromAFifo", "INIT\nTRACKER pipe\n", Headless, 1, "Cannot open file pipe"},
        BadInputCase{"DemotrackIsAFolder", "INIT\nTRACKER .\n", Headless, 1, "Cannot open file ."},
        // Values that size memory or a texture.
        BadInputCase{"NegativeResolutionCapture", "RESOLUTIONX -640\nINIT\n", Capture, 1,
                     "RESOLUTIONX -640 is outside 1 to 16384"},
        BadInputCase{"HugeRenderTexture", S + "LOAD quorvane::rtt 1\nE 100000\n", Capture, 1,
                     "E 100000 is outside 0 to "},
        BadInputCase{"HugeRenderViewport", S + "LOAD quorvane::prtt 1\nE 2147483647\n", Capture, 1,
                     "E 2147483647 is outside 0 to "},
        BadInputCase{"HugeParticleCount", S + "LOAD particles 1\nE 100000000\n", Capture, 1,
                     "E 100000000 is outside 0 to 10000 particles"},
        BadInputCase{"PixelizeOfAHugeSource", S + "LOAD particles 1\nE 5000\nLOAD quorvane::pixelize 2 1\n", Capture, 1,
                     "has E 5000, beyond the largest grid"},
        // Errors carried past still end with a non-zero status.
        BadInputCase{"EffectNotInstalled", S + "ENDTIME 30\nBAR b\nLENGTH 1\nEFFECT 5\n", Headless, 1,
                     "Effect not installed: 5"},
        BadInputCase{"UnreadableTexture",
                     S + "LOAD plaintexture 1\nA gone.jpg\nBAR b\nLENGTH 1\nEFFECT 1\n",
                     {"--capture", "out", "--to", "0.2"},
                     1,
                     "gone.jpg"},
        BadInputCase{"InputOnAMissingTrack", S + "BAR b\nLENGTH 1\nINPUT 0 9 1 100 0\n", Headless, 1,
                     "velmorak.qvn:8: the demo ends here"},
        BadInputCase{"StartPastTheMusic", S + "LOADMUSIC tone.wav\nSTARTTIME 5\nENDTIME 600\n", Capture, 1,
                     "STARTTIME 5.000 s lies past the end of the music (1.000 s)"},
        BadInputCase{"EndlessFrameCount",
                     S,
                     {"--capture", "out", "--from", "-1e30", "--to", "1"},
                     1,
                     "frames, more than 1000000000"},
        // Options that cannot be honoured are usage errors.
        BadInputCase{"EmptyCapturePath", S, {"--capture", ""}, 2, "--capture wants a folder"},
        BadInputCase{
            "FromAfterTo", S, {"--capture", "out.mp4", "--from", "3", "--to", "1"}, 2, "--from lies after --to"},
        BadInputCase{"FractionalFps",
                     S,
                     {"--capture", "out", "--fps", "29.97"},
                     2,
                     "--fps wants a whole number from 1 to 1000, not 29.97"},
        BadInputCase{"CaptureToAnUnknownContainer",
                     S,
                     {"--capture", "x.avi"},
                     2,
                     "x.avi is neither a video (.mp4, .mkv, .webm) nor a folder name without an extension"},
        BadInputCase{
            "SizeBeyondFfmpeg", S, {"--capture", "out", "--size", "16384x16384"}, 2, "beyond what ffmpeg takes"},
        // Refused before the first frame, not after seconds of rendering.
        BadInputCase{"ScriptSizeBeyondFfmpeg", "RESOLUTIONX 16384\nRESOLUTIONY 16384\nINIT\n", Capture, 1,
                     "Cannot capture"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the program through the shell so it can be signalled while running; the demo track has 100
// times the rows of the shared fixture, so it is still playing after 1.5 s.
TEST(Interrupt, RealTimeRunEndsOnSigtermWith143)
{
    const std::string dir = MakeTempDir("sigterm");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100000);
    WriteTextFile(dir + "/velmorak.qvn", S);
    // The folder and executable path are single-quoted for the shell, error output is discarded,
    // $! holds the background process id, and wait $p yields its status.
    const std::string command = "cd '" + dir +
                                "' && { '" QUORVANE_EXE
                                "' --headless 2>/dev/null & p=$!; "
                                "sleep 1.5; kill -TERM $p; wait $p; }";
    // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 143 is 128 plus 15, the signal number of SIGTERM.
    EXPECT_EQ(WEXITSTATUS(status), 143);
}
}  // namespace
