#include "demo/TSyncTrack.h"

#include <benchmark/benchmark.h>

namespace {

// What a frame evaluates: every track of a heavily keyed demo at one
// fractional row, the row moving on as frames do.
void EvaluateThousandTracksOfThousandKeys(benchmark::State& state)
{
    constexpr int32_t Tracks = 1000;
    constexpr int32_t Keys = 1000;
    TSyncTrackSet set;
    for (int32_t t = 0; t < Tracks; ++t) {
        TSyncTrack& track = set.Track(set.Add("track" + std::to_string(t)));
        std::vector<TSyncKey> keys;
        for (int32_t k = 0; k < Keys; ++k) {
            keys.push_back({k * 4 + t % 4, static_cast<float>((k * 7 + t) % 13),
                            static_cast<TKeyInterpolation>((k + t) % KeyInterpolationCount)});
        }
        track.SetKeys(std::move(keys));
    }
    double row = 0.0;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const TSyncTrack& track : set.Tracks()) {
            sum += track.ValueAt(row);
        }
        benchmark::DoNotOptimize(sum);
        row += 0.37;  // a frame of 60 a second at 22 rows a second
        if (row > Keys * 4.0) {
            row = 0.0;
        }
    }
}
BENCHMARK(EvaluateThousandTracksOfThousandKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
