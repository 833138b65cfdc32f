/*
 * Reports the time since the previous mark, then marks now for the next entry.
 */
#include "edit/TEntryShareProbe.h"

void TEntryShareProbe::EntryRan(size_t barIndex)
{
    const auto now = std::chrono::steady_clock::now();
    if (report) {
        report(barIndex, std::chrono::duration<double>(now - mark_).count());
    }
    mark_ = now;
}
