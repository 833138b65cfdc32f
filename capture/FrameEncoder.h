#pragma once
// Writes rendered frames through an ffmpeg process: numbered PNG files into a
// folder, or a video (.mp4, .mkv, .webm) with the music muxed in. Frames go
// down a pipe, so rendering and encoding overlap. ffmpeg runs in its own
// process group: Ctrl-C reaches only the demo, which then closes the pipe so
// the video is finished and playable. Started and finished on the main
// thread; frames may be written from one other thread in between.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The x264 preset of a video capture unless the user names another. On the
// production's heaviest stretch (20 s at 800 x 600, 30 fps) ultrafast
// captured in 20.6-20.8 s against superfast's 23.9-24.1 s, and 20 light
// seconds at 1920 x 1080 in 18.0-19.9 s against 20.5-20.8 s, at the same
// PSNR against the lossless frames (31.3 dB: the film grain) and with files
// 13-22 % larger. The renderer takes most of both cores there, so the
// cheapest encoder keeps up with it best.
inline constexpr const char* DefaultPreset = "ultrafast";

struct TEncoderSettings {
    std::string path;  // folder for PNG files, or a video file
    int width = 0;
    int height = 0;
    int fps = 30;
    std::string preset = DefaultPreset;  // x264's speed preset for .mp4 and .mkv
    std::string musicFile;               // empty: no sound track
    double musicStartSeconds = 0.0;      // where in the music the video starts
    double musicRate = 1.0;              // playback-rate factor (tempo and pitch)
    int musicSampleRate = 44100;         // the music file's own rate
};

class TFrameEncoder {
public:
    ~TFrameEncoder();
    TFrameEncoder(const TFrameEncoder&) = delete;
    TFrameEncoder& operator=(const TFrameEncoder&) = delete;

    // Starts ffmpeg; nullptr with the reason in error when it cannot.
    [[nodiscard]] static std::unique_ptr<TFrameEncoder> Start(const TEncoderSettings& settings, std::string& error);

    // True when name is one of x264's speed presets.
    [[nodiscard]] static bool IsPreset(const std::string& name);
    // True when path names a video file rather than a folder of pictures.
    [[nodiscard]] static bool IsVideoPath(const std::string& path);
    // Why path cannot be a capture target (an extension that is no video
    // container we write, on a path that is no folder yet), or empty.
    [[nodiscard]] static std::string PathProblem(const std::string& path);
    // Why ffmpeg would refuse pictures of this size, or empty.
    [[nodiscard]] static std::string SizeProblem(int width, int height);
    // The ffmpeg arguments for the settings (without the program name).
    [[nodiscard]] static std::vector<std::string> Arguments(const TEncoderSettings& settings);

    // One RGB frame, bottom row first as GL reads it.
    [[nodiscard]] bool WriteFrame(const uint8_t* rgb);
    // Closes the pipe and waits for ffmpeg; true when it ended well and
    // every picture was written whole.
    bool Finish();
    // Why Finish failed beyond ffmpeg's own words (a picture that could not
    // be written whole, named), or empty.
    [[nodiscard]] const std::string& Problem() const { return problem_; }

private:
    TFrameEncoder() = default;

    // A folder of pictures is locked for the capture (released at exit,
    // however the process ends), so two captures cannot mix their frames.
    [[nodiscard]] static bool LockFolder(const std::string& path, int& fd, std::string& error);
    [[nodiscard]] static bool PrepareTarget(const TEncoderSettings& settings, int& folderFd, std::string& error);
    // Removes the pictures ffmpeg left under their temporary names; false
    // with problem_ set when there was one.
    [[nodiscard]] bool RemoveCutFrames();

    int pipe_ = -1;
    intptr_t pid_ = -1;  // ffmpeg's process id; a process handle on Windows
    int folder_ = -1;
    std::string folderPath_;  // a folder of pictures, or empty for a video
    std::string problem_;
    size_t frameBytes_ = 0;
};
