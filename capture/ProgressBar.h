#pragma once
// A one-line progress bar on standard error: frames done, frames per second
// and the time left, redrawn at most a few times a second on a terminal; into
// a log or a pipe it writes a plain line every ten seconds instead.
#include <chrono>
#include <cstdint>

class TProgressBar {
public:
    // total 0: unknown, the bar shows only the count and the rate.
    explicit TProgressBar(int64_t total);

    void Update(int64_t done);
    // Draws the final state and ends the line.
    void Finish(int64_t done);

private:
    void Draw(int64_t done);

    int64_t total_ = 0;
    bool terminal_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};
