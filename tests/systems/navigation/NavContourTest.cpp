#include "engine/core/Random.h"
#include "tests/systems/navigation/NavFixtures.h"

#include <gtest/gtest.h>

using namespace TolvekEngine;
using TolvekTest::BuildVolume;
using TolvekTest::MakeBox;

namespace
{

void ExpectPoints(const std::vector<float3>& actual, const std::vector<float3>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(actual[i].z, expected[i].z) << i;
    }
}

// A flat grid of width x depth spans at height 0 linked to their grid neighbours.
NavCompactHeightfield MakeGrid(int32_t width, int32_t depth)
{
    NavCompactHeightfield field;
    field.mWidth = static_cast<float>(width);
    field.mDepth = static_cast<float>(depth);
    const auto index = [depth](int32_t x, int32_t z) { return x * depth + z; };
    field.mSpans.resize(static_cast<size_t>(width * depth));
    for (int32_t x = 0; x < width; ++x)
    {
        for (int32_t z = 0; z < depth; ++z)
        {
            NavCompactSpan& s = field.mSpans[index(x, z)];
            s.mX = x;
            s.mZ = z;
            s.mLinks[0] = z + 1 < depth ? index(x, z + 1) : -1;
            s.mLinks[1] = x + 1 < width ? index(x + 1, z) : -1;
            s.mLinks[2] = z > 0 ? index(x, z - 1) : -1;
            s.mLinks[3] = x > 0 ? index(x - 1, z) : -1;
        }
    }
    return field;
}

NavRegion MakeRegion(NavCompactHeightfield& field, int32_t id, const std::vector<int32_t>& spans)
{
    NavRegion region;
    region.mId = id;
    region.mSpans = spans;
    for (const int32_t s : spans)
    {
        field.mSpans[s].mRegion = id;
    }
    return region;
}

} // namespace

TEST(NavContours, TheFloorRegionIsOutlinedInWalkingOrder)
{
    NavVertexPool pool;
    const auto volume = BuildVolume({0, -1, 0}, {8, 4, 8}, {MakeBox({0, -1, 0}, {8, 0, 8})}, pool);
    ASSERT_EQ(volume->mContours->mContours.size(), 1u);
    // The walk starts at the (+x, -z) corner of cell (1, 1), goes up the x = 1 side and round;
    // the whole outline borders spans without region, so it is simplified as one polyline.
    ExpectPoints(volume->mContours->mContours[0].mPoints,
                 {{2, 0, 1}, {1, 0, 1}, {1, 0, 7}, {7, 0, 7}, {7, 0, 1}, {3, 0, 1}});
    EXPECT_FLOAT_EQ(volume->mContours->mBoundsMax.z, 8.0f);
}

TEST(NavContours, FindContourStartNeedsTwoAdjacentDirectionsInTheRegion)
{
    NavCompactHeightfield field = MakeGrid(4, 4);
    // The inner 2 x 2 block, listed from its (+x, +z) span.
    const NavRegion region = MakeRegion(field, 0, {10, 6, 9, 5});
    int32_t span = -1;
    int32_t direction = -1;
    ASSERT_TRUE(field.FindContourStart(region, span, direction));
    EXPECT_EQ(span, 10); // (2, 2): region at -z and -x, directions 2 and 3
    EXPECT_EQ(direction, 1);

    NavCompactHeightfield row = MakeGrid(5, 3);
    const NavRegion line = MakeRegion(row, 0, {4, 7, 10}); // (1..3, 1): opposite directions only
    EXPECT_FALSE(row.FindContourStart(line, span, direction));
    NavContour contour;
    EXPECT_FALSE(row.TraceContour(line, contour));
}

TEST(NavContours, RegionsSharingASideMeetAtTheSamePoints)
{
    // A 6 x 4 grid: border ring; region 0 over x 1-2, region 1 over x 3-4, z 1-2.
    NavCompactHeightfield field = MakeGrid(6, 4);
    const auto at = [](int32_t x, int32_t z) { return x * 4 + z; };
    const NavRegion left = MakeRegion(field, 0, {at(1, 1), at(2, 1), at(1, 2), at(2, 2)});
    const NavRegion right = MakeRegion(field, 1, {at(3, 1), at(4, 1), at(3, 2), at(4, 2)});

    NavContour leftContour;
    ASSERT_TRUE(field.TraceContour(left, leftContour));
    ExpectPoints(leftContour.mPoints,
                 {{3, 0, 3}, {3, 0, 1}, {3, 0, 1}, {1, 0, 1}, {1, 0, 3}, {3, 0, 3}});

    // The right region's walk starts on the shared side's far end: its first stretch, along
    // the left region, keeps both shared corners.
    NavContour rightContour;
    ASSERT_TRUE(field.TraceContour(right, rightContour));
    ExpectPoints(rightContour.mPoints,
                 {{3, 0, 1}, {3, 0, 3}, {3, 0, 3}, {5, 0, 3}, {5, 0, 1}, {3, 0, 1}});
}

TEST(NavContours, TheWalkStopsAfterTenThousandSteps)
{
    struct Case
    {
        float mLength;
        size_t mContours;
    };
    // A floor 4 deep: its region is 2 cells deep and length - 2 long, with 2 (length - 2) + 4
    // corners, all but the start one walked: 9999 steps for length 5000, 10001 for 5001.
    for (const Case c : {Case{5000.0f, 1}, Case{5001.0f, 0}})
    {
        NavVertexPool pool;
        const auto volume = BuildVolume({0, -1, 0}, {c.mLength, 4, 4},
                                        {MakeBox({0, -1, 0}, {c.mLength, 0, 4})}, pool);
        ASSERT_EQ(volume->mRegions.size(), 1u) << c.mLength;
        EXPECT_EQ(volume->mContours->mContours.size(), c.mContours) << c.mLength;
    }
}

TEST(NavContours, SimplifyPolylineKeepsEndsAndFarPoints)
{
    struct Case
    {
        const char* mName;
        std::vector<float3> mIn;
        std::vector<float3> mOut;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one point", {{1, 2, 3}}, {{1, 2, 3}}},
        {"three points keep only their ends",
         {{0, 0, 0}, {5, 0, 5}, {10, 0, 0}},
         {{0, 0, 0}, {10, 0, 0}}},
        {"a point 1 off the line splits",
         {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 0}},
         {{0, 0, 0}, {1, 0, 1}, {3, 0, 0}}},
        {"0.5 off is within the tolerance",
         {{0, 0, 0}, {1, 0, 0.5f}, {2, 0, 0}, {3, 0, 0}},
         {{0, 0, 0}, {3, 0, 0}}},
        {"height counts too",
         {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 0, 0}},
         {{0, 0, 0}, {1, 2, 0}, {3, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        ExpectPoints(SimplifyPolyline(c.mIn), c.mOut);
    }

    // Long walks: a straight one becomes its ends; a zigzag splits at nearly every point
    // without growing the call stack.
    std::vector<float3> straight;
    std::vector<float3> zigzag;
    for (int i = 0; i < 2001; ++i)
    {
        straight.push_back({static_cast<float>(i), 0.0f, 0.0f});
        zigzag.push_back({static_cast<float>(i), 0.0f, static_cast<float>((i % 2) * 2)});
    }
    ExpectPoints(SimplifyPolyline(straight), {{0, 0, 0}, {2000, 0, 0}});
    const std::vector<float3> kept = SimplifyPolyline(zigzag);
    EXPECT_GT(kept.size(), 1900u);
    EXPECT_FLOAT_EQ(kept.front().x, 0.0f);
    EXPECT_FLOAT_EQ(kept.back().x, 2000.0f);
}

TEST(NavContours, PointLineDistance)
{
    EXPECT_FLOAT_EQ(PointLineDistance({1, 2, 0}, {0, 0, 0}, {4, 0, 0}), 2.0f);
    EXPECT_FLOAT_EQ(PointLineDistance({5, 0, 3}, {0, 0, 0}, {4, 0, 0}), 3.0f); // beyond the end
    EXPECT_FLOAT_EQ(PointLineDistance({3, 4, 0}, {0, 0, 0}, {0, 0, 0}), 5.0f); // a = b
}
