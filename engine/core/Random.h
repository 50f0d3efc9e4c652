#pragma once

#include <cstdint>

namespace TolvekEngine
{

constexpr int kRandMax = 0x7FFF;

// The program's one 15-bit generator (0 to 32767), shared by every caller: the classic linear
// congruential generator, x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF, seed 1 at start.
int Rand();

// Restarts the sequence; the program never calls it, tests do.
void SeedRand(uint32_t seed);

// a + (b - a) * u / 2^32 for the next 32-bit draw u of a Mersenne twister seeded once per
// thread from the random device; may equal b through float rounding.
float RandomFloat(float a, float b);

// Restarts this thread's RandomFloat sequence from the seed, so that a run repeats; the program
// never calls it, tests do.
void SeedRandomFloat(uint32_t seed);

} // namespace TolvekEngine
