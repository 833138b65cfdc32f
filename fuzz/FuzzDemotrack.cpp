// The demotrack reader and the envelopes read from it.
#include "FuzzSupport.h"
#include "demo/TDemoTracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Load errors are swallowed here, and anything the loader throws beyond EQuorvaneError escapes
    // and counts as a finding.
    RunAllowingReaderErrors([&] {
        TDemoTracker tracker;
        tracker.reportError = [](const std::string&) {};
        tracker.LoadDemotrackBytes(FuzzBytes(data, size), "fuzz.trk");
        tracker.bpm = 125.0f;
        // The loop runs one index below and one past the valid tracks: with 3 tracks it asks for
        // -1, 0, 1, 2 and 3.
        for (int32_t track = -1; track <= tracker.TrackCount(); ++track) {
            (void)tracker.Envelope(track, 1, 1.5f, 0.25f, 0.5f);
            (void)tracker.ByteAt(track, tracker.RowAt(1.5f));
        }
    });
    return 0;
}
