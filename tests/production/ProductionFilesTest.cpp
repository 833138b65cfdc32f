// The dry pass over the sample production names exactly the files the
// played demo reads, each with the line that reads it: a release built from
// the list lacks nothing and carries nothing more.
#include "demo/TScriptFiles.h"
#include "edit/TEditSession.h"
#include "platform/PlatformOptions.h"
#include "production/GeneratedData.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

TEST(ProductionFiles, DryPassListsWhatThePlayedDemoReads)
{
    const fs::path dir = fs::path(MakeTempDir("production-files"));
    fs::create_directory_symlink(GeneratedDir(), dir / "data");
    fs::copy_file(fs::path(QV_SOURCE_DIR) / "production" / "velmorak.qvn", dir / "velmorak.qvn");
    PlatformOptions().headless = true;
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    std::map<std::string, int> played;
    {
        TEditSession session("velmorak.qvn");
        session.showStatus = false;
        session.Start();
        ASSERT_NE(session.Demo(), nullptr) << session.Error();
        played = session.Files();
    }
    fs::current_path(dir);
    std::map<std::string, int> listed;
    for (const TScriptFile& file : ListScriptFiles("velmorak.qvn")) {
        listed.emplace(file.path, file.line);
    }
    fs::current_path(previous);
    EXPECT_GT(listed.size(), 30u);
    EXPECT_EQ(listed, played);
}
