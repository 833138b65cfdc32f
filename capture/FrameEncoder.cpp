#include "capture/FrameEncoder.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
std::string Lower(std::string s)
{
    for (char& c : s) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return s;
}

std::string Extension(const std::string& path)
{
    return Lower(std::filesystem::path(path).extension().string());
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

void AddVideoCodec(std::vector<std::string>& args, const std::string& extension, const std::string& preset)
{
    if (extension == ".webm") {
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "32", "-row-mt", "1", "-deadline",
                                 "realtime", "-cpu-used", "8"});
    } else {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", preset, "-crf", "18"});
    }
    args.insert(args.end(), {"-pix_fmt", "yuv420p"});
}

void AddAudio(std::vector<std::string>& args, const TEncoderSettings& s, const std::string& extension)
{
    // The music plays at the demo's rate: resample it to run faster or slower,
    // pitch included, then pad with silence so the picture sets the length.
    const auto rate = static_cast<long>(std::nearbyint(static_cast<double>(s.musicSampleRate) * s.musicRate));
    const std::string filter = "asetrate=" + std::to_string(rate) + ",aresample=44100,apad";
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-filter:a", filter, "-shortest"});
    if (extension == ".webm") {
        args.insert(args.end(), {"-c:a", "libopus", "-b:a", "160k"});
    } else {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
}
}  // namespace

bool TFrameEncoder::IsPreset(const std::string& name)
{
    for (const char* preset :
         {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow"}) {
        if (name == preset) {
            return true;
        }
    }
    return false;
}

bool TFrameEncoder::IsVideoPath(const std::string& path)
{
    const std::string ext = Extension(path);
    return ext == ".mp4" || ext == ".mkv" || ext == ".webm";
}

std::string TFrameEncoder::PathProblem(const std::string& path)
{
    std::error_code ec;
    if (IsVideoPath(path) || Extension(path).empty() || std::filesystem::is_directory(path, ec)) {
        return {};
    }
    return path + " is neither a video (.mp4, .mkv, .webm) nor a folder name without an extension";
}

std::string TFrameEncoder::SizeProblem(int width, int height)
{
    // ffmpeg's own check of every picture it takes in.
    constexpr int64_t Limit = 268435455;  // INT_MAX / 8
    const int64_t padded = (int64_t{width} + 128) * (int64_t{height} + 128);
    if (width > 0 && height > 0 && padded < Limit) {
        return {};
    }
    return "a " + std::to_string(width) + "x" + std::to_string(height) +
           " picture is beyond what ffmpeg takes: (width + 128) x (height + 128) must stay under " +
           std::to_string(Limit);
}

bool TFrameEncoder::LockFolder(const std::string& path, int& fd, std::string& error)
{
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = "another capture is writing into " + path;
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        return false;
    }
    return true;
}

bool TFrameEncoder::PrepareTarget(const TEncoderSettings& settings, int& folderFd, std::string& error)
{
    const std::filesystem::path path(settings.path);
    std::error_code ec;
    // A video's folders are made as a folder of pictures is.
    const std::filesystem::path folder = IsVideoPath(settings.path) ? path.parent_path() : path;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (IsVideoPath(settings.path)) {
        return true;
    }
    if (!LockFolder(settings.path, folderFd, error)) {
        return false;
    }
    // Frames of an earlier run would stay among the new ones.
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("frame-", 0) == 0 && Extension(name) == ".png") {
            error = settings.path + " already holds frames of an earlier capture (" + name +
                    "): remove them or capture into another folder";
            return false;
        }
    }
    return true;
}

std::vector<std::string> TFrameEncoder::Arguments(const TEncoderSettings& s)
{
    std::vector<std::string> args = {"-hide_banner",
                                     "-loglevel",
                                     "error",
                                     "-nostdin",
                                     "-y",
                                     "-f",
                                     "rawvideo",
                                     "-pix_fmt",
                                     "rgb24",
                                     "-s",
                                     std::to_string(s.width) + "x" + std::to_string(s.height),
                                     "-framerate",
                                     std::to_string(s.fps),
                                     "-i",
                                     "pipe:0"};
    const bool video = IsVideoPath(s.path);
    const std::string extension = Extension(s.path);
    const bool music = video && !s.musicFile.empty();
    if (music) {
        args.insert(args.end(), {"-ss", Number(s.musicStartSeconds), "-i", s.musicFile});
    }
    // GL reads the bottom row first. yuv420p wants even sides: an odd one
    // gets one black row or column.
    const bool odd = s.width % 2 != 0 || s.height % 2 != 0;
    args.insert(args.end(), {"-vf", video && odd ? "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2" : "vflip"});
    if (video) {
        AddVideoCodec(args, extension, s.preset);
        if (music) {
            AddAudio(args, s, extension);
        }
        args.push_back(s.path);
    } else {
        args.insert(args.end(), {"-f", "image2", "-start_number", "0",
                                 (std::filesystem::path(s.path) / "frame-%06d.png").string()});
    }
    return args;
}

std::unique_ptr<TFrameEncoder> TFrameEncoder::Start(const TEncoderSettings& settings, std::string& error)
{
    error = SizeProblem(settings.width, settings.height);
    int folder = -1;
    if (!error.empty() || !PrepareTarget(settings, folder, error)) {
        if (folder >= 0) {
            ::close(folder);
        }
        return nullptr;
    }
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) {
        ::close(folder);
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::string> args = Arguments(settings);
    args.insert(args.begin(), "ffmpeg");
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        if (folder >= 0) {
            ::close(folder);
        }
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawned);
        return nullptr;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<TFrameEncoder> encoder(new TFrameEncoder());
    encoder->pipe_ = fds[1];
    encoder->pid_ = pid;
    encoder->folder_ = folder;
    encoder->frameBytes_ = static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height) * 3;
    return encoder;
}

bool TFrameEncoder::WriteFrame(const uint8_t* rgb)
{
    size_t written = 0;
    while (written < frameBytes_) {
        const ssize_t n = ::write(pipe_, rgb + written, frameBytes_ - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool TFrameEncoder::Finish()
{
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (pid_ < 0) {
        return true;
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TFrameEncoder::~TFrameEncoder()
{
    Finish();
}
