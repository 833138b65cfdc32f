#pragma once
// Where finished pictures go besides the screen. This one keeps none: a run
// someone watches, or a benchmark. A capture's sink (TEncoderSink) hands
// every frame to the encoder. Chosen once by the host, which owns it for the
// whole run; main thread.
#include "audio/Music.h"

#include <string>

// What the sink learns at StartUp.
struct TSinkStart {
    int width = 0;  // of the drawable picture
    int height = 0;
    TMusicStream stream = 0;  // the music, 0 when none
    std::string musicFile;
    double startSeconds = 0.0;  // demo second of the first frame
    float speed = 1.0f;
};

class TFrameSink {
public:
    virtual ~TFrameSink() = default;

    // Before the window: refuses a picture size the sink cannot take.
    virtual void CheckSize(int /*width*/, int /*height*/) const {}
    virtual void Start(const TSinkStart& /*start*/) {}
    // The demo's picture is finished and about to be shown.
    virtual void TakeFrame() {}
    // A frame was lost: the run should end.
    [[nodiscard]] virtual bool Failed() const { return false; }
    // Every frame taken is written; false when one was not.
    virtual bool Finish() { return true; }
};
