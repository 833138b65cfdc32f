/*
 * Runs the built program as a child process, each time in a fresh temporary folder holding a
 * demotrack and a velmorak.qvn script, and checks what the capture, video, benchmark and plot
 * modes leave behind. Results are read back as PNG pictures, as "kind,seconds" stream lines from
 * ProbeStreams, as text on standard output, and as exit status and standard error. Exit status 0
 * means success, 1 a run that failed, 2 a usage error, and 130 a run ended by SIGINT. The
 * parameterised suites give each case a PrintTo and a name generator, so failures and test names
 * show the case name.
 */
#include "demo/TrackFile.h"
#include "support/AudioFixtures.h"
#include "support/Demotracks.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A demotrack of 8 tracks with one event of value 1 on track 4 at row 8,
// which is 1.0 s at 120 beats per minute.
void WriteEventDemotrack(const std::string& path)
{
    std::vector<TDemotrackEvent> events = EventsEvery(0, 64, 1, 1);  // track 0 spans the demo
    // Rows run at 8 per second at 120 bpm, so row 8 falls at 1.0 s; the flash test samples frames
    // around that time.
    events.push_back({4, 8, 1});
    WriteDemotrackFile(path, 8, 64, events);
}

// The demotrack has 100 rows, 12.5 s at 8 rows per second, so it outlasts --to 2 and the capture
// stops at --to.
TEST(Capture, PlainColourGivesOnePictureAFrameInThatColour)
{
    const std::string dir = MakeTempDir("capture-png");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD plaincolor 0\nE 200\nF 100\nG 50\nBAR all\nLENGTH 1\nEFFECT 0\n");
    const TProgramResult result = RunQuorvane({"--capture", "out", "--fps", "30", "--to", "2"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    size_t pictures = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir + "/out")) {
        ++pictures;
    }
    // At 30 fps, 2 s is 60 frame steps, and frames 0 through 60 inclusive make 61 files; counting
    // every entry also shows that nothing else is written into out.
    EXPECT_EQ(pictures, 61u);
    for (const char* name : {"/out/frame-000000.png", "/out/frame-000060.png"}) {
        const TPicture picture = ReadPicture(dir + name, 160, 120);
        ASSERT_FALSE(picture.rgb.empty()) << name;
        // (80, 60) is the centre of the 160 x 120 picture and (0, 119) its bottom-left corner, so
        // the colour fills the whole frame and not just the middle.
        EXPECT_EQ(picture.At(80, 60), (std::array<int, 3>{200, 100, 50})) << name;
        EXPECT_EQ(picture.At(0, 119), (std::array<int, 3>{200, 100, 50})) << name;
    }
}

// A width keyed from 0 at row 0 to 800 at row 16 is 400 at row 8 (1 s).
TEST(Capture, KeyedWidthFollowsItsTrack)
{
    const std::string dir = MakeTempDir("capture-keys");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    // Linear keys from 0 at row 0 to 800 at row 16 give 400 at row 8, and row 8 is 1 s, so the bar
    // covers half of the 800-pixel width.
    const TSyncKey keys[] = {{0, 0.0f, TKeyInterpolation::Linear}, {16, 800.0f, TKeyInterpolation::Linear}};
    const std::vector<std::byte> track = TrackFileBytes(keys);
    std::filesystem::create_directory(dir + "/keys");
    // The file is named from the TRACKS prefix keys/sync plus _w and .track, matching the @w that
    // the script's W line refers to.
    std::ofstream(dir + "/keys/sync_w.track", std::ios::binary)
        .write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(track.size()));
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 800\nRESOLUTIONY 600\nINIT\nTRACKER demo.trk\nBPM 120\nTRACKS keys/sync\n"
                  "LOAD plaincolor 0\nW @w\nE 200\nF 100\nG 50\nBAR all\nLENGTH 1\nEFFECT 0\n");
    // At 1 fps with --to 1, frame-000001 is the picture at exactly 1 s.
    const TProgramResult result = RunQuorvane({"--capture", "out", "--fps", "1", "--to", "1"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const TPicture picture = ReadPicture(dir + "/out/frame-000001.png", 800, 600);
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_EQ(picture.At(0, 300), (std::array<int, 3>{200, 100, 50}));
    EXPECT_EQ(picture.At(399, 300), (std::array<int, 3>{200, 100, 50}));
    // Columns 0..399 make the 400-pixel width; column 400 is the first one past the bar and stays
    // black.
    EXPECT_EQ(picture.At(400, 300), (std::array<int, 3>{0, 0, 0}));
}

TEST(Capture, FlashFollowsItsEnvelopeFrameByFrame)
{
    const std::string dir = MakeTempDir("capture-flash");
    WriteEventDemotrack(dir + "/demo.trk");
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD flash 0\nBAR all\nLENGTH 1\nEFFECT 0\nINPUT 0 4 1 500 0\n");
    // At 4 fps, frames 2 to 6 fall at 0.5, 0.75, 1.0, 1.25 and 1.5 s, centred on the event at 1.0
    // s.
    const TProgramResult result = RunQuorvane({"--capture", "out", "--fps", "4", "--to", "2"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const struct {
        const char* file;
        int grey;
    } frames[] = {{"frame-000002.png", 0},
                  {"frame-000003.png", 128},
                  {"frame-000004.png", 255},
                  {"frame-000005.png", 128},
                  {"frame-000006.png", 0}};
    for (const auto& frame : frames) {
        const TPicture picture = ReadPicture(dir + "/out/" + frame.file, 160, 120);
        ASSERT_FALSE(picture.rgb.empty()) << frame.file;
        // Only the red channel is compared, and it may be off by 1 to allow for rounding of the
        // half-way value.
        EXPECT_NEAR(picture.At(80, 60)[0], frame.grey, 1) << frame.file;
    }
}

TEST(Capture, VideoCarriesPictureAndMusicOfTheRightLength)
{
    const std::string dir = MakeTempDir("capture-video");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    // The tone lasts 5 s, well past --to 2, so matching lengths show that the audio is cut to the
    // video and not left at its own length.
    ASSERT_TRUE(WriteTone(dir + "/tone.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5.0, 440.0, 0.5}));
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nLOADMUSIC tone.wav\n"
                  "TRACKER demo.trk\nBPM 120\n");
    // No --fps is given, so the expected 61 / 30 s shows a default of 30 fps with frames 0..60, as
    // in the PNG test.
    const TProgramResult result = RunQuorvane({"--capture", "demo.mp4", "--to", "2"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string streams = ProbeStreams(dir + "/demo.mp4");
    double video = 0;
    double audio = 0;
    std::istringstream lines(streams);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        // Each ProbeStreams line is read as "kind,seconds"; atof takes the number after the first
        // comma.
        const double seconds = std::atof(line.substr(comma + 1).c_str());
        (line.rfind("video", 0) == 0 ? video : audio) = seconds;
    }
    EXPECT_NEAR(video, 61.0 / 30.0, 0.05) << streams;
    // The audio gets twice the video's tolerance.
    EXPECT_NEAR(audio, 61.0 / 30.0, 0.1) << streams;
}

TEST(Capture, BenchmarkReportsEveryEntry)
{
    const std::string dir = MakeTempDir("benchmark");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD plaincolor 0\nBAR red screen\nLENGTH 0 1\nEFFECT 0\n");
    const TProgramResult result = RunQuorvane({"--benchmark", "--to", "1"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("red screen / plaincolor"), std::string::npos) << result.out;
    // Rows 0..15 last 2 s at 120 bpm: all 31 frames up to 1 s run the entry.
    EXPECT_NE(result.out.find("     31 "), std::string::npos) << result.out;
    // With a single pass, the report must not mention passes at all.
    EXPECT_EQ(result.out.find("passes"), std::string::npos) << "one pass says nothing of passes";
}

// Several passes measure the same frames again, whether the run stops at
// --to or at the demo's own end, and the table counts each frame once.
TEST(Capture, BenchmarkPassesMeasureTheSameFramesAgain)
{
    const std::string dir = MakeTempDir("benchmark-passes");
    // 16 rows make a 2 s demo, so the run with --fps 4 and no --to ends at the demo's own end.
    WriteZeroDemotrack(dir + "/demo.trk", 8, 16);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD plaincolor 0\nBAR red screen\nLENGTH 0 100\nEFFECT 0\n");
    // The 16 characters starting at "all frames" take in the frame count that follows the label,
    // so the three-pass table must show the same count, not three times as many.
    const auto framesLine = [](const std::string& out) { return out.substr(out.find("all frames"), 16); };
    // The first range stops at --to 1; the second has no --to and runs until the demotrack ends.
    for (const std::vector<std::string>& range : {std::vector<std::string>{"--to", "1"}, {"--fps", "4"}}) {
        std::vector<std::string> once{"--benchmark"};
        std::vector<std::string> thrice{"--benchmark-passes", "3"};
        once.insert(once.end(), range.begin(), range.end());
        thrice.insert(thrice.end(), range.begin(), range.end());
        const TProgramResult single = RunQuorvane(once, dir);
        const TProgramResult passes = RunQuorvane(thrice, dir);
        ASSERT_EQ(single.exitStatus, 0) << single.err;
        ASSERT_EQ(passes.exitStatus, 0) << passes.err;
        // This must hold before framesLine runs: substr with a position of npos would throw
        // out_of_range.
        ASSERT_NE(single.out.find("all frames"), std::string::npos) << single.out;
        EXPECT_NE(passes.out.find(framesLine(single.out)), std::string::npos) << single.out << passes.out;
        EXPECT_NE(passes.out.find("each time the fastest of 3 passes"), std::string::npos) << passes.out;
    }
}

TEST(Capture, BenchmarkPlotIsWrittenWhereTheUserSaid)
{
    const std::string dir = MakeTempDir("benchmark-plot");
    std::filesystem::create_directories(dir + "/data");
    WriteZeroDemotrack(dir + "/data/demo.trk", 8, 100);
    // DATADIR moves the working directory: the plot still goes where asked.
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nDATADIR data\nINIT\n"
                  "TRACKER demo.trk\nBPM 120\nLOAD plaincolor 0\nBAR red screen\n"
                  "LENGTH 0 1\nEFFECT 0\n");
    // times.svg is relative to the folder the run started in, while DATADIR moves the working
    // directory to data.
    const TProgramResult result = RunQuorvane({"--benchmark-plot", "times.svg", "--to", "1"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("red screen / plaincolor"), std::string::npos) << "the table as with --benchmark";
    std::ifstream in(dir + "/times.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entry name must appear as the text of an SVG element; on failure only the first 300
    // characters are printed.
    EXPECT_NE(svg.find(">red screen / plaincolor</text>"), std::string::npos) << svg.substr(0, 300);
}

TEST(Capture, BenchmarkPlotThatCannotBeWrittenFailsTheRun)
{
    const std::string dir = MakeTempDir("benchmark-plot-bad");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n");
    // The folders on the plot path do not exist, and the run must report the plot as unwritable
    // instead of creating them.
    const TProgramResult result = RunQuorvane({"--benchmark-plot", "no/such/folder/times.svg", "--to", "0.2"}, dir);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("cannot write the plot"), std::string::npos) << result.err;
}
}  // namespace

namespace {
TEST(Capture, InterruptedVideoIsStillPlayable)
{
    const std::string dir = MakeTempDir("capture-interrupt");
    // 100000 rows last far longer than the test, so the capture is still running when it is
    // interrupted.
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100000);
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 64\nRESOLUTIONY 48\nINIT\nTRACKER demo.trk\nBPM 120\n"
                  "LOAD plaincolor 0\nBAR all\nLENGTH 9999\nEFFECT 0\n");
    // The shell waits up to 300 x 0.1 s for long.mp4 to appear, lets it record for 1.5 s more,
    // sends SIGINT, and takes the program's status as its own through wait.
    const std::string command = "cd '" + dir +
                                "' && { '" QUORVANE_EXE
                                "' --capture long.mp4 2>/dev/null & p=$!; "
                                // A busy machine may take seconds to get to
                                // the encoder: interrupt once it has started.
                                "for i in $(seq 300); do [ -e long.mp4 ] && break; sleep 0.1; done; "
                                "sleep 1.5; kill -INT $p; wait $p; }";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number 2.
    EXPECT_EQ(WEXITSTATUS(status), 130);  // interrupted, though the video is kept
    const std::string streams = ProbeStreams(dir + "/long.mp4");
    EXPECT_EQ(streams.rfind("video,", 0), 0u) << streams;
    // substr(6) skips the six characters of "video,", leaving the duration; more than 0.5 s shows
    // that the frames recorded before the signal were kept.
    EXPECT_GT(std::atof(streams.substr(6).c_str()), 0.5) << streams;
}
}  // namespace

namespace {
// Shared by the tests below: one plaincolor entry over the whole demo, with only E set.
constexpr const char* SmallDemo =
    "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nTRACKER demo.trk\nBPM 120\n"
    "LOAD plaincolor 0\nE 200\nBAR all\nLENGTH 1\nEFFECT 0\n";

// One capture target: the command-line arguments and where the video is expected, relative to the
// run's folder.
struct VideoCase {
    const char* name;
    std::vector<std::string> args;
    const char* video;  // relative to the run's folder
};

// gtest uses this to print a failing case by its name instead of dumping its bytes.
void PrintTo(const VideoCase& c, std::ostream* os)
{
    *os << c.name;
}

class CaptureVideo : public testing::TestWithParam<VideoCase> {};

TEST_P(CaptureVideo, GivesAPlayableVideo)
{
    const VideoCase& c = GetParam();
    const std::string dir = MakeTempDir(c.name);
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", SmallDemo);
    const TProgramResult result = RunQuorvane(c.args, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string streams = ProbeStreams(dir + "/" + c.video);
    // rfind at 0 is a starts-with check: the first stream the probe lists must be video.
    EXPECT_EQ(streams.rfind("video,", 0), 0u) << streams;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CaptureVideo,
    testing::Values(VideoCase{"IntoFoldersNotYetMade", {"--capture", "a/b/demo.mp4", "--to", "0.2"}, "a/b/demo.mp4"},
                    VideoCase{"OddSize", {"--capture", "odd.mp4", "--size", "161x121", "--to", "0.2"}, "odd.mp4"},
                    VideoCase{"OddSizeWebm", {"--capture", "odd.webm", "--size", "75x33", "--to", "0.2"}, "odd.webm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Capture, FolderHoldingFramesOfAnEarlierRunIsRefused)
{
    const std::string dir = MakeTempDir("capture-stale");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", SmallDemo);
    std::filesystem::create_directories(dir + "/out");
    // Any earlier frame file, whatever its number or contents, makes the folder count as holding
    // an earlier capture.
    WriteTextFile(dir + "/out/frame-000007.png", "stale");
    const TProgramResult result = RunQuorvane({"--capture", "out", "--to", "1"}, dir);
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find("already holds frames of an earlier capture (frame-000007.png)"), std::string::npos)
        << result.err;
    // The refusal happens before anything is written, so frame 0 never appears.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/frame-000000.png"));
}

TEST(Capture, FolderAnotherCaptureWritesIntoIsRefused)
{
    const std::string dir = MakeTempDir("capture-locked");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", SmallDemo);
    std::filesystem::create_directories(dir + "/out");
    // This test holds the folder as a running capture does.
    const int folder = ::open((dir + "/out").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    const TProgramResult result = RunQuorvane({"--capture", "out", "--to", "1"}, dir);
    ::close(folder);
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find("another capture is writing into"), std::string::npos) << result.err;
    // The refused run must leave the locked folder untouched.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/out"));
}
}  // namespace

namespace {
struct TNoFolderCase {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

void PrintTo(const TNoFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case names an option whose relative path cannot be resolved once the working folder is
// gone.
class NoWorkingFolder : public testing::TestWithParam<TNoFolderCase> {};

// A relative output path has nothing to be relative to: a usage error, not
// an escaped exception.
TEST_P(NoWorkingFolder, ARelativeOutputIsAUsageError)
{
    // The folder made here is passed to RunQuorvaneIn along with the working-folder setting this
    // case needs.
    const TProgramResult result = RunQuorvaneIn(GetParam().args, MakeTempDir(GetParam().name), {"", true});
    EXPECT_EQ(result.exitStatus, 2) << result.err;
    // The whole message must start standard error, prefixed by "quorvane: " and ending with a
    // newline.
    EXPECT_EQ(result.err.rfind("quorvane: " + GetParam().error + "\n", 0), 0u) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, NoWorkingFolder,
    testing::Values(TNoFolderCase{"Capture",
                                  {"--capture", "x.mp4"},
                                  "the working folder no longer exists: give --capture a path from / or start in "
                                  "another folder"},
                    TNoFolderCase{"Plot",
                                  {"--benchmark-plot", "p.svg"},
                                  "the working folder no longer exists: give --benchmark-plot a path from / or start "
                                  "in another folder"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
struct TFullOutputCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const TFullOutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullStandardOutput : public testing::TestWithParam<TFullOutputCase> {};

// What was asked for did not reach its reader: the run is no success.
TEST_P(FullStandardOutput, FailsTheRunAndSaysWhy)
{
    const std::string dir = MakeTempDir(std::string("full-output-") + GetParam().name);
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", SmallDemo);
    // Standard output goes to /dev/full, where every write fails with ENOSPC, so each option's
    // output cannot reach its reader.
    const TProgramResult result = RunQuorvaneIn(GetParam().args, dir, {"/dev/full", false});
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    EXPECT_NE(result.err.find("quorvane: cannot write to standard output: No space left on device\n"),
              std::string::npos)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullStandardOutput,
                         testing::Values(TFullOutputCase{"Effects", {"--effects"}},
                                         TFullOutputCase{"EffectsMarkdown", {"--effects-markdown"}},
                                         TFullOutputCase{"Help", {"--help"}},
                                         TFullOutputCase{"BenchmarkReport", {"--benchmark", "--to", "0"}}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

namespace {
// ffmpeg would read "mix:" as a protocol and find no such thing.
TEST(Capture, MusicWithAColonInItsNameIsMuxedIn)
{
    const std::string dir = MakeTempDir("capture-colon");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    ASSERT_TRUE(WriteTone(dir + "/mix:v2.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0, 440.0, 0.5}));
    WriteTextFile(dir + "/velmorak.qvn",
                  "RESOLUTIONX 160\nRESOLUTIONY 120\nINIT\nLOADMUSIC mix:v2.wav\n"
                  "TRACKER demo.trk\nBPM 120\n");
    // Both the music input and the output video have a colon in their names.
    const TProgramResult result = RunQuorvane({"--capture", "a:b.mp4", "--to", "1"}, dir);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const std::string streams = ProbeStreams(dir + "/a:b.mp4");
    EXPECT_NE(streams.find("video,"), std::string::npos) << streams;
    // find rather than rfind: both streams must be present, in either order.
    EXPECT_NE(streams.find("audio,"), std::string::npos) << streams;
}
}  // namespace

namespace {
// A frame the disk had no room for is neither kept cut short nor passed
// over in silence.
TEST(Capture, AFrameThatCannotBeWrittenWholeIsRemovedAndNamed)
{
    const std::string dir = MakeTempDir("capture-full");
    WriteZeroDemotrack(dir + "/demo.trk", 8, 100);
    WriteTextFile(dir + "/velmorak.qvn", SmallDemo);
    std::filesystem::create_directories(dir + "/out");
    TProgramResult result;
    {
        // A flat 2000 x 2000 picture is well over 8 KiB as PNG; the messages
        // of the run are well under.
        const TFileSizeLimit diskFull(8 * 1024);
        // --to 0 gives a single frame, frame-000000.
        result = RunQuorvane({"--capture", "out", "--size", "2000x2000", "--to", "0"}, dir);
    }
    EXPECT_EQ(result.exitStatus, 1) << result.err;
    // The message gives the full path, the system's error text and what was done with the partial
    // file.
    EXPECT_NE(result.err.find("quorvane: cannot write " + dir +
                              "/out/frame-000000.png: File too large; the part "
                              "written was removed\n"),
              std::string::npos)
        << result.err;
    // The part of the frame that was written was removed, so nothing is left half-written.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/out"));
}
}  // namespace
