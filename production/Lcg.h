#pragma once
// The generator's own random sequence: a fixed linear congruential generator,
// so every run of qv_makedata writes the same bytes. Not the demo's shared
// generator: drawing from that one here would shift what the effects draw.
#include <cstdint>

class TLcg {
public:
    explicit TLcg(uint32_t seed = 1) : state_(seed) {}

    // Uniform in [0, 1).
    [[nodiscard]] float Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
    }

    // Uniform in [-1, 1).
    [[nodiscard]] float NextSigned() { return Next() * 2.0f - 1.0f; }

private:
    uint32_t state_;
};
