// Command lines read in process: what they ask for, and the words for what
// cannot be done (the program prints them after "quorvane: ", exit status 2).
#include "app/Options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {
// Puts the program name first, as a real argv would. The pointers point into the caller's strings,
// which stay alive for the whole ParseOptions call.
TOptions Parse(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"quorvane"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// Resolved against the test's current folder at call time, the same base the parser uses for path
// values.
std::string Absolute(const std::string& path)
{
    return std::filesystem::absolute(path).string();
}

TEST(Options, NoArgumentsPlayTheDefaultScriptInAWindow)
{
    const TOptions options = Parse({});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.script, "velmorak.qvn");
    EXPECT_FALSE(options.headless);
    // Without --capture or a benchmark, the run is in real time.
    EXPECT_FALSE(options.run.Offline());
}

TEST(Options, OfflineRunTakesEveryValueAndImpliesHeadless)
{
    // Mixes --fps=24 with separate values, a negative number taken as a value rather than an
    // option, and the script name placed between options. --capture alone makes the run headless.
    const TOptions options = Parse({"--capture", "out.mp4", "--fps=24", "--from", "-1.5", "--to", "3", "--size",
                                    "320x200", "--preset", "slow", "mine.qvn", "--plain-drawing"});
    ASSERT_EQ(options.error, "");
    // The capture path is stored made absolute, not as typed.
    EXPECT_EQ(options.run.capturePath, Absolute("out.mp4"));
    EXPECT_EQ(options.run.fps, 24);
    EXPECT_EQ(options.run.from, -1.5f);
    EXPECT_EQ(options.run.to, 3.0f);
    EXPECT_EQ(options.run.width, 320);
    EXPECT_EQ(options.run.height, 200);
    EXPECT_EQ(options.run.preset, "slow");
    EXPECT_EQ(options.script, "mine.qvn");
    EXPECT_TRUE(options.plainDrawing);
    EXPECT_TRUE(options.headless);
}

TEST(Options, SyncNamesTheRocketEditorOfEditMode)
{
    // --sync works before or after --edit, and it takes a bare host as well as host:port.
    EXPECT_EQ(Parse({"--edit", "--sync", "localhost"}).syncTarget, "localhost");
    const TOptions options = Parse({"--sync", "10.0.0.2:1400", "--edit"});
    ASSERT_EQ(options.error, "");
    EXPECT_EQ(options.syncTarget, "10.0.0.2:1400");
    EXPECT_TRUE(options.edit);
}

TEST(Options, BenchmarkPassesAndPlotAreBenchmarks)
{
    // Either benchmark option turns benchmarking on by itself, without --benchmark, and that makes
    // the run headless.
    const TOptions options = Parse({"--benchmark-passes", "3", "--benchmark-plot", "times.svg"});
    ASSERT_EQ(options.error, "");
    EXPECT_TRUE(options.run.benchmark);
    EXPECT_EQ(options.run.benchmarkPasses, 3);
    EXPECT_EQ(options.run.benchmarkPlot, Absolute("times.svg"));
    EXPECT_TRUE(options.headless);
}

TEST(Options, TheLastReferenceAskedForCounts)
{
    // When both list options are given, the last one decides the kind of reference.
    EXPECT_EQ(Parse({"--effects-markdown", "--effects"}).reference, "list");
    const TOptions options = Parse({"--effects", "--effect", "flash"});
    EXPECT_EQ(options.reference, "one");
    EXPECT_EQ(options.effectName, "flash");
}

// --help before a problem is help; after one, the problem stands, as the
// line is read from the left and stops at its first problem.
TEST(Options, HelpCountsBeforeTheFirstProblemOnly)
{
    EXPECT_TRUE(Parse({"-h", "--bogus"}).help);
    // --fps with no value after --help is still help, because reading stopped at --help.
    EXPECT_TRUE(Parse({"--help", "--fps"}).help);
    const TOptions late = Parse({"--bogus", "--help"});
    EXPECT_FALSE(late.help);
    EXPECT_EQ(late.error, "unknown option --bogus");
}

// "" is a folder name that TStarterProject refuses, not the absence of --new.
// --window and --fullscreen override the script's FULLSCREEN, the last one
// given counting; without either the script decides.
TEST(Options, ScreenChoiceOverridesTheScript)
{
    // Neither option gives nullopt, so the script's FULLSCREEN applies.
    EXPECT_EQ(Parse({}).run.fullScreen, std::nullopt);
    EXPECT_EQ(Parse({"--window"}).run.fullScreen, std::optional<bool>(false));
    EXPECT_EQ(Parse({"--window", "--fullscreen"}).run.fullScreen, std::optional<bool>(true));
    // scriptGiven tells a named script from the default velmorak.qvn.
    EXPECT_FALSE(Parse({"--window"}).scriptGiven);
    EXPECT_TRUE(Parse({"--window", "demo.qvn"}).scriptGiven);
}

TEST(Options, NewTellsAnEmptyFolderNameFromNone)
{
    // No --new gives nullopt, while --new "" gives an empty string that TStarterProject::Write
    // then refuses.
    EXPECT_FALSE(Parse({}).newProject.has_value());
    EXPECT_EQ(Parse({"--new", ""}).newProject, std::optional<std::string>(""));
    EXPECT_EQ(Parse({"--new", "mine"}).newProject, std::optional<std::string>("mine"));
}

TEST(Options, AValueLikeAnUnknownOptionIsStillAValue)
{
    // After --new, the next argument is the folder name even though it starts with dashes.
    const TOptions options = Parse({"--new", "--mine"});
    ASSERT_EQ(options.error, "");
    EXPECT_EQ(options.newProject, std::optional<std::string>("--mine"));
}

// One failing command line: name is the test's name, args leave out the program name, and error is
// the exact text expected.
struct TBadLine {
    const char* name;
    std::vector<std::string> args;
    std::string error;
};

// gtest prints this name in failure messages instead of the bytes of the struct.
void PrintTo(const TBadLine& line, std::ostream* os)
{
    *os << line.name;
}

class BadCommandLine : public testing::TestWithParam<TBadLine> {};

// Only the error field is checked; nothing else the parse produced is looked at.
TEST_P(BadCommandLine, NamesItsFirstProblem)
{
    EXPECT_EQ(Parse(GetParam().args).error, GetParam().error);
}

// The cases show that a lone "-" counts as the script, so b.qvn is a second one. Problems are
// reported in command-line order: a bad value before an unknown option wins, and the reverse too.
// Each repeat of an option is checked on its own. Ports must be 1 to 65535, sizes 1 to 16384 per
// side, fps 1 to 1000. Test names come from each case's name, so gtest needs them unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadCommandLine,
    testing::Values(
        TBadLine{"UnknownOption", {"--bogus=1"}, "unknown option --bogus=1"},
        TBadLine{"UnknownShortOption", {"-x"}, "unknown option -x"},
        TBadLine{"SecondScript", {"-", "b.qvn"}, "more than one script: b.qvn"},
        TBadLine{"NoValue", {"--headless", "--to"}, "--to wants a value"},
        TBadLine{"EmptyValueAfterEquals", {"--fps="}, "--fps wants a value"},
        TBadLine{"NoEffectName", {"--effect"}, "--effect wants an effect name (quorvane --effects lists them)"},
        TBadLine{"NoFolder", {"--new"}, "--new wants the folder to make"},
        TBadLine{"SecondsNotANumber", {"--from", "soon"}, "--from wants a number, not soon"},
        TBadLine{"EndlessSeconds", {"--to", "inf"}, "--to wants a number of seconds, not inf"},
        TBadLine{"NoFrames", {"--fps", "0"}, "--fps wants a whole number from 1 to 1000, not 0"},
        TBadLine{"SizeWithoutHeight", {"--size", "640"}, "--size wants WIDTHxHEIGHT, not 640"},
        TBadLine{"EmptyCapture", {"--capture", ""}, "--capture wants a folder or a video file name, not an empty one"},
        TBadLine{"SyncWithoutEdit",
                 {"--sync", "localhost"},
                 "--sync connects edit mode to a Rocket editor: give --edit too"},
        TBadLine{"SyncPortNotANumber",
                 {"--edit", "--sync", "localhost:rocket"},
                 "--sync localhost:rocket: the port must be a number from 1 to 65535"},
        TBadLine{"SyncPortZero", {"--edit", "--sync", "h:0"}, "--sync h:0: the port must be a number from 1 to 65535"},
        TBadLine{"SyncWithoutHost", {"--edit", "--sync", ":1338"}, "--sync wants HOST or HOST:PORT, not :1338"},
        TBadLine{"EditWithLoop",
                 {"--edit", "--loop"},
                 "--edit plays in real time, not with --capture, --benchmark or --loop"},
        TBadLine{
            "LoopOffline", {"--benchmark", "--loop"}, "--loop plays in real time, not with --capture or --benchmark"},
        TBadLine{"ValueProblemBeforeUnknownOption",
                 {"--fps", "0", "--bogus"},
                 "--fps wants a whole number from 1 to 1000, not 0"},
        TBadLine{"ListFilesWhileCapturing",
                 {"--list-files", "--capture", "frames"},
                 "--list-files reads the script without playing it: not with --capture, --benchmark, --loop or --edit"},
        TBadLine{"WindowWhileCapturing",
                 {"--capture", "frames", "--window"},
                 "--window chooses the screen of a real-time run: not with --capture, --benchmark or --edit"},
        TBadLine{"UnknownOptionBeforeValueProblem", {"--bogus", "--fps", "0"}, "unknown option --bogus"},
        TBadLine{"RepeatedOptionCheckedEachTime",
                 {"--fps", "0", "--fps", "30"},
                 "--fps wants a whole number from 1 to 1000, not 0"},
        TBadLine{
            "EmptyBenchmarkPlot", {"--benchmark-plot", ""}, "--benchmark-plot wants a file name, not an empty one"},
        // CLI11 hands an option the next argument even when it is an option.
        TBadLine{"OptionWhereACaptureGoes", {"--capture", "--headless"}, "--capture wants a value"},
        TBadLine{"OptionWithValueWhereAValueGoes", {"--to", "--fps=4", "--benchmark"}, "--to wants a value"},
        TBadLine{"OptionWhereAFolderGoes", {"--new", "--edit"}, "--new wants the folder to make"},
        TBadLine{"FpsInRealTime", {"--fps", "24"}, "--fps applies to --capture and --benchmark runs only"},
        TBadLine{"FromInRealTime", {"--loop", "--from", "3"}, "--from applies to --capture and --benchmark runs only"},
        TBadLine{"ToWhileEditing", {"--edit", "--to", "3"}, "--to applies to --capture and --benchmark runs only"},
        TBadLine{"SizeInRealTime",
                 {"--headless", "--size", "64x64"},
                 "--size applies to --capture and --benchmark runs only"},
        TBadLine{"FractionalSize",
                 {"--benchmark", "--size", "64.9x64.9"},
                 "--size wants whole numbers of pixels from 1 to 16384 on each side, not 64.9x64.9"},
        TBadLine{"ZeroWidth",
                 {"--benchmark", "--size", "0x64"},
                 "--size wants whole numbers of pixels from 1 to 16384 on each side, not 0x64"},
        TBadLine{"TooWide",
                 {"--benchmark", "--size", "20000x100"},
                 "--size wants whole numbers of pixels from 1 to 16384 on each side, not 20000x100"}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace
