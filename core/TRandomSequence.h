#pragma once
// A random sequence of its own, with the recurrence of the demo's shared
// generator (seed = seed * 134775813 + 1 mod 2^32, from seed 0), for an
// effect whose numbers must not depend on how many numbers other effects
// drew before it (a count that follows the frame rate), nor move theirs.
// Plain state; no GL.
#include <cstdint>

class TRandomSequence {
public:
    // The next number, uniform in [0, 1).
    [[nodiscard]] double Next();

    // Number n (from 0) of the sequence, without drawing the ones before it:
    // for a picture that picks its numbers by the time it shows.
    [[nodiscard]] static double At(uint64_t n);
    // A sequence whose next number is number n.
    [[nodiscard]] static TRandomSequence From(uint64_t n);
    // The difference of the next two numbers (in that order, each as a
    // float), times scale: a spread about 0.
    [[nodiscard]] float Spread(float scale);

private:
    [[nodiscard]] static uint32_t SeedAfter(uint64_t steps);

    uint32_t seed_ = 0;
};
