/*
 * Keeps the shared generator's seed in one file-level variable, so every caller draws from and
 * advances the same sequence.
 */
#include "core/Random.h"

namespace {
uint32_t g_seed = 0;

uint32_t NextSeed()
{
    g_seed = g_seed * 134775813u + 1u;
    return g_seed;
}
}  // namespace

double Random()
{
    return static_cast<double>(NextSeed()) / 4294967296.0;
}

int32_t RandomInt(int32_t range)
{
    const uint64_t scaled = static_cast<uint64_t>(NextSeed()) * static_cast<uint64_t>(static_cast<uint32_t>(range));
    return static_cast<int32_t>(scaled >> 32);
}

void ResetRandom()
{
    g_seed = 0;
}
