/*
 * Draws a one-line progress report on standard error, rewritten in place with a carriage return.
 * Update redraws at most every 250 ms, and Finish always draws and then ends the line. Draw shows
 * the frames done and the average rate since construction. When a total is known, it also shows a
 * 30-cell bar and the time left.
 */
#include "platform/ProgressBar.h"

#include <cstdio>

namespace {
constexpr int BarWidth = 30;
}

TProgressBar::TProgressBar(int64_t total)
    : total_(total), start_(std::chrono::steady_clock::now()), lastDraw_(start_)
{
}

void TProgressBar::Update(int64_t done)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < std::chrono::milliseconds(250)) {
        return;
    }
    lastDraw_ = now;
    Draw(done);
}

void TProgressBar::Finish(int64_t done)
{
    Draw(done);
    std::fputc('\n', stderr);
}

void TProgressBar::Draw(int64_t done)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double fps = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    if (total_ <= 0) {
        std::fprintf(stderr, "\r%lld frames  %.1f fps ", static_cast<long long>(done), fps);
        std::fflush(stderr);
        return;
    }
    // A count past the total shows a full bar; 500 of 1000 frames fills 15 cells.
    const double fraction = done >= total_ ? 1.0 : static_cast<double>(done) / static_cast<double>(total_);
    const int filled = static_cast<int>(fraction * BarWidth);
    char bar[BarWidth + 1];
    for (int i = 0; i < BarWidth; ++i) {
        bar[i] = i < filled ? '#' : '.';
    }
    bar[BarWidth] = '\0';
    // At 25 fps with 1500 frames left this is 60 s, printed as 1:00.
    const double left = fps > 0.0 ? static_cast<double>(total_ - done) / fps : 0.0;
    const int leftSeconds = left > 0.0 ? static_cast<int>(left) : 0;
    std::fprintf(stderr, "\r[%s] %lld/%lld frames  %.1f fps  %d:%02d left ", bar, static_cast<long long>(done),
                 static_cast<long long>(total_), fps, leftSeconds / 60, leftSeconds % 60);
    std::fflush(stderr);
}
