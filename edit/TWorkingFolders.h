#pragma once
// The process's working directory in edit mode, and the only code there that
// moves it. A script's DATADIR moves the working directory while the script
// is read, so every build starts in the folder the session started in; the
// playing demo's relative names point into the folder its build ended in,
// where the process stays between builds. Owned by the edit session; main
// thread.
#include <string>

class TWorkingFolders {
public:
    // Both folders are the current one.
    TWorkingFolders();

    // A build in progress: enters the start folder; Keep() makes the folder
    // the build ended in the demo's; at the end of the scope the process is
    // back in the demo's folder, the old one for a build that was not kept.
    class TBuildScope {
    public:
        explicit TBuildScope(TWorkingFolders& folders);
        ~TBuildScope();
        TBuildScope(const TBuildScope&) = delete;
        TBuildScope& operator=(const TBuildScope&) = delete;

        void Keep();

    private:
        TWorkingFolders& folders_;
    };

    // True when name, taken from the demo's folder or the start folder, is
    // the absolute path.
    [[nodiscard]] bool Names(const std::string& name, const std::string& absolutePath) const;

private:
    std::string start_;
    std::string demo_;
};

// The absolute, normal form of path, taken from the working directory.
[[nodiscard]] std::string AbsolutePath(const std::string& path);
