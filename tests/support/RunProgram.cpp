/*
 * Starts programs through the shell with std::system, collects their exit status and output, and
 * reads media they wrote back through ffmpeg and ffprobe pipes. Paths and arguments are wrapped by
 * Quote before entering any shell command. Run builds the command; RunQuorvane, RunQuorvaneIn and
 * RunProgramCopy pass it their program, surroundings and timeout.
 */
#include "support/RunProgram.h"

#include "support/Demotracks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Single-quotes a string for the shell, turning each ' into '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s'.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (const char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Returns the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

std::string MakeTempDir(const std::string& name)
{
    // Per process: ctest runs tests of one fixture side by side.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("qv-" + std::to_string(::getpid()) + "-" + name);
    // Cleared first, so a folder left by an earlier process with the same pid and name starts
    // empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void WriteZeroDemotrack(const std::string& path, int tracks, int rows)
{
    WriteDemotrackFile(path, tracks, rows);
}

namespace {
TProgramResult Run(const std::vector<std::string>& args, const std::string& workDir, const TRunPlace& place,
                   int timeoutSeconds, const std::string& program = QUORVANE_EXE)
{
    // A folder may be removed while it is the working directory: the
    // program then starts without one.
    const std::string enter = place.workDirRemoved ? " && mkdir gone && cd gone && rmdir ../gone" : "";
    // A run that hangs is killed, so it fails its test instead of the suite's.
    std::string command = "cd " + Quote(workDir) + enter + " && exec timeout -s KILL " +
                          std::to_string(timeoutSeconds) + " " + Quote(program);
    for (const auto& arg : args) {
        command += " " + Quote(arg);
    }
    // With a standardOutput target the output goes there and out stays empty; otherwise it is
    // collected from .stdout in workDir.
    const std::string outPath = place.standardOutput.empty() ? workDir + "/.stdout" : place.standardOutput;
    const std::string errPath = workDir + "/.stderr";
    // Standard input comes from /dev/null, so a run that reads input sees end of file at once.
    command += " >" + Quote(outPath) + " 2>" + Quote(errPath) + " </dev/null";
    const int status = std::system(command.c_str());
    TProgramResult result;
    // timeout itself exits 137 when it kills a run. A process ended by a signal maps to 128 plus
    // the signal number; otherwise exitStatus stays -1.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitStatus = 128 + WTERMSIG(status);
    }
    result.out = place.standardOutput.empty() ? ReadAll(outPath) : std::string();
    result.err = ReadAll(errPath);
    return result;
}
}  // namespace

TProgramResult RunQuorvane(const std::vector<std::string>& args, const std::string& workDir, int timeoutSeconds)
{
    return Run(args, workDir, {}, timeoutSeconds);
}

TProgramResult RunQuorvaneIn(const std::vector<std::string>& args, const std::string& workDir, const TRunPlace& place)
{
    return Run(args, workDir, place, 120);
}

std::array<int, 3> TPicture::At(int x, int y) const
{
    // Flips y to a top-first row: in a 600-pixel-high picture, y = 0 reads row 599.
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    // An index past the data, as in an empty picture, gives -1 in all three channels.
    if (i + 2 >= rgb.size()) {
        return {-1, -1, -1};
    }
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

TPicture ReadPicture(const std::string& path, int width, int height)
{
    TPicture picture;
    const std::string command =
        "ffmpeg -v error -nostdin -i " + Quote(path) + " -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return picture;
    }
    // Nothing is scaled, so width and height must match the file. Exactly width * height * 3 bytes
    // are read, one frame's worth; a short read leaves rgb empty and the size zero.
    picture.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const size_t got = std::fread(picture.rgb.data(), 1, picture.rgb.size(), pipe);
    ::pclose(pipe);
    if (got != picture.rgb.size()) {
        picture.rgb.clear();
        return picture;
    }
    picture.width = width;
    picture.height = height;
    return picture;
}

std::string ProbeStreams(const std::string& path)
{
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 " + Quote(path) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    // Gathers every line ffprobe prints; the result is empty when the pipe cannot be opened.
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        text += buffer;
    }
    ::pclose(pipe);
    return text;
}

// Only the pointer is kept, so the name must outlive the object. The old value, if there is one,
// is saved for the destructor.
TScopedEnv::TScopedEnv(const char* name, const std::string& value) : name_(name)
{
    if (const char* old = std::getenv(name)) {
        old_ = old;
    }
    setenv(name, value.c_str(), 1);
}

TScopedEnv::~TScopedEnv()
{
    // Restores the saved value, or unsets the variable if it had none before.
    old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_);
}

TProgramResult RunProgramCopy(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workDir)
{
    return Run(args, workDir, {}, 120, program);
}
