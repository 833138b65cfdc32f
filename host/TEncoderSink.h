#pragma once
// A capture's sink: frames go back buffer -> pixel buffers (read without
// waiting) -> a queue -> the encoder's pipe, PNG files into a folder or a
// video with the music muxed in, as TFrameEncoder makes of the path. Owned
// by the platform host; main thread, with the window's context current.
#include "capture/FrameEncoder.h"
#include "capture/TAsyncReadback.h"
#include "capture/TFrameQueue.h"
#include "host/TFrameSink.h"

#include <memory>
#include <string>

struct TCaptureTarget {
    std::string path;  // folder or video file
    int fps = 30;
    std::string preset;   // x264 preset, empty: ours
    std::string caption;  // of the box that refuses a size
};

class TEncoderSink : public TFrameSink {
public:
    explicit TEncoderSink(TCaptureTarget target) : target_(std::move(target)) {}

    void CheckSize(int width, int height) const override;
    void Start(const TSinkStart& start) override;
    void TakeFrame() override;
    [[nodiscard]] bool Failed() const override { return failed_; }
    bool Finish() override;

private:
    [[nodiscard]] TEncoderSettings Settings(const TSinkStart& start) const;
    // Hands the oldest frame read back to the encoder's queue.
    void PassOldestFrame();

    const TCaptureTarget target_;
    std::unique_ptr<TFrameEncoder> encoder_;
    // Declared after the encoder, so they go first.
    std::unique_ptr<TAsyncReadback> readback_;
    std::unique_ptr<TFrameQueue> frameQueue_;
    bool failed_ = false;
};
