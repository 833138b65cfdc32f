#pragma once
// Reads finished frames back from the GL back buffer through pixel buffer
// objects: a read started after a frame returns at once, and its pixels are
// taken a frame or two later, when the rasteriser is long done with them, so
// the next frame's drawing is not held up by the copy. Owns its buffers; main
// thread with the context current.
#include <cstddef>
#include <cstdint>
#include <vector>

class TAsyncReadback {
public:
    // inFlight reads may be pending at once (at least 1).
    TAsyncReadback(int width, int height, size_t inFlight);
    ~TAsyncReadback();
    TAsyncReadback(const TAsyncReadback&) = delete;
    TAsyncReadback& operator=(const TAsyncReadback&) = delete;

    // Starts reading the back buffer as RGB, bottom row first. Call only
    // while Full() is false.
    void Start();
    [[nodiscard]] bool Full() const { return pending_ == buffers_.size(); }
    [[nodiscard]] size_t Pending() const { return pending_; }
    // Copies the oldest pending frame (width x height x 3 bytes) to rgb and
    // frees its buffer; false when its pixels could not be mapped.
    bool TakeOldest(uint8_t* rgb);

private:
    int width_;
    int height_;
    size_t bytes_;
    std::vector<uint32_t> buffers_;  // GL buffer names
    size_t next_ = 0;                // buffer of the next Start
    size_t pending_ = 0;             // reads started and not yet taken
};
