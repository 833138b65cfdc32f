// Music decoding from memory and the spectrum of what it decoded.
#include "FuzzSupport.h"
#include "audio/MusicDecoder.h"
#include "audio/MusicFft.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunAllowingReaderErrors([&] {
        const TMusicDecodeResult result = DecodeMusicBytes(FuzzBytes(data, size));
        if (result.Ok()) {
            static TMusicFft fft;
            std::vector<float> bands(TMusicFft::Bands);
            fft.Analyze(result.music, result.music.Frames() / 2, bands);
        }
    });
    return 0;
}
