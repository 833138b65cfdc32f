// What a Rocket editor may send a demo: the reader in pieces of any size,
// and the keys it yields applied to a track.
#include "FuzzSupport.h"
#include "demo/RocketProtocol.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunAllowingReaderErrors([&] {
        if (size == 0) {
            return;
        }
        // The first byte picks the size of the pieces the bytes arrive in.
        const size_t piece = 1 + data[0] % 17;
        std::span<const std::byte> rest = FuzzBytes(data + 1, size - 1);
        TRocketReader reader;
        TSyncTrack track("fuzz");
        while (!rest.empty() && reader.Fault().empty()) {
            std::span<const std::byte> chunk = rest.first(std::min(piece, rest.size()));
            rest = rest.subspan(chunk.size());
            while (!chunk.empty() && reader.Fault().empty()) {
                const size_t used = reader.Feed(chunk);
                chunk = chunk.subspan(used);
                if (reader.HasMessage()) {
                    const TRocketMessage message = reader.TakeMessage();
                    if (message.command == TRocketCommand::SetKey && IsValidRocketKey(message)) {
                        track.SetKey(RocketKey(message));
                        (void)track.ValueAt(message.row + 0.5);
                    } else if (message.command == TRocketCommand::DeleteKey) {
                        (void)track.DeleteKey(static_cast<int32_t>(message.row & 0x7FFFFFFFu));
                    }
                } else if (used == 0 && reader.Fault().empty()) {
                    std::abort();  // took nothing, yielded nothing: it would spin
                }
            }
        }
    });
    return 0;
}
