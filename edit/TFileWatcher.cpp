#include "edit/TFileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {
constexpr uint32_t Events =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB;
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
    if (fd_ < 0) {
        return;
    }
    std::set<std::string> wanted;
    for (const std::string& file : files_) {
        wanted.insert(std::filesystem::path(file).parent_path().string());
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
        if (wd >= 0) {
            folders_[wd] = folder;
        }
    }
}

void TFileWatcher::ReadEvents(TClock::time_point now)
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            return;  // EAGAIN: nothing more for now
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                pending_ = files_;  // events were lost: assume the worst
                lastEvent_ = now;
                continue;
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
