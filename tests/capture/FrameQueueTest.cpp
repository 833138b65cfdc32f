/*
 * Tests the frame queue with one producer. Acquire hands out a frame buffer, Submit passes it to
 * the writer callback, and the callback reports success by returning true. Drain returns false and
 * Failed turns true once a write has failed, and the destructor writes whatever was submitted.
 */
#include "capture/TFrameQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {
// Frames of 4 bytes whose first byte is the frame number.
void SubmitFrames(TFrameQueue& queue, int count)
{
    for (int k = 0; k < count; ++k) {
        uint8_t* frame = queue.Acquire();
        frame[0] = static_cast<uint8_t>(k);
        queue.Submit();
    }
}

TEST(FrameQueue, WritesEveryFrameInOrderThroughFewerBuffers)
{
    std::vector<int> written;
    // 50 frames of 4 bytes go through 3 buffers, so buffers are reused; a buffer written over
    // before its write would show up as a wrong or repeated number.
    TFrameQueue queue(4, 3, [&](const uint8_t* frame) {
        written.push_back(frame[0]);
        return true;
    });
    SubmitFrames(queue, 50);
    EXPECT_TRUE(queue.Drain());
    ASSERT_EQ(written.size(), 50u);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(written[static_cast<size_t>(k)], k);
    }
}

TEST(FrameQueue, AFailedWriteIsReportedAndLaterFramesAreDropped)
{
    std::atomic<int> calls{0};
    // Calls 1 and 2 return true and call 3 returns false; calls staying at 3 shows that no frame
    // after the failure reaches the writer.
    TFrameQueue queue(4, 2, [&](const uint8_t*) { return ++calls < 3; });
    SubmitFrames(queue, 10);
    EXPECT_FALSE(queue.Drain());
    EXPECT_TRUE(queue.Failed());
    EXPECT_EQ(calls.load(), 3);
}

TEST(FrameQueue, DestroyingWritesWhatWasSubmitted)
{
    std::vector<int> written;
    {
        TFrameQueue queue(4, 2, [&](const uint8_t* frame) {
            written.push_back(frame[0]);
            return true;
        });
        // No Drain: leaving the scope must still write all five frames.
        SubmitFrames(queue, 5);
    }
    EXPECT_EQ(written.size(), 5u);
}
}  // namespace
