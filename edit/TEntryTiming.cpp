/*
 * Keeps a fixed ring of recent samples per entry, overwriting the oldest, and averages on demand
 * the newest ones that fall inside the window; Reset must size the rings before Add records
 * anything.
 */
#include "edit/TEntryTiming.h"

void TEntryTiming::Reset(size_t entries)
{
    rings_.assign(entries, TRing{});
}

void TEntryTiming::Add(size_t entry, double now, double seconds)
{
    // Entries beyond the count given to the last Reset are dropped silently.
    if (entry >= rings_.size()) {
        return;
    }
    TRing& ring = rings_[entry];
    ring.samples[ring.next] = {now, seconds};
    ring.next = (ring.next + 1) % RingSize;
    if (ring.count < RingSize) {
        ++ring.count;
    }
}

double TEntryTiming::MeanOfLastSecond(size_t entry, double now) const
{
    if (entry >= rings_.size()) {
        return -1.0;
    }
    const TRing& ring = rings_[entry];
    double sum = 0.0;
    size_t used = 0;
    // Newest first; stop at the first sample older than the window.
    for (size_t i = 0; i < ring.count; ++i) {
        // Walks back from the newest: with next 3, i 0 reads slot 2; adding RingSize keeps the
        // unsigned index from going below zero.
        const TSample& s = ring.samples[(ring.next + RingSize - 1 - i) % RingSize];
        if (now - s.at > WindowSeconds) {
            break;
        }
        sum += s.seconds;
        ++used;
    }
    return used > 0 ? sum / static_cast<double>(used) : -1.0;
}
