#include "core/TRandomSequence.h"

namespace {
constexpr uint32_t kMultiplier = 134775813u;

double Unit(uint32_t seed)
{
    return static_cast<double>(seed) / 4294967296.0;
}
}  // namespace

double TRandomSequence::Next()
{
    seed_ = seed_ * kMultiplier + 1u;
    return Unit(seed_);
}

double TRandomSequence::At(uint64_t n)
{
    return Unit(SeedAfter(n + 1));
}

float TRandomSequence::Spread(float scale)
{
    const auto first = static_cast<float>(Next());
    const auto second = static_cast<float>(Next());
    return scale * (first - second);
}

TRandomSequence TRandomSequence::From(uint64_t n)
{
    TRandomSequence sequence;
    sequence.seed_ = SeedAfter(n);
    return sequence;
}

// The seed after a number of steps from 0, by composing the affine step with
// itself in log(steps) squarings (all modulo 2^32, which unsigned wrap gives).
// From seed 0 only the composed increment matters: the composed multiplier
// would multiply 0.
uint32_t TRandomSequence::SeedAfter(uint64_t steps)
{
    uint32_t increment = 0u;
    uint32_t stepMultiplier = kMultiplier;
    uint32_t stepIncrement = 1u;
    for (; steps != 0; steps >>= 1) {
        if ((steps & 1u) != 0) {
            increment = increment * stepMultiplier + stepIncrement;
        }
        stepIncrement = (stepMultiplier + 1u) * stepIncrement;
        stepMultiplier *= stepMultiplier;
    }
    return increment;
}
