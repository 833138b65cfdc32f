#pragma once
// The envelope an effect sees from one input binding, sampled over a span of
// demo time with the tracker's own Envelope, so that the curve drawn under a
// column is exactly what the effect receives. Fixed storage: sampling every
// frame allocates nothing. No GL.
#include "demo/TDemoTracker.h"
#include "demo/TScriptBar.h"

#include <array>
#include <span>

class TEnvelopeCurve {
public:
    static constexpr size_t SampleCount = 96;

    // Samples the binding evenly from `fromSeconds` to `toSeconds` inclusive.
    void Sample(TDemoTracker& tracker, const InputSlot& slot, float fromSeconds, float toSeconds);

    [[nodiscard]] std::span<const float> Values() const { return values_; }
    // The largest value sampled, at least 1 (the usual full scale).
    [[nodiscard]] float Peak() const { return peak_; }

private:
    std::array<float, SampleCount> values_{};
    float peak_ = 1.0f;
};
