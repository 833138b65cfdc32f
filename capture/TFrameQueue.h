#pragma once
// Hands captured frames to a writer on a thread of its own, a few at a time,
// so that the frame loop renders the next frame while the last ones go down
// the encoder's pipe. Frames are written in the order they were submitted.
// The frame loop (one thread) acquires, fills and submits buffers; the
// writer only calls the sink. No GL.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TFrameQueue {
public:
    // Writes one frame of frameBytes; false when it failed.
    using TSink = std::function<bool(const uint8_t*)>;

    TFrameQueue(size_t frameBytes, size_t depth, TSink sink);
    ~TFrameQueue();
    TFrameQueue(const TFrameQueue&) = delete;
    TFrameQueue& operator=(const TFrameQueue&) = delete;

    // A buffer for the next frame; waits while every buffer is in flight.
    [[nodiscard]] uint8_t* Acquire();
    // Queues the buffer that Acquire gave last.
    void Submit();
    // Waits until every submitted frame is written; false when one failed.
    bool Drain();
    // True once the sink failed; later frames are dropped.
    [[nodiscard]] bool Failed() const;

private:
    void WriteLoop();

    TSink sink_;
    std::vector<std::vector<uint8_t>> buffers_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<size_t> free_;
    std::deque<size_t> queued_;
    size_t acquired_ = 0;
    size_t writing_ = 0;  // frames taken by the writer and not yet returned
    bool failed_ = false;
    bool stopping_ = false;
    std::thread writer_;
};
