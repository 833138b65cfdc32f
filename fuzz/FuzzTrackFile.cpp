// The track file reader, and the keys it reads evaluated and written back.
#include "FuzzSupport.h"
#include "demo/TSyncTrack.h"
#include "demo/TrackFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunAllowingReaderErrors([&] {
        TSyncTrack track("fuzz");
        const std::vector<TSyncKey> keys = ReadTrackFile(FuzzBytes(data, size), "fuzz.track");
        track.SetKeys(keys);
        for (const TSyncKey& key : track.Keys()) {
            (void)track.ValueAt(key.row + 0.5);
        }
        // What was read is written back byte for byte.
        const std::vector<std::byte> written = TrackFileBytes(track.Keys());
        if (written.size() != size || std::memcmp(written.data(), data, size) != 0) {
            std::abort();
        }
    });
    return 0;
}
