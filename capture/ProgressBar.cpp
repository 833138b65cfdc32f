/*
 * Prints a progress line from the frame count it is given. Update limits how often it redraws by
 * wall time, Finish always draws once more and ends the line, and Draw works out the rate and time
 * left from the time since construction. On a terminal each draw starts with a carriage return and
 * overwrites the same line; elsewhere each draw is a line of its own.
 */
#include "capture/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace {
constexpr int BarWidth = 30;
}

TProgressBar::TProgressBar(int64_t total)
    : total_(total), terminal_(isatty(STDERR_FILENO) != 0), start_(std::chrono::steady_clock::now()), lastDraw_(start_)
{
}

void TProgressBar::Update(int64_t done)
{
    const auto now = std::chrono::steady_clock::now();
    // A terminal redraws at most every 250 ms and a log every 10 s; the first Update waits that
    // long too, since lastDraw_ starts at construction.
    if (now - lastDraw_ < (terminal_ ? std::chrono::milliseconds(250) : std::chrono::milliseconds(10000))) {
        return;
    }
    lastDraw_ = now;
    Draw(done);
}

void TProgressBar::Finish(int64_t done)
{
    Draw(done);
    if (terminal_) {
        std::fputc('\n', stderr);
    }
}

void TProgressBar::Draw(int64_t done)
{
    // The estimate may miss the last frame of a demo that ends on its own.
    total_ = total_ > 0 && done > total_ ? done : total_;
    const char* start = terminal_ ? "\r" : "";
    const char* end = terminal_ ? " " : "\n";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double fps = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
    if (total_ <= 0) {
        std::fprintf(stderr, "%s%lld frames  %.1f fps%s", start, static_cast<long long>(done), fps, end);
        std::fflush(stderr);
        return;
    }
    const double fraction = done >= total_ ? 1.0 : static_cast<double>(done) / static_cast<double>(total_);
    const int filled = static_cast<int>(fraction * BarWidth);
    char bar[BarWidth + 1];
    for (int i = 0; i < BarWidth; ++i) {
        bar[i] = i < filled ? '#' : '.';
    }
    bar[BarWidth] = '\0';
    // Time left assumes the rate so far holds: 300 frames left at 25 fps gives 12 s, printed as
    // 0:12.
    const double left = fps > 0.0 ? static_cast<double>(total_ - done) / fps : 0.0;
    const int leftSeconds = left > 0.0 ? static_cast<int>(left) : 0;
    std::fprintf(stderr, "%s[%s] %lld/%lld frames  %.1f fps  %d:%02d left%s", start, bar, static_cast<long long>(done),
                 static_cast<long long>(total_), fps, leftSeconds / 60, leftSeconds % 60, end);
    std::fflush(stderr);
}
