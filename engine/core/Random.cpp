#include "engine/core/Random.h"

namespace TolvekEngine
{
namespace
{
uint32_t gRandState = 1;
}

int Rand()
{
    gRandState = gRandState * 214013u + 2531011u;
    return static_cast<int>((gRandState >> 16) & 0x7FFF);
}

void SeedRand(uint32_t seed)
{
    gRandState = seed;
}

} // namespace TolvekEngine
