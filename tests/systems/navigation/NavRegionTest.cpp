/*
 * Checks how walkable surface spans are linked to their neighbours, measured by distance from the
 * border and grouped into regions. Some tests run the whole build over boxes and look spans up by
 * cell and top height; others fill a compact heightfield by hand and call a single step, so that
 * only the links decide the result. Links are indexed 0 for +z, 1 for +x, 2 for -z and 3 for -x,
 * with -1 for none. A span missing any link is border, has distance 0 and joins no region.
 */
#include "engine/core/Random.h"
#include "tests/systems/navigation/NavFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TolvekEngine;
using TolvekTest::BuildVolume;
using TolvekTest::FindSpan;
using TolvekTest::MakeBox;

TEST(NavSpans, StepsOfHalfAUnitAreLinkedHigherOnesAreNot)
{
    struct Case
    {
        float mStep;
        bool mLinked;
    };
    for (const Case c : {Case{0.5f, true}, Case{1.0f, false}})
    {
        NavVertexPool pool;
        // Two boxes side by side in a volume of two cells along x and one along z; only the second
        // box's top varies.
        const auto volume = BuildVolume(
            {0, -1, 0}, {2, 4, 1},
            {MakeBox({0, -1, 0}, {1, 0, 1}), MakeBox({1, -1, 0}, {2, c.mStep, 1})}, pool);
        const NavCompactHeightfield& field = *volume->mCompactHeightfield;
        // FindSpan compares tops with ==, which works because 0, 0.5 and 1 are exact in a float.
        const int32_t low = FindSpan(field, 0, 0, 0.0f);
        const int32_t high = FindSpan(field, 1, 0, c.mStep);
        ASSERT_GE(low, 0);
        ASSERT_GE(high, 0);
        // Measured from y = -1, the box's bottom, up to its top: 1.5 for the half step.
        EXPECT_FLOAT_EQ(field.mSpans[high].mHeight, 1.0f + c.mStep);
        // A link has to be present or absent on both sides, so each direction is checked.
        EXPECT_EQ(field.mSpans[low].mLinks[1], c.mLinked ? high : -1) << c.mStep; // +x
        EXPECT_EQ(field.mSpans[high].mLinks[3], c.mLinked ? low : -1) << c.mStep; // -x
        // The volume is one cell deep, so there is nothing to link to along z.
        EXPECT_EQ(field.mSpans[low].mLinks[0], -1);
        EXPECT_EQ(field.mSpans[low].mLinks[2], -1);
    }
}

TEST(NavSpans, ASurfaceUnderALowShelfIsNeitherWalkableNorLinked)
{
    NavVertexPool pool;
    // Floor over cells 0-2; a shelf over cell 1 with its bottom 1.5 above the floor.
    const auto volume =
        BuildVolume({0, -1, 0}, {3, 4, 1},
                    {MakeBox({0, -1, 0}, {3, 0, 1}), MakeBox({1, 1.5f, 0}, {2, 2, 1})}, pool);
    const NavCompactHeightfield& field = *volume->mCompactHeightfield;
    // Three floor spans and the shelf's top; cell 1 holds two spans, one above the other.
    ASSERT_EQ(field.mSpans.size(), 4u);
    const int32_t under = FindSpan(field, 1, 0, 0.0f);
    const int32_t shelf = FindSpan(field, 1, 0, 2.0f);
    const int32_t left = FindSpan(field, 0, 0, 0.0f);
    const int32_t right = FindSpan(field, 2, 0, 0.0f);
    ASSERT_GE(under, 0);
    ASSERT_GE(shelf, 0);
    for (int32_t d = 0; d < 4; ++d)
    {
        EXPECT_EQ(field.mSpans[under].mLinks[d], -1) << d;
        EXPECT_EQ(field.mSpans[shelf].mLinks[d], -1) << d; // 2 above its neighbours
    }
    // The floor on both sides is level with the span under the shelf, so it is the low clearance,
    // not a step, that cuts these links.
    EXPECT_EQ(field.mSpans[left].mLinks[1], -1);
    EXPECT_EQ(field.mSpans[right].mLinks[3], -1);
    EXPECT_EQ(field.mDistances[under], 0);
    // With a single row of cells every span lacks its z links, so no distance can rise above 0.
    EXPECT_EQ(field.mMaxDistance, 0);
}

TEST(NavRegions, TheFloorHasABorderRingAndOneInnerRegion)
{
    SeedRand(1);
    NavVertexPool pool;
    const auto volume = BuildVolume({0, -1, 0}, {8, 4, 8}, {MakeBox({0, -1, 0}, {8, 0, 8})}, pool);
    const NavCompactHeightfield& field = *volume->mCompactHeightfield;
    ASSERT_EQ(field.mSpans.size(), 64u);
    // distance[z][x]
    const int32_t expected[8][8] = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 0}, {0, 1, 2, 2, 2, 2, 1, 0},
        {0, 1, 2, 3, 3, 2, 1, 0}, {0, 1, 2, 3, 3, 2, 1, 0}, {0, 1, 2, 2, 2, 2, 1, 0},
        {0, 1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int32_t z = 0; z < 8; ++z)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            const int32_t span = FindSpan(field, x, z, 0.0f);
            ASSERT_GE(span, 0);
            EXPECT_EQ(field.mDistances[span], expected[z][x]) << x << "," << z;
            // The ring at distance 0 stays without a region, which leaves 6 x 6 = 36 spans.
            const bool inner = x >= 1 && x <= 6 && z >= 1 && z <= 6;
            EXPECT_EQ(field.mSpans[span].mRegion, inner ? 0 : -1) << x << "," << z;
        }
    }
    EXPECT_EQ(field.mMaxDistance, 3);
    ASSERT_EQ(volume->mRegions.size(), 1u);
    const NavRegion& region = volume->mRegions[0];
    EXPECT_EQ(region.mId, 0);
    EXPECT_EQ(region.mSpans.size(), 36u);
    // The first three values of the generator seeded with 1: 41, 18467, 6334.
    EXPECT_FLOAT_EQ(region.mColour.x, 41.0f / 32767.0f);
    EXPECT_FLOAT_EQ(region.mColour.y, 18467.0f / 32767.0f);
    EXPECT_FLOAT_EQ(region.mColour.z, 6334.0f / 32767.0f);
    // The alpha is fixed at 1 and takes no draw, so the next colour starts at the fourth value.
    EXPECT_EQ(region.mColour.w, 1.0f);
    // Grown from the first level-3 span outwards: the seed, then its level.
    EXPECT_EQ(region.mSpans[0], FindSpan(field, 3, 3, 0.0f));
    // From the seed at (3, 3) the +z neighbour comes before the +x one. The order is exact, so a
    // change in how the region grows shows up here even when the set of spans stays the same.
    EXPECT_EQ(region.mSpans[1], FindSpan(field, 3, 4, 0.0f));
    EXPECT_EQ(region.mSpans[2], FindSpan(field, 4, 3, 0.0f));
    EXPECT_EQ(region.mSpans[3], FindSpan(field, 4, 4, 0.0f));
}

// A corridor one cell wide has no links along x, so every span is border, however long the
// corridor is. With no region there is no contour and nothing to triangulate.
TEST(NavRegions, AOneCellCorridorIsAllBorder)
{
    NavVertexPool pool;
    const auto volume = BuildVolume({0, -1, 0}, {1, 4, 8}, {MakeBox({0, -1, 0}, {1, 0, 8})}, pool);
    const NavCompactHeightfield& field = *volume->mCompactHeightfield;
    ASSERT_EQ(field.mSpans.size(), 8u);
    EXPECT_TRUE(std::all_of(field.mDistances.begin(), field.mDistances.end(),
                            [](int32_t d) { return d == 0; }));
    EXPECT_EQ(field.mMaxDistance, 0);
    EXPECT_TRUE(volume->mRegions.empty());
    EXPECT_TRUE(volume->mTriangles->empty());
}

TEST(NavRegions, SmallRegionsMergeIntoTheirNeighbourAndIdsCloseUp)
{
    // A row of spans 0-8 along x, linked left and right. Span 7 has no region; span 8 stands
    // alone beyond it.
    NavCompactHeightfield field;
    field.mSpans.resize(9);
    for (int32_t i = 0; i < 9; ++i)
    {
        field.mSpans[i].mX = i;
        field.mSpans[i].mLinks[1] = i < 8 ? i + 1 : -1;
        field.mSpans[i].mLinks[3] = i > 0 ? i - 1 : -1;
    }
    std::vector<NavRegion> regions(3);
    regions[0].mSpans = {4, 5, 6}; // small, touches region 1 through span 4's -x link
    regions[1].mSpans = {0, 1, 2, 3};
    regions[2].mSpans = {8}; // small, touches only span 7, which has no region
    for (int32_t r = 0; r < 3; ++r)
    {
        // Ids and the spans' mRegion are set to agree before the merge, as the neighbour's region
        // is found through the spans.
        regions[r].mId = r;
        for (const int32_t s : regions[r].mSpans)
        {
            field.mSpans[s].mRegion = r;
        }
    }
    field.MergeSmallRegions(regions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].mId, 0);
    // Region 0 was merged into region 1, so the larger one's spans come first and 4, 5, 6 are
    // appended. The survivor then moves from id 1 to 0.
    EXPECT_EQ(regions[0].mSpans, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(regions[1].mId, 1);
    // Small as it is, this region stays, since it has no neighbouring region to join; only its id
    // drops from 2 to 1.
    EXPECT_EQ(regions[1].mSpans, (std::vector<int32_t>{8}));
    // The spans have to carry the new ids too, and span 7 keeps -1.
    const int32_t expected[9] = {0, 0, 0, 0, 0, 0, 0, -1, 1};
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(field.mSpans[i].mRegion, expected[i]) << i;
    }
}

TEST(NavRegions, DistancesSpreadOnlyAlongLinks)
{
    // Span 0 misses links: a border span. Span 1 has all four links, to span 0: one step in.
    // Span 2 is linked all round, but only to itself: no border span reaches it.
    NavCompactHeightfield field;
    field.mSpans.resize(3);
    // The other three links keep their initial value, which must mean no link for span 0 to count
    // as border.
    field.mSpans[0].mLinks[1] = 1;
    field.mSpans[1].mLinks[0] = 0;
    field.mSpans[1].mLinks[1] = 0;
    field.mSpans[1].mLinks[2] = 0;
    field.mSpans[1].mLinks[3] = 0;
    for (int32_t d = 0; d < 4; ++d)
    {
        field.mSpans[2].mLinks[d] = 2; // linked only to itself, all round
    }
    field.BuildDistanceField();
    // Distance 0 at span 0 spreads along its link to span 1 as 1. Span 2 has all four links, so it
    // is no border itself, and stays at -1 for unreached; the maximum ignores it.
    EXPECT_EQ(field.mDistances, (std::vector<int32_t>{0, 1, -1}));
    EXPECT_EQ(field.mMaxDistance, 1);
}
