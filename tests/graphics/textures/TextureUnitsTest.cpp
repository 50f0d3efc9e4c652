/*
 * Checks the table that hands out texture units, on local tables of 192 and 48 units: the limits
 * of its two ranges, its lowest-first order, releases it has to ignore, and the -1 it returns when
 * a range is full.
 */
#include "engine/graphics/TextureUnits.h"

#include <gtest/gtest.h>

using namespace TolvekEngine;
using Kind = TextureUnits::Kind;

TEST(TextureUnitTable, RangesAreDisjointAndSkipTheDefaults)
{
    const TextureUnits units(192);
    EXPECT_EQ(units.RangeBegin(Kind::Texture2D), 2);
    EXPECT_EQ(units.RangeEnd(Kind::Texture2D), 144);
    // Cube maps get the top quarter: 192 * 3 / 4 = 144, and a table of 48 splits at 36.
    EXPECT_EQ(units.RangeBegin(Kind::Cubemap), 144);
    EXPECT_EQ(units.RangeEnd(Kind::Cubemap), 192);
}

TEST(TextureUnitTable, LowestFreeFirstAndFreedUnitsReturn)
{
    TextureUnits units(48);
    EXPECT_EQ(units.Acquire(Kind::Texture2D), 2);
    EXPECT_EQ(units.Acquire(Kind::Texture2D), 3);
    EXPECT_EQ(units.Acquire(Kind::Cubemap), 36);
    EXPECT_EQ(units.Acquire(Kind::Texture2D), 4);
    units.Release(3);
    EXPECT_EQ(units.Acquire(Kind::Texture2D), 3);
    // The defaults and units never taken are not given back.
    units.Release(0);
    units.Release(1);
    units.Release(47);
    units.Release(-5);
    units.Release(400);
    // Units 2, 3, 4 and 36 are held, 3 having been released and taken again.
    EXPECT_EQ(units.InUse(), 4);
}

TEST(TextureUnitTable, AFullRangeRefuses)
{
    TextureUnits units(48);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(units.Acquire(Kind::Cubemap), 36 + i);
    EXPECT_EQ(units.Acquire(Kind::Cubemap), -1);
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ(units.Acquire(Kind::Texture2D), 2 + i);
    EXPECT_EQ(units.Acquire(Kind::Texture2D), -1);
    units.Release(40);
    // Unit 40 belongs to the cube range, so freeing it does not help a 2D request.
    EXPECT_EQ(units.Acquire(Kind::Texture2D), -1);
    EXPECT_EQ(units.Acquire(Kind::Cubemap), 40);
}
