// Decode speed of the texture formats on 512 x 512 pictures made in setup.
#include "assets/ImageDecoders.h"
#include "tests/assets/TextureFixtures.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSide = 512;

// A smooth gradient with some detail, so the JPG is not trivially small.
std::vector<uint8_t> GradientRGB()
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t{kSide} * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            pixels.push_back(static_cast<uint8_t>(x / 2));
            pixels.push_back(static_cast<uint8_t>(y / 2));
            pixels.push_back(static_cast<uint8_t>((x ^ y) & 0xFF));
        }
    }
    return pixels;
}

fixtures::TBytes RawTGA(unsigned bitsPerPixel)
{
    fixtures::TBytes file = fixtures::TGAHeader(2, 0, kSide, kSide, bitsPerPixel);
    const std::vector<uint8_t> rgb = GradientRGB();
    for (size_t i = 0; i < rgb.size(); i += 3) {
        fixtures::PutBytes(file, {rgb[i + 2], rgb[i + 1], rgb[i]});
        if (bitsPerPixel == 32) {
            fixtures::PutU8(file, 255);
        }
    }
    return file;
}

// Runs of 8 equal pixels: a typical mix of run and raw packets.
fixtures::TBytes RunLengthTGA()
{
    fixtures::TBytes file = fixtures::TGAHeader(10, 0, kSide, kSide, 24);
    for (int run = 0; run < kSide * kSide / 8; ++run) {
        fixtures::PutBytes(file, {128 + 7, unsigned(run & 0xFF), unsigned((run >> 8) & 0xFF), 40});
    }
    return file;
}

void DecodeJPG512(benchmark::State& state)
{
    const fixtures::TBytes file = fixtures::EncodeJPG(kSide, kSide, 3, GradientRGB(), 90);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeJPG(file, "bench.jpg"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(DecodeJPG512)->Unit(benchmark::kMillisecond);

void DecodeTGA512(benchmark::State& state)
{
    const fixtures::TBytes file = state.range(0) == 0 ? RunLengthTGA() : RawTGA(unsigned(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeTGA(file, "bench.tga"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
// 0 = run-length encoded 24-bit; otherwise raw at that depth.
BENCHMARK(DecodeTGA512)->Arg(24)->Arg(32)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
