#include "engine/core/Random.h"

#include <gtest/gtest.h>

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
