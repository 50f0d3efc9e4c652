/*
 * Pins two seeded generators by their exact output: SeedRand with the integer Rand, and
 * SeedRandomFloat with RandomFloat. A changed algorithm therefore fails here even if its range
 * stays right. The seeds live outside the tests, so each sequence check seeds first.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace TolvekEngine;

TEST(Random, TheClassicFifteenBitSequence)
{
    SeedRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(Rand(), value);
    SeedRand(1);
    EXPECT_EQ(Rand(), 41) << "seeding restarts the sequence";
    for (int i = 0; i < 10000; ++i)
    {
        const int r = Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
    }
}

TEST(Random, RandomFloatStaysInItsRange)
{
    for (int i = 0; i < 100; ++i)
    {
        const float r = RandomFloat(-2.0f, 3.0f);
        EXPECT_GE(r, -2.0f);
        EXPECT_LE(r, 3.0f);
    }
}

TEST(Random, SeedRandomFloatRepeatsTheTwisterSequence)
{
    // The 32-bit draw is scaled by 2^32, so 3499211612 / 4294967296 gives about 0.8147.
    SeedRandomFloat(5489);
    // The first draw of the standard twister at its reference seed.
    EXPECT_EQ(RandomFloat(0.0f, 1.0f), static_cast<float>(3499211612u) / 4294967296.0f);
    std::vector<float> first;
    SeedRandomFloat(7);
    for (int i = 0; i < 20; ++i)
        first.push_back(RandomFloat(-1.0f, 1.0f));
    // The same seed must replay all twenty values, not just the first.
    SeedRandomFloat(7);
    for (float value : first)
        EXPECT_EQ(RandomFloat(-1.0f, 1.0f), value);
    SeedRandomFloat(8);
    EXPECT_NE(RandomFloat(-1.0f, 1.0f), first[0]) << "another seed, another sequence";
}
