// A player in a release folder: the marker beside it names the script it
// plays when none is given, from its own folder wherever it was started.
#include "app/ReleaseMarker.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {
// name labels the case, text is the marker's contents, and script is the expected result, nullopt
// for a marker that must be refused.
struct TMarkerCase {
    const char* name;
    const char* text;
    std::optional<std::string> script;
};

// Failure messages show the case name instead of the struct's bytes.
void PrintTo(const TMarkerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReleaseMarkerScript : public testing::TestWithParam<TMarkerCase> {};

TEST_P(ReleaseMarkerScript, NamesAScriptInsideTheFolderOnly)
{
    // Only the parsing of the marker text is checked here; no files are involved.
    EXPECT_EQ(ReleaseScript(GetParam().text), GetParam().script);
}

// Comment lines, CRLF line ends and a missing final newline are all accepted. An empty name, any
// path that climbs out through .., and an absolute path are refused.
INSTANTIATE_TEST_SUITE_P(
    Markers, ReleaseMarkerScript,
    testing::Values(TMarkerCase{"Plain", "script demo.qvn\n", "demo.qvn"},
                    TMarkerCase{"AfterACommentWithCrLf", "# made by make release\r\nscript a/b.qvn\r\n", "a/b.qvn"},
                    TMarkerCase{"NoLineEnd", "script demo.qvn", "demo.qvn"},
                    TMarkerCase{"NoScriptLine", "# made by make release\n", std::nullopt},
                    TMarkerCase{"Empty", "", std::nullopt}, TMarkerCase{"EmptyName", "script \n", std::nullopt},
                    TMarkerCase{"Parent", "script ../demo.qvn\n", std::nullopt},
                    TMarkerCase{"ParentInside", "script a/../../demo.qvn\n", std::nullopt},
                    TMarkerCase{"Absolute", "script /tmp/demo.qvn\n", std::nullopt}),
    [](const testing::TestParamInfo<TMarkerCase>& info) { return info.param.name; });

// The built program is copied into a release-like folder with a marker beside it. It is then
// started from a different folder with --list-files and no script, so the script has to be found
// through the marker relative to the program's own folder.
TEST(ReleaseFolder, PlayerWithoutAScriptPlaysTheMarkersFromItsFolder)
{
    const std::string dir = MakeTempDir("release-folder");
    const fs::path folder = fs::path(dir) / "demo-linux-x86_64";
    fs::create_directories(folder / "data");
    fs::create_directories(fs::path(dir) / "elsewhere");
    // QUORVANE_EXE is the path of the built program.
    fs::copy_file(QUORVANE_EXE, folder / "demo");
    WriteTextFile((folder / ReleaseMarkerName).string(), "# made by make release\nscript party.qvn\n");
    WriteTextFile((folder / "party.qvn").string(), "DATADIR data\nINIT\nTRACKER sync.trk\nBPM 120\n");
    WriteZeroDemotrack((folder / "data" / "sync.trk").string(), 1, 64);
    // The working folder is elsewhere, so relative lookup from the current folder would find
    // neither the script nor the data.
    const TProgramResult result = RunProgramCopy((folder / "demo").string(), {"--list-files"}, dir + "/elsewhere");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "0\t" + (folder / "party.qvn").string() + "\n3\t" + (folder / "data" / "sync.trk").string() + "\n");
}
}  // namespace
