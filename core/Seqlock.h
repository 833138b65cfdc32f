#pragma once
// Publishes a small trivially copyable value from one writer thread to any
// number of readers without locks: the writer never waits, a reader retries
// while a write is under way. Made for the audio callback, which must not
// block, to hand its playback state to the main thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
requires std::is_trivially_copyable_v<T>
class TSeqlock {
public:
    explicit TSeqlock(const T& initial = T{}) { Store(initial); }

    // Only ever called from one thread.
    void Store(const T& value)
    {
        const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        std::array<uint64_t, Words> words{};
        std::memcpy(words.data(), &value, sizeof value);
        for (size_t i = 0; i < Words; ++i) {
            words_[i].store(words[i], std::memory_order_relaxed);
        }
        sequence_.store(sequence + 2, std::memory_order_release);
    }

    [[nodiscard]] T Load() const
    {
        std::array<uint64_t, Words> words{};
        for (;;) {
            const uint32_t before = sequence_.load(std::memory_order_acquire);
            for (size_t i = 0; i < Words; ++i) {
                words[i] = words_[i].load(std::memory_order_relaxed);
            }
            std::atomic_thread_fence(std::memory_order_acquire);
            const uint32_t after = sequence_.load(std::memory_order_relaxed);
            // An odd count is a write under way; a changed one a torn read.
            if (before == after && (before & 1U) == 0) {
                break;
            }
        }
        T value;
        std::memcpy(static_cast<void*>(&value), words.data(), sizeof value);
        return value;
    }

private:
    static constexpr size_t Words = (sizeof(T) + sizeof(uint64_t) - 1) / sizeof(uint64_t);

    std::atomic<uint32_t> sequence_{0};
    std::array<std::atomic<uint64_t>, Words> words_{};
};
