#include "engine/core/Random.h"

#include <random>

namespace TolvekEngine
{
namespace
{
uint32_t gRandState = 1;

// Seeded once from the random device: a device read costs some 25 us here, so seeding a fresh
// engine for every draw made a burst of 100 particles take over 6 ms.
std::mt19937& FloatGenerator()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}
} // namespace

int Rand()
{
    gRandState = gRandState * 214013u + 2531011u;
    return static_cast<int>((gRandState >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed)
{
    gRandState = seed;
}

float RandomFloat(float a, float b)
{
    const auto u = static_cast<float>(FloatGenerator()());
    return a + (b - a) * (u / 4294967296.0f);
}

void SeedRandomFloat(uint32_t seed)
{
    FloatGenerator().seed(seed);
}

} // namespace TolvekEngine
