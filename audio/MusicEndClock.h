#pragma once
// The demo's clock once the music has ended. The music position stands still
// at the end of the file, so a demo whose end lies beyond the music would
// never reach it: from the music's end on, the clock runs on in real time at
// the playback speed, over silence. No SDL. Main thread only.
class TMusicEndClock {
public:
    // lengthSeconds: the music's length (0: no music, the clock never runs
    // on); speed: demo seconds per real second.
    TMusicEndClock(float lengthSeconds, float speed);

    // The demo time for a music position read at nowSeconds (a monotonic
    // clock): the position itself until it reaches the end, then the end
    // plus the real time since then, times the speed.
    [[nodiscard]] float Read(float positionSeconds, double nowSeconds);
    // The music has ended: the picture runs over silence.
    [[nodiscard]] bool Ended() const { return ended_; }
    // The music was moved back (a looping run starts again).
    void Reset() { ended_ = false; }

private:
    float length_ = 0.0f;
    float speed_ = 1.0f;
    bool ended_ = false;
    double endedAtSeconds_ = 0.0;
};
