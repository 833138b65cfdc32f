#pragma once
// Edit mode's transport: where the playhead is, whether it plays, at which
// speed, and the loop. Pure logic on demo seconds and the demotrack's row
// grid; no SDL, no GL, no clock of its own (the caller feeds it the music
// position or its own real time). Owned by the edit session; main thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum class TTransportCommand {
    TogglePause,
    BeatBack,
    BeatForward,
    BarBack,
    BarForward,
    PatternBack,
    PatternForward,
    JumpBack,  // ten seconds
    JumpForward,
    Home,  // the script's start time
    LoopStartHere,
    LoopEndHere,
    LoopClear,
    Slower,
    Faster,
};

// What a move of the playing clock did.
enum class TTransportMove {
    Moved,
    Wrapped,  // passed the loop's end and went back to its start: a seek
    Ended,    // reached the demo's end and paused there
};

class TTransport {
public:
    static constexpr double JumpSeconds = 10.0;
    static constexpr std::array<double, 8> Speeds = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

    // Rows of the demotrack at bpm (4 to a beat); seeks snap to its beats,
    // bars (16 rows) and patterns (64 rows).
    void SetGrid(float bpm) { bpm_ = bpm; }
    // Home is the start time; end is where the demo ends (negative: never).
    void SetRange(double home, double end);

    [[nodiscard]] double Time() const { return time_; }
    [[nodiscard]] bool Paused() const { return paused_; }
    [[nodiscard]] double Speed() const { return Speeds[speedIndex_]; }
    [[nodiscard]] std::optional<double> LoopStart() const { return loopStart_; }
    [[nodiscard]] std::optional<double> LoopEnd() const { return loopEnd_; }
    [[nodiscard]] bool Looping() const { return loopStart_ && loopEnd_; }

    // True when the command moved the playhead (the demo must be brought to
    // the new time as an offline run starting there would show it).
    bool Apply(TTransportCommand command);
    // Moves the playhead, clamped to [0, end].
    void SeekTo(double seconds);
    void SetPaused(bool paused) { paused_ = paused; }

    // The playing clock reached seconds.
    TTransportMove MoveTo(double seconds);
    // Where the playing clock is `realSeconds` after `seconds`, at `rate`
    // demo seconds per real second: the music's position while it plays
    // (musicLength > 0), and past its end, where the position stands still,
    // the time runs on over silence as a plain run's does.
    [[nodiscard]] static double PlayedTo(double seconds, double realSeconds, double rate, double musicPosition,
                                         double musicLength);

    // The row of demo time t, as the demotrack counts it.
    [[nodiscard]] int32_t RowAt(double t) const;
    // "12.34 s  3:05  bar 12  100%  loop 8.00-12.00  paused"
    [[nodiscard]] std::string StatusText() const;

private:
    // The time of grid line `index` of `rows` rows each, nudged up until the
    // demotrack's own row arithmetic puts it on that line.
    [[nodiscard]] double GridTime(int64_t index, int rows) const;
    [[nodiscard]] double StepGrid(int rows, int direction) const;
    void SetLoopEnd();

    float bpm_ = 0.0f;
    double home_ = 0.0;
    double end_ = -1.0;
    double time_ = 0.0;
    bool paused_ = false;
    size_t speedIndex_ = 3;  // 100 %
    std::optional<double> loopStart_;
    std::optional<double> loopEnd_;
};
