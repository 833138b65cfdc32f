/*
 * Records the folder the session started in and the demo's folder, and moves the working directory
 * between them around each build. Every filesystem call passes an error_code and ignores it, so a
 * failed lookup gives an empty path and a failed move leaves the process where it was.
 */
#include "edit/TWorkingFolders.h"

#include <filesystem>

namespace {
std::string CurrentFolder()
{
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

void ChangeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
}

std::string Absolute(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}
}  // namespace

// The result is lexically normal, so it can be compared as a string with what Names builds.
std::string AbsolutePath(const std::string& path)
{
    return Absolute(path);
}

TWorkingFolders::TWorkingFolders() : start_(CurrentFolder()), demo_(start_) {}

// Plain string equality, so absolutePath must already be absolute and normal, as AbsolutePath
// gives it, or nothing matches.
bool TWorkingFolders::Names(const std::string& name, const std::string& absolutePath) const
{
    return Absolute(std::filesystem::path(demo_) / name) == absolutePath ||
           Absolute(std::filesystem::path(start_) / name) == absolutePath;
}

TWorkingFolders::TBuildScope::TBuildScope(TWorkingFolders& folders) : folders_(folders)
{
    ChangeFolder(folders_.start_);
}

TWorkingFolders::TBuildScope::~TBuildScope()
{
    ChangeFolder(folders_.demo_);
}

// Reads the folder the build ended in, so call it inside the scope before the destructor moves
// back.
void TWorkingFolders::TBuildScope::Keep()
{
    folders_.demo_ = CurrentFolder();
}
