#pragma once
// Watches the frame loop from inside the host: told when start-up ends, when
// a frame begins and ends and when each timeline entry starts and has run.
// This one measures nothing: a run played or captured. A benchmark's probe
// (TBenchmarkProbe) times every entry; edit mode's tells the editor each
// entry's share of the frame. Chosen once; owned by the host, or by a derived
// host that made it first, for the whole run; main thread.
#include <cstddef>
#include <string>
#include <vector>

class TFrameProbe {
public:
    virtual ~TFrameProbe() = default;

    virtual void StartedUp() {}
    // Before the frame's picture is cleared.
    virtual void FrameBegins() {}
    // The keyboard was read: the frame loop's last step before its entries.
    virtual void KeyboardPolled() {}
    virtual void EntryStarting(size_t /*barIndex*/) {}
    virtual void EntryRan(size_t /*barIndex*/) {}
    // The picture is finished (and captured), about to be shown.
    virtual void FrameEnds() {}
    // The same frames are rendered again.
    virtual void NextPass() {}

    // What was measured, a line per entry label; empty when nothing was.
    [[nodiscard]] virtual std::string Report(const std::vector<std::string>& /*entryLabels*/) const { return {}; }
    // Writes the plot the user asked for; false with the reason on standard
    // error when it cannot. True when no plot was asked for.
    [[nodiscard]] virtual bool WritePlot(const std::vector<std::string>& /*entryLabels*/) const { return true; }
};
