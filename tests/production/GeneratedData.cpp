/*
 * Generates the production's data once per generator build and shares it: GeneratedDir names a
 * folder by the generator's modification time and fills it through a private scratch folder from
 * FreshDir and RunGenerator.
 */
#include "production/GeneratedData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

void RunGenerator(const fs::path& dir)
{
    // Both paths are single-quoted for the shell and output is discarded; a nonzero exit fails the
    // test.
    const std::string command = std::string("'") + QV_MAKEDATA_EXE + "' '" + dir.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

fs::path FreshDir(const std::string& name)
{
    const fs::path dir = fs::path(testing::TempDir()) / (name + "-" + std::to_string(getpid()));
    // Clears any leftover of this process but does not create the folder.
    fs::remove_all(dir);
    return dir;
}

// Each process generates into its own folder and renames it into place, so a
// reader never sees a half-written set.
const fs::path& GeneratedDir()
{
    static const fs::path dir = [] {
        const auto stamp = fs::last_write_time(QV_MAKEDATA_EXE).time_since_epoch().count();
        const fs::path shared = fs::path(testing::TempDir()) / ("qv-makedata-" + std::to_string(stamp));
        if (!fs::exists(shared / "velmorak.ogg")) {
            const fs::path scratch = FreshDir("qv-makedata-scratch");
            RunGenerator(scratch);
            std::error_code taken;
            // If another process placed the set first, the rename fails, the error is ignored and
            // the scratch copy is removed.
            fs::rename(scratch, shared, taken);
            fs::remove_all(scratch, taken);
        }
        return shared;
    }();
    return dir;
}
