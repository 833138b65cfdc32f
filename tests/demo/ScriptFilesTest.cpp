// The dry pass lists what a script reads, with the line that reads it, and
// stops at a missing file with that file's line.
#include "core/Errors.h"
#include "core/MessageBox.h"
#include "demo/TScriptFiles.h"
#include "support/Demotracks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The script runs from its folder, as the player runs it; the dry pass
// follows DATADIR, and each test gets its working folder back.
class ScriptFiles : public testing::Test {
protected:
    // Remembers the working folder before moving into the temporary one, and installs a sink that
    // drops every message so a missing file shows no box during the test.
    ScriptFiles() : start_(fs::current_path())
    {
        fs::current_path(dir_.Path());
        SetMessageSink([](const std::string&, const std::string&) {});
    }
    ~ScriptFiles() override
    {
        fs::current_path(start_);
        // Clears the sink set in the constructor once the working folder is restored.
        SetMessageSink({});
    }

    void Touch(const std::string& name) const
    {
        // Parent folders are made first so names like data/pics/alpha.jpg can be created; the
        // single byte written only makes the file exist.
        fs::create_directories(fs::path(dir_.File(name)).parent_path());
        std::ofstream(dir_.File(name)) << "x";
    }

    std::string Script(const std::string& text) const
    {
        // The script is written into the temporary folder, which is also the working folder, and
        // its full path is returned.
        std::ofstream(dir_.File("demo.qvn")) << text;
        return dir_.File("demo.qvn");
    }

    TTempDir dir_;

private:
    fs::path start_;
};

// The trailing numbers are script lines, which the expected lists below use as the line that reads
// each file.
constexpr const char* Demo =
    "DATADIR data\n"            // 1
    "LOADINGSCREEN wait.bmp\n"  // 2
    "INIT\n"                    // 3
    "LOADMUSIC song.ogg\n"      // 4
    "LOAD plaintextureadd 0\n"  // 5
    "A pics/colour.jpg\n"       // 6
    "B pics/alpha.jpg\n"        // 7
    "LOAD quorvane::noise 1\n"  // 8
    "LOAD plaincolor 2\n"       // 9
    "E @fade\n"                 // 10: its track file is optional, and missing
    "LOAD plaintextureadd 3\n"  // 11
    "A pics/colour.jpg\n"       // 12
    "TRACKER sync.trk\n"        // 13
    "BPM 120\n";

TEST_F(ScriptFiles, ListsEveryFileOnceWithTheLineThatReadsItFirst)
{
    // data/unused.jpg is present but no line reads it, so it must stay out of the list.
    for (const char* name : {"data/wait.bmp", "data/song.ogg", "data/pics/colour.jpg", "data/pics/alpha.jpg",
                             "data/noise.jpg", "data/unused.jpg"}) {
        Touch(name);
    }
    WriteDemotrackFile(dir_.File("data/sync.trk"), 1, 64);
    const std::string script = Script(Demo);
    const std::vector<TScriptFile> files = ListScriptFiles(script);

    const fs::path data = fs::canonical(dir_.Path()) / "data";
    std::vector<std::pair<int, std::string>> listed;
    for (const TScriptFile& file : files) {
        // Each path is made relative to the canonical temporary folder, so the expected list need
        // not know where that folder is.
        listed.emplace_back(file.line, fs::path(file.path).lexically_relative(fs::canonical(dir_.Path())).string());
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "demo.qvn"},       {3, "data/wait.bmp"},        {4, "data/song.ogg"},
        {13, "data/sync.trk"}, {5, "data/pics/colour.jpg"}, {5, "data/pics/alpha.jpg"},
        {8, "data/noise.jpg"},
    };
    EXPECT_EQ(listed, expected);
}

struct TMissingCase {
    const char* name;
    const char* missing;
    int line;
};

class ScriptFilesMissing : public ScriptFiles, public testing::WithParamInterface<TMissingCase> {};

TEST_P(ScriptFilesMissing, StopsWithTheLineThatReadsIt)
{
    for (const char* name :
         {"data/wait.bmp", "data/song.ogg", "data/pics/colour.jpg", "data/pics/alpha.jpg", "data/noise.jpg"}) {
        // Every file but the one the case leaves out is created, so only that file can stop the
        // pass.
        if (std::string(name) != GetParam().missing) {
            Touch(name);
        }
    }
    // The demotrack is written apart from the others, as a real demotrack rather than a one-byte
    // file.
    if (std::string(GetParam().missing) != "data/sync.trk") {
        WriteDemotrackFile(dir_.File("data/sync.trk"), 1, 64);
    }
    const std::string script = Script(Demo);
    try {
        (void)ListScriptFiles(script);
        FAIL() << "no error";
    } catch (const EQuorvaneError& error) {
        // The line must be the one the full listing charges the file to, and the message must name
        // its base name.
        EXPECT_EQ(error.scriptLine, GetParam().line);
        const std::string base = fs::path(GetParam().missing).filename().string();
        EXPECT_NE(std::string(error.what()).find(base), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ScriptFilesMissing,
                         testing::Values(TMissingCase{"LoadingPicture", "data/wait.bmp", 3},
                                         TMissingCase{"Music", "data/song.ogg", 4},
                                         TMissingCase{"NamedPicture", "data/pics/alpha.jpg", 5},
                                         TMissingCase{"FixedPicture", "data/noise.jpg", 8},
                                         TMissingCase{"Demotrack", "data/sync.trk", 13}),
                         [](const testing::TestParamInfo<TMissingCase>& info) { return info.param.name; });
}  // namespace
