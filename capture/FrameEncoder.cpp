#include "capture/FrameEncoder.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// ffmpeg takes "mix:v2.wav" for a URL of a protocol "mix": every file goes to
// it as a file: URL. A name with no working folder to resolve it in stays
// relative; the file protocol still reads it as a file.
std::string FileUrl(const std::string& path)
{
    std::error_code noFolder;
    const std::filesystem::path absolute = std::filesystem::absolute(path, noFolder);
    return "file:" + (noFolder ? path : absolute.string());
}

// Why a picture stopped short of whole, as far as this process can tell:
// ffmpeg shares its file size limit and its disk.
#ifdef _WIN32
// Windows has no file size limit of the process's own.
std::string CutReason(const std::filesystem::path& part)
{
    std::error_code error;
    const std::filesystem::space_info disk = std::filesystem::space(part.parent_path(), error);
    if (!error && disk.available == 0) {
        return std::strerror(ENOSPC);
    }
    return "ffmpeg stopped writing it";
}

// One argument of a Windows command line, as the C runtime splits it again:
// quoted, with the backslashes before a quote doubled.
std::string QuotedArgument(const std::string& argument)
{
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// Starts ffmpeg with its standard input the read end of a new pipe; the
// write end comes back as a descriptor. CreateProcess looks for it in the
// player's folder, the working folder, the system folders and PATH.
bool SpawnEncoder(const std::vector<std::string>& args, int& input, intptr_t& process, std::string& error)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) {
        error = "cannot make a pipe (Windows error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    std::string commandLine;
    for (const std::string& argument : args) {
        commandLine += (commandLine.empty() ? "" : " ") + QuotedArgument(argument);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    const BOOL ok =
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
    const DWORD reason = GetLastError();
    CloseHandle(readEnd);
    if (!ok) {
        CloseHandle(writeEnd);
        error = reason == ERROR_FILE_NOT_FOUND
                    ? "cannot start ffmpeg: it is neither beside the player, in the working folder, in the system "
                      "folders nor on PATH"
                    : "cannot start ffmpeg (Windows error " + std::to_string(reason) + ")";
        return false;
    }
    CloseHandle(started.hThread);
    input = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    process = reinterpret_cast<intptr_t>(started.hProcess);
    return true;
}

// ffmpeg's exit status, or -1 when it cannot be told.
int WaitForEncoder(intptr_t process)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(process);
    DWORD status = 0;
    const bool known = WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(handle, &status);
    CloseHandle(handle);
    return known ? static_cast<int>(status) : -1;
}

// A folder handle shared with nobody: a second capture cannot open it.
int LockFolderHandle(const std::string& path)
{
    const HANDLE folder =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return -1;
    }
    return _open_osfhandle(reinterpret_cast<intptr_t>(folder), _O_RDONLY);
}
#else
std::string CutReason(const std::filesystem::path& part)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(part, error);
    rlimit limit{};
    if (!error && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size >= limit.rlim_cur) {
        return std::strerror(EFBIG);
    }
    struct statvfs disk {};
    if (::statvfs(part.parent_path().c_str(), &disk) == 0 && disk.f_bavail == 0) {
        return std::strerror(ENOSPC);
    }
    return "ffmpeg stopped writing it";
}

// Starts ffmpeg in a process group of its own (Ctrl-C in the terminal
// reaches the player, which finishes the video) with its standard input the
// read end of a new pipe; the write end comes back as a descriptor.
bool SpawnEncoder(std::vector<std::string> args, int& input, intptr_t& process, std::string& error)
{
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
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
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    std::signal(SIGPIPE, SIG_IGN);
    input = fds[1];
    process = pid;
    return true;
}

// ffmpeg's exit status, or -1 when it did not exit by itself.
int WaitForEncoder(intptr_t process)
{
    int status = 0;
    while (::waitpid(static_cast<pid_t>(process), &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// flock's lock goes with the process, however it ends.
int LockFolderHandle(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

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
    fd = LockFolderHandle(path);
    if (fd < 0) {
        error = "another capture is writing into " + path;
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
    // Stepped with the error code: the range-for's step throws.
    for (std::filesystem::directory_iterator entry(path, ec); !ec && entry != std::filesystem::directory_iterator();
         entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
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
        args.insert(args.end(), {"-ss", Number(s.musicStartSeconds), "-i", FileUrl(s.musicFile)});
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
        args.push_back(FileUrl(s.path));
    } else {
        // Each picture is written under a temporary name and renamed when
        // whole, so a full disk cannot leave a frame cut short in its place.
        args.insert(args.end(), {"-f", "image2", "-atomic_writing", "1", "-start_number", "0",
                                 FileUrl((std::filesystem::path(s.path) / "frame-%06d.png").string())});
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
    std::vector<std::string> args = Arguments(settings);
    args.insert(args.begin(), "ffmpeg");
    int input = -1;
    intptr_t process = -1;
    if (!SpawnEncoder(args, input, process, error)) {
        if (folder >= 0) {
            ::close(folder);
        }
        return nullptr;
    }
    std::unique_ptr<TFrameEncoder> encoder(new TFrameEncoder());
    encoder->pipe_ = input;
    encoder->pid_ = process;
    encoder->folder_ = folder;
    encoder->folderPath_ = IsVideoPath(settings.path) ? std::string() : settings.path;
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
    const int status = WaitForEncoder(pid_);
    pid_ = -1;
    const bool whole = RemoveCutFrames();
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
    return status == 0 && whole;
}

bool TFrameEncoder::RemoveCutFrames()
{
    if (folderPath_.empty()) {
        return true;
    }
    std::error_code error;
    std::vector<std::filesystem::path> parts;
    for (std::filesystem::directory_iterator entry(folderPath_, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.rfind("frame-", 0) == 0 && Extension(name) == ".tmp") {
            parts.push_back(entry->path());
        }
    }
    for (const std::filesystem::path& part : parts) {
        const std::string frame = (part.parent_path() / part.stem()).string();
        if (problem_.empty()) {
            problem_ = "cannot write " + frame + ": " + CutReason(part) + "; the part written was removed";
        }
        std::filesystem::remove(part, error);
    }
    return parts.empty();
}

TFrameEncoder::~TFrameEncoder()
{
    Finish();
}
