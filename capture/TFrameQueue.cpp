/*
 * Passes a fixed set of frame buffers between the frame loop and one writer thread, under one
 * mutex and condition variable. A buffer sits in free_ until Acquire takes it, then in queued_
 * after Submit, then in the sink, which writing_ counts, and then back in free_. The writer starts
 * in the constructor, and the destructor lets it write every queued frame before it exits.
 */
#include "capture/TFrameQueue.h"

TFrameQueue::TFrameQueue(size_t frameBytes, size_t depth, TSink sink)
    : sink_(std::move(sink)), buffers_(depth > 0 ? depth : 1, std::vector<uint8_t>(frameBytes))
{
    for (size_t i = 0; i < buffers_.size(); ++i) {
        free_.push_back(i);
    }
    writer_ = std::thread(&TFrameQueue::WriteLoop, this);
}

TFrameQueue::~TFrameQueue()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

uint8_t* TFrameQueue::Acquire()
{
    std::unique_lock lock(mutex_);
    // Blocks until the writer gives a buffer back, so at most depth frames are in flight.
    changed_.wait(lock, [this] { return !free_.empty(); });
    acquired_ = free_.front();
    free_.pop_front();
    return buffers_[acquired_].data();
}

void TFrameQueue::Submit()
{
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back(acquired_);
    }
    changed_.notify_all();
}

bool TFrameQueue::Drain()
{
    std::unique_lock lock(mutex_);
    // Both conditions are needed: a frame taken from queued_ but still in the sink is not yet
    // written.
    changed_.wait(lock, [this] { return queued_.empty() && writing_ == 0; });
    return !failed_;
}

bool TFrameQueue::Failed() const
{
    const std::lock_guard lock(mutex_);
    return failed_;
}

void TFrameQueue::WriteLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) {
            return;  // stopping, and everything submitted is written
        }
        const size_t index = queued_.front();
        queued_.pop_front();
        ++writing_;
        const bool skip = failed_;
        lock.unlock();
        // After a failure, buffers skip the sink but still return to free_, so Acquire cannot wait
        // forever; the lock is released around the sink so Acquire and Submit can go on meanwhile.
        const bool ok = skip || sink_(buffers_[index].data());
        lock.lock();
        failed_ = failed_ || !ok;
        --writing_;
        free_.push_back(index);
        changed_.notify_all();
    }
}
