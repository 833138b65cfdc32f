#pragma once
// Tells which of a set of files changed on disk (inotify; nothing yet on
// Windows). The folders are
// watched, not the files, so every way an editor saves shows: writing in
// place, writing a temporary file and renaming it over, deleting and
// creating. A folder that is missing (deleted, or not made yet) is waited
// for from the nearest folder above it that exists; when it comes back it
// is watched again and its files count as changed. A burst of events settles for a short quiet time before the file
// is reported, so a save in several writes is read once it is whole (most
// often). No SDL, no GL; the caller polls it once a frame. Main thread.
#include <chrono>
#include <map>
#include <set>
#include <string>

class TFileWatcher {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Quiet{60};

    TFileWatcher();
    ~TFileWatcher();
    TFileWatcher(const TFileWatcher&) = delete;
    TFileWatcher& operator=(const TFileWatcher&) = delete;

    // Watches exactly these files (absolute paths); they need not exist yet.
    void SetFiles(const std::set<std::string>& files);
    [[nodiscard]] const std::set<std::string>& Files() const { return files_; }

    // The watched files with events that have been quiet for Quiet by now,
    // each reported once per burst.
    [[nodiscard]] std::set<std::string> TakeChanged(TClock::time_point now = TClock::now());
    // False when inotify could not be started: nothing will ever be reported.
    [[nodiscard]] bool Working() const { return fd_ >= 0; }

private:
    void ReadEvents(TClock::time_point now);
    // Watches each file's folder, or the nearest existing folder above a
    // missing one. A file's folder that is watched anew is reported when
    // `report`: it came back, and what it holds may have changed unseen.
    void Rewatch(bool report, TClock::time_point now);
    void FolderGone(int wd, bool moved, TClock::time_point now);

    int fd_ = -1;
    std::map<int, std::string> folders_;  // watch descriptor -> folder
    std::set<std::string> files_;
    std::set<std::string> pending_;
    TClock::time_point lastEvent_{};
};
