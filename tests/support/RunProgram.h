#pragma once
// Runs the real quorvane program in a directory and collects what it said.
#include <array>
#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

struct TProgramResult {
    int exitStatus = -1;  // the exit code, or 128 + signal
    std::string out;      // standard output
    std::string err;      // standard error
};

// A fresh, empty directory under the test temp dir, this process's own.
[[nodiscard]] std::string MakeTempDir(const std::string& name);
void WriteTextFile(const std::string& path, const std::string& text);
// A demotrack of `tracks` tracks of `rows` zero rows.
void WriteZeroDemotrack(const std::string& path, int tracks, int rows);

// Sets an environment variable for the object's life (the program run in
// the meantime inherits it).
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value);
    ~TScopedEnv();
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A run still going after timeoutSeconds is killed (exit status 137).
[[nodiscard]] TProgramResult RunQuorvane(const std::vector<std::string>& args, const std::string& workDir,
                                         int timeoutSeconds = 120);

// A run in surroundings that go wrong under it.
struct TRunPlace {
    std::string standardOutput;   // a file or device taking standard output instead (/dev/full), "": collected
    bool workDirRemoved = false;  // the program starts in a folder inside workDir that is gone by then
};
[[nodiscard]] TProgramResult RunQuorvaneIn(const std::vector<std::string>& args, const std::string& workDir,
                                           const TRunPlace& place);

// Runs another copy of the program (a release folder's player) the same way.
[[nodiscard]] TProgramResult RunProgramCopy(const std::string& program, const std::vector<std::string>& args,
                                            const std::string& workDir);

// RGB pixels of a picture file decoded by ffmpeg, top row first; empty when
// it cannot be read.
struct TPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The pixel at (x, y) with y counted from the bottom, as GL counts.
    [[nodiscard]] std::array<int, 3> At(int x, int y) const;
};
[[nodiscard]] TPicture ReadPicture(const std::string& path, int width, int height);

// What ffprobe says of a media file's streams: "video,2.000000" lines.
[[nodiscard]] std::string ProbeStreams(const std::string& path);

// Files may grow to `bytes` while the object lives; a write past that fails
// (EFBIG) instead of raising SIGXFSZ, as on a disk that has filled up. A
// program run meanwhile inherits both.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};
