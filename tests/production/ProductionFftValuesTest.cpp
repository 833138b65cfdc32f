// The spectrum of the production's own music at a few moments, against the
// values the first FFT library of the engine (FFTW) gave for the same frames:
// a change of library or of the window must keep what the visualisers draw.
#include "audio/MusicDecoder.h"
#include "audio/MusicFft.h"
#include "production/GeneratedData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {
constexpr std::array<int, 7> Bands = {1, 4, 12, 37, 90, 160, 220};

struct TReferenceFrame {
    int64_t endFrame;
    std::array<float, Bands.size()> magnitudes;
};

// The music at 44100 frames a second: 5 s, 30 s, 61.5 s, 100 s, 200 s, 249.4 s.
constexpr TReferenceFrame Reference[] = {
    {220500,
     {0.00185650482f, 0.0257541258f, 0.00841342937f, 0.00031984059f, 1.48023646e-05f, 2.37287222e-05f,
      9.40486133e-10f}},
    {1323000,
     {0.0692418367f, 0.0153476587f, 0.00267510884f, 0.000361293904f, 0.00034449721f, 0.000568246178f, 0.000476885383f}},
    {2712510,
     {0.240601361f, 0.0354265422f, 0.00521126669f, 0.00411678711f, 0.0031771278f, 0.00204365281f, 0.00621587085f}},
    {4410000,
     {0.0258448273f, 0.010283106f, 0.00237972569f, 0.000676174881f, 0.000364200037f, 0.00144311087f, 0.00103406224f}},
    {8820000,
     {0.0635617077f, 0.0528260842f, 0.0242905524f, 0.00469309743f, 0.0013173226f, 0.00427651126f, 0.00540798064f}},
    {11000000,
     {0.0773601905f, 0.0344930366f, 0.00199006777f, 0.0041841832f, 0.00108737603f, 0.000904867076f, 0.000800063775f}},
};

// Two FFTs of the same float samples differ in the order of their sums:
// a few units in the last place of the largest band, never more.
constexpr float Rounding = 1e-7f;

TEST(ProductionSpectrum, MatchesTheStoredValuesOnTheMusic)
{
    const TMusicDecodeResult decoded = DecodeMusicFile((GeneratedDir() / "velmorak.ogg").string());
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    ASSERT_EQ(decoded.music.sampleRate, 44100);
    TMusicFft fft;
    std::vector<float> bands(TMusicFft::Bands);
    for (const TReferenceFrame& frame : Reference) {
        fft.Analyze(decoded.music, frame.endFrame, bands);
        for (size_t i = 0; i < Bands.size(); ++i) {
            EXPECT_NEAR(bands[static_cast<size_t>(Bands[i])], frame.magnitudes[i], Rounding)
                << "frame " << frame.endFrame << ", band " << Bands[i];
        }
    }
}
}  // namespace
