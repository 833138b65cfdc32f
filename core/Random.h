#pragma once
// The demo's one random generator: a linear congruential sequence that is
// never seeded, so every run draws the same numbers in the same order.
#include <cstdint>

// Uniform in [0, 1): seed = seed * 134775813 + 1 (mod 2^32), result seed / 2^32.
[[nodiscard]] double Random();

// Uniform integer in [0, range): the next seed scaled by range.
[[nodiscard]] int32_t RandomInt(int32_t range);

// Back to the state at program start (seed 0). For tests and captures.
void ResetRandom();
