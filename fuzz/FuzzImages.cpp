// The BMP, TGA, JPG and PNG decoders; the first byte picks the decoder so
// one corpus feeds them all.
#include "FuzzSupport.h"
#include "assets/ImageDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const auto bytes = FuzzBytes(data + 1, size - 1);
    RunAllowingReaderErrors([&] {
        switch (data[0] % 5) {
        case 0: (void)DecodeBMP(bytes, "fuzz.bmp"); break;
        case 1: (void)DecodeTGA(bytes, "fuzz.tga"); break;
        case 2: (void)DecodeJPG(bytes, "fuzz.jpg"); break;
        case 3: (void)DecodeJPGAlpha(bytes, "fuzz.jpg", bytes, "fuzz-a.jpg"); break;
        default: (void)DecodePNG(bytes, "fuzz.png"); break;
        }
    });
    return 0;
}
