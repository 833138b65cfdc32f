#pragma once
// Edit mode's status strip: the transport's state, and above it the first
// lines of the error on screen, in red. Keeps the lines of the last error it
// drew, so a frame allocates nothing for them. Owned by the edit session;
// main thread, with the window's context current.
#include <string>
#include <vector>

class TStatusLine {
public:
    // At most this many lines of an error are shown.
    static constexpr size_t MaxErrorLines = 8;

    // The lines of error that the strip shows.
    [[nodiscard]] static std::vector<std::string> ErrorLines(const std::string& error);
    // Draws the strip over the finished picture.
    void Draw(const std::string& error, const std::string& transportText);

private:
    std::string error_;
    std::vector<std::string> errorLines_;
};
