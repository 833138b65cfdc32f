#pragma once
// Runs the real quorvane program in a directory and collects what it said.
#include <string>
#include <vector>

struct TProgramResult {
    int exitStatus = -1;   // the exit code, or 128 + signal
    std::string out;       // standard output
    std::string err;       // standard error
};

// A fresh, empty directory under the test temp dir.
[[nodiscard]] std::string MakeTempDir(const std::string& name);
void WriteTextFile(const std::string& path, const std::string& text);
// A demotrack of `tracks` tracks of `rows` zero rows.
void WriteZeroDemotrack(const std::string& path, int tracks, int rows);

[[nodiscard]] TProgramResult RunQuorvane(const std::vector<std::string>& args, const std::string& workDir);
