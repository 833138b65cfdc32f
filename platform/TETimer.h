#pragma once
// Wall-clock time for the demo: seconds since Start (the time base without
// music) and the length of the previous frame. Readings are single-precision
// seconds of a monotonic clock whose origin is the program's start, so their
// resolution does not depend on how long the machine has been up.
class TETimer {
public:
    TETimer();

    [[nodiscard]] float Now() const;
    void Start();
    // Seconds since Start; also sets delta to the time since the last call.
    float Elapsed();

    bool highResolution = true;
    float secondsPerTick = 0.0f;
    float startTime = 0.0f;
    float lastTime = 0.0f;
    float delta = 0.0f;
};
