#include "edit/TFileWatcher.h"

#ifdef _WIN32
// Watching on Windows (ReadDirectoryChangesW) is still to come: the watcher
// there sees nothing and says so through Working(); edit mode on Windows
// does not reload a saved file by itself yet.
TFileWatcher::TFileWatcher() = default;

TFileWatcher::~TFileWatcher() = default;

void TFileWatcher::SetFiles(const std::set<std::string>& files)
{
    files_ = files;
}

std::set<std::string> TFileWatcher::TakeChanged(TClock::time_point)
{
    return {};
}
#else
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {
constexpr uint32_t Events =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF;

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The folder itself, or the nearest one above it that exists; empty for none.
std::string NearestFolder(std::filesystem::path folder)
{
    while (!folder.empty() && !IsFolder(folder.string())) {
        if (folder == folder.parent_path()) {
            return {};
        }
        folder = folder.parent_path();
    }
    return folder.string();
}
}  // namespace

TFileWatcher::TFileWatcher() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TFileWatcher::~TFileWatcher()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void TFileWatcher::SetFiles(const std::set<std::string>& files)
{
    files_ = files;
    if (fd_ >= 0) {
        Rewatch(false, TClock::now());
    }
}

void TFileWatcher::Rewatch(bool report, TClock::time_point now)
{
    std::set<std::string> wanted;
    for (const std::string& file : files_) {
        const std::string folder = NearestFolder(std::filesystem::path(file).parent_path());
        if (!folder.empty()) {
            wanted.insert(folder);
        }
    }
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (wanted.count(it->second) == 0) {
            inotify_rm_watch(fd_, it->first);
            it = folders_.erase(it);
        } else {
            wanted.erase(it->second);
            ++it;
        }
    }
    for (const std::string& folder : wanted) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), Events);
        if (wd < 0) {
            continue;
        }
        folders_[wd] = folder;
        for (const std::string& file : files_) {
            if (report && std::filesystem::path(file).parent_path() == folder) {
                pending_.insert(file);
                lastEvent_ = now;
            }
        }
    }
}

void TFileWatcher::FolderGone(int wd, bool moved, TClock::time_point now)
{
    const auto folder = folders_.find(wd);
    if (folder == folders_.end()) {
        return;  // a watch this object removed itself
    }
    if (moved) {
        inotify_rm_watch(fd_, wd);  // it would follow the folder to its new name
    }
    for (const std::string& file : files_) {
        if (std::filesystem::path(file).parent_path() == folder->second) {
            pending_.insert(file);
            lastEvent_ = now;
        }
    }
    folders_.erase(folder);
}

void TFileWatcher::ReadEvents(TClock::time_point now)
{
    alignas(inotify_event) char buffer[16384];
    bool rewatch = false;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // EAGAIN: nothing more for now
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                pending_ = files_;  // events were lost: assume the worst
                lastEvent_ = now;
                rewatch = true;
                continue;
            }
            // A watched folder went (deleted or moved away): its files went
            // with it, and it is waited for from above.
            if (event->mask & (IN_IGNORED | IN_MOVE_SELF)) {
                FolderGone(event->wd, (event->mask & IN_MOVE_SELF) != 0, now);
                rewatch = true;
                continue;
            }
            // A folder made may be one a file waits for, or on the way to it.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                rewatch = true;
            }
            const auto folder = folders_.find(event->wd);
            if (folder == folders_.end() || event->len == 0) {
                continue;
            }
            const std::string path = folder->second + "/" + event->name;
            if (files_.count(path) != 0) {
                pending_.insert(path);
                lastEvent_ = now;
            }
        }
    }
    if (rewatch) {
        Rewatch(true, now);
    }
}

std::set<std::string> TFileWatcher::TakeChanged(TClock::time_point now)
{
    if (fd_ < 0) {
        return {};
    }
    ReadEvents(now);
    if (pending_.empty() || now - lastEvent_ < Quiet) {
        return {};
    }
    std::set<std::string> changed;
    changed.swap(pending_);
    return changed;
}
#endif
