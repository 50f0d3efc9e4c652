/*
 * Checks how solid geometry becomes columns of height spans and, separately, the 2D clipping and
 * plane arithmetic. The voxel tests hand meshes and the bounds of a volume to BuildVolume, then
 * read the finished heightfield back, either slot by slot or through Runs, which flattens one
 * column into plain heights. The clipping tests call the free functions directly on small tables
 * whose results can be worked out by hand, point order included.
 */
#include "engine/systems/navigation/NavClipping.h"
#include "tests/systems/navigation/NavFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using namespace TolvekEngine;
using TolvekTest::BuildVolume;
using TolvekTest::MakeBox;

namespace
{

// Heights are world y values, not offsets from the bottom of the volume: a floor topped at y 0 in
// a volume starting at y -1 reads as 0.
struct SpanRun
{
    float mTop;
    float mBottom;
};

// The runs of the column at cell (x, z), lowest first.
std::vector<SpanRun> Runs(const NavHeightfield& field, int32_t x, int32_t z)
{
    std::vector<SpanRun> runs;
    // Spans are chained from the lowest upwards. A null head gives an empty list, which the
    // callers' size assertions catch before they index.
    const NavHeightSpan* span = field.mColumns.Get(field.ColumnKey(x, z)).get();
    for (; span; span = span->mNext.get())
    {
        runs.push_back({span->mTop, span->mBottom});
    }
    return runs;
}

NavInputMesh OneTriangle(const float3& a, const float3& b, const float3& c)
{
    NavInputMesh mesh;
    mesh.mVertices = {a, b, c};
    mesh.mIndices = {0, 1, 2};
    return mesh;
}

} // namespace

TEST(NavVoxelise, AFloorBoxGivesOneSpanPerCell)
{
    NavVertexPool pool;
    const auto volume = BuildVolume({0, -1, 0}, {8, 4, 8}, {MakeBox({0, -1, 0}, {8, 0, 8})}, pool);
    const NavHeightfield& field = *volume->mHeightfield;
    EXPECT_EQ(field.mWidth, 8.0f);
    EXPECT_EQ(field.mHeight, 5.0f);
    EXPECT_EQ(field.mDepth, 8.0f);
    ASSERT_EQ(field.mColumns.Count(), 64);
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t slot = 0; slot < field.mColumns.Count(); ++slot)
    {
        const NavHeightSpan& span = *field.mColumns.Value(slot);
        cells.insert({span.mX, span.mZ});
        // The key packs a cell as x * (depth + 1) + z, so a depth of 8 makes the factor 9 and cell
        // (2, 3) has key 21.
        EXPECT_EQ(field.mColumns.Key(slot), span.mX * 9 + span.mZ);
        EXPECT_EQ(span.mTop, 0.0f);
        EXPECT_EQ(span.mBottom, -1.0f);
        EXPECT_EQ(span.mNext, nullptr);
    }
    // Sixty-four slots could still repeat a cell; the set shows that they are distinct. Pairs sort
    // by x, then z, so the last is (7, 7).
    EXPECT_EQ(cells.size(), 64u);
    EXPECT_EQ(cells.begin()->first, 0);
    EXPECT_EQ(cells.rbegin()->first, 7);
    EXPECT_EQ(cells.rbegin()->second, 7);
}

TEST(NavVoxelise, HeightsSnapOutwardsToHalfUnits)
{
    struct Case
    {
        float mY;
        float mTop;
        float mBottom;
    };
    // Tops round up and bottoms round down to multiples of 0.5; a height already on a multiple
    // gives a span of no thickness. The case of -0.2 shows that rounding does not go towards zero:
    // the bottom becomes -0.5.
    const Case cases[] = {
        {0.3f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, {-0.2f, 0.0f, -0.5f}, {1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        NavVertexPool pool;
        NavInputMesh quad;
        quad.mVertices = {{0, c.mY, 0}, {0, c.mY, 1}, {1, c.mY, 1}, {1, c.mY, 0}};
        quad.mIndices = {0, 1, 2, 0, 2, 3};
        const auto volume = BuildVolume({0, -1, 0}, {1, 4, 1}, {quad}, pool);
        const std::vector<SpanRun> runs = Runs(*volume->mHeightfield, 0, 0);
        ASSERT_EQ(runs.size(), 1u) << c.mY;
        EXPECT_EQ(runs[0].mTop, c.mTop) << c.mY;
        EXPECT_EQ(runs[0].mBottom, c.mBottom) << c.mY;
    }
}

TEST(NavVoxelise, NearlyVerticalFacesGiveNoHeights)
{
    NavVertexPool pool;
    // Normal y of about 1e-6: below the 1e-5 limit, although the face covers cell (0, 0).
    const auto steep = BuildVolume({0, 0, 0}, {4, 4, 4},
                                   {OneTriangle({0, 0.25f, 0}, {1, 0.25f, 0}, {0, 1e6f, 1})}, pool);
    EXPECT_EQ(steep->mHeightfield->mColumns.Count(), 0);

    // A slope from 0.25 to 2.25 over the same cell: heights, snapped to [0, 2.5].
    const auto slope = BuildVolume(
        {0, 0, 0}, {4, 4, 4}, {OneTriangle({0, 0.25f, 0}, {1, 0.25f, 0}, {0, 2.25f, 1})}, pool);
    const std::vector<SpanRun> runs = Runs(*slope->mHeightfield, 0, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].mTop, 2.5f);
    EXPECT_EQ(runs[0].mBottom, 0.0f);
}

TEST(NavVoxelise, StackedBoxesMergeOnlyAcrossHalfUnitGaps)
{
    struct Case
    {
        float mUpperBottom;
        std::vector<std::pair<float, float>> mRuns; // {top, bottom}
    };
    // The lower box ends at 0 and the upper is 1 high, so an upper bottom of 0.5 gives one run
    // from -1 to 1.5, which swallows the half unit of air between them.
    const Case cases[] = {
        {0.5f, {{1.5f, -1.0f}}},               // voxels 0 and 0.5 are neighbours: one span
        {1.0f, {{0.0f, -1.0f}, {2.0f, 1.0f}}}, // a gap of 1: two spans
        {-0.5f, {{0.5f, -1.0f}}},              // overlapping: equal heights stay in one run
    };
    for (const Case& c : cases)
    {
        NavVertexPool pool;
        const auto volume =
            BuildVolume({0, -1, 0}, {1, 4, 1},
                        {MakeBox({0, -1, 0}, {1, 0, 1}),
                         MakeBox({0, c.mUpperBottom, 0}, {1, c.mUpperBottom + 1.0f, 1})},
                        pool);
        const std::vector<SpanRun> runs = Runs(*volume->mHeightfield, 0, 0);
        ASSERT_EQ(runs.size(), c.mRuns.size()) << c.mUpperBottom;
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(runs[i].mTop, c.mRuns[i].first) << c.mUpperBottom;
            EXPECT_EQ(runs[i].mBottom, c.mRuns[i].second) << c.mUpperBottom;
        }
    }
}

TEST(NavVoxelise, TheColumnAtTheFarZEdgeIsItsOwn)
{
    NavVertexPool pool;
    // Depth 8: nearest(8.6) - 1 reaches z = 8, one cell past the depth.
    const auto volume =
        BuildVolume({0, -1, 0}, {8, 4, 8.6f}, {MakeBox({0, -1, 0}, {8, 0, 8.6f})}, pool);
    const NavHeightfield& field = *volume->mHeightfield;
    EXPECT_EQ(field.mColumns.Count(), 72); // x 0-7, z 0-8
    for (int32_t x = 0; x < 8; ++x)
    {
        // With a factor of 8 instead of 9, cells (0, 8) and (1, 0) would both have key 8. Here
        // they are 8 and 9.
        const NavHeightSpan* edge = field.mColumns.Get(x * 9 + 8).get();
        ASSERT_NE(edge, nullptr) << x;
        EXPECT_EQ(edge->mX, x);
        EXPECT_EQ(edge->mZ, 8);
        // For x = 7 this asks for key 72, one past the last column at 7 * 9 + 8 = 71, so the
        // result is looked at only for smaller x.
        const NavHeightSpan* next = field.mColumns.Get((x + 1) * 9).get();
        if (x < 7)
        {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->mX, x + 1);
            EXPECT_EQ(next->mZ, 0);
        }
    }
    // The compact heightfield keeps them apart too, and links the edge cells.
    const NavCompactHeightfield& compact = *volume->mCompactHeightfield;
    EXPECT_EQ(compact.mSpans.size(), 72u);
    const int32_t edge = TolvekTest::FindSpan(compact, 3, 8, 0.0f);
    ASSERT_GE(edge, 0);
    // Link 2 leads to the neighbour at z - 1 and link 0 to the one at z + 1, with -1 where there
    // is none.
    EXPECT_EQ(compact.mSpans[edge].mLinks[2], TolvekTest::FindSpan(compact, 3, 7, 0.0f));
    EXPECT_EQ(compact.mSpans[edge].mLinks[0], -1);
    EXPECT_EQ(compact.mSpans[TolvekTest::FindSpan(compact, 3, 7, 0.0f)].mLinks[0], edge);
}

TEST(NavClipping, SortAroundCentroidOrdersByFallingAngle)
{
    struct Case
    {
        std::vector<NavPoint2> mIn;
        std::vector<NavPoint2> mOut;
    };
    // The angles match atan2(cx - x, cy - y) about the centroid (cx, cy). In the first case that
    // is (1/3, 1/3), so (0, 1) gives atan2(1/3, -2/3) = 153.4 degrees and comes first.
    const Case cases[] = {
        // angles 45, -63.4 and 153.4 degrees
        {{{0, 0}, {1, 0}, {0, 1}}, {{0, 1}, {0, 0}, {1, 0}}},
        // a square comes out in the cell-corner order
        {{{1, 1}, {0, 0}, {1, 0}, {0, 1}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
        // (0, 0) and (1, 1) share the angle: the one greater on both axes first
        {{{0, 0}, {1, 1}, {3, 3}}, {{1, 1}, {0, 0}, {3, 3}}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<NavPoint2> points = c.mIn;
        SortAroundCentroid(points);
        ASSERT_EQ(points.size(), c.mOut.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_EQ(points[i].x, c.mOut[i].x) << i;
            EXPECT_EQ(points[i].y, c.mOut[i].y) << i;
        }
    }
}

TEST(NavClipping, ClipPolygonKeepsWhatLiesInside)
{
    // The corner order decides which way the normals point; this is the order SortAroundCentroid
    // gives a square.
    const std::vector<NavClipEdge> unitSquare = BuildClipEdges({{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(unitSquare.size(), 4u);
    EXPECT_EQ(unitSquare[0].mNormalX, 1.0f); // every normal points into the square
    EXPECT_EQ(unitSquare[1].mNormalZ, 1.0f);
    EXPECT_EQ(unitSquare[2].mNormalX, -1.0f);
    EXPECT_EQ(unitSquare[3].mNormalZ, -1.0f);

    struct Case
    {
        const char* mName;
        std::vector<NavPoint2> mSubject;
        std::vector<NavClipEdge> mEdges;
        std::vector<NavPoint2> mOut;
    };
    // A step along the subject emits its end point when that is inside, preceded by the crossing
    // point when the start was outside. So four edges turn an untouched triangle four times, which
    // leaves it one step on. In the touching case the crossings coincide with corners: (1, 1) and
    // (1, 0) each come out twice, and the polygon has no area.
    const Case cases[] = {
        {"inside: each edge turns the list by one",
         {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}},
         unitSquare,
         {{0.75f, 0.25f}, {0.25f, 0.75f}, {0.25f, 0.25f}}},
        {"outside", {{2, 0}, {3, 0}, {2, 1}}, unitSquare, {}},
        {"half plane x >= 0.5",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{0.5f, 0.0f, 1.0f, 0.0f}},
         {{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}},
        {"touching along an edge counts as inside",
         {{1, 0}, {2, 0}, {2, 1}, {1, 1}},
         unitSquare,
         {{1, 1}, {1, 0}, {1, 0}, {1, 1}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<NavPoint2> out = ClipPolygon(c.mSubject, c.mEdges);
        ASSERT_EQ(out.size(), c.mOut.size()) << c.mName;
        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_FLOAT_EQ(out[i].x, c.mOut[i].x) << c.mName << " " << i;
            EXPECT_FLOAT_EQ(out[i].y, c.mOut[i].y) << c.mName << " " << i;
        }
    }
}

TEST(NavClipping, PlaneFromPointsGivesUnitNormalDistanceAndLength)
{
    struct Case
    {
        float3 mP1, mP2, mP3;
        float3 mNormal;
        float mDistance;
        float mLength;
    };
    const float r = 1.0f / std::sqrt(3.0f);
    // The normal is (p2 - p1) x (p3 - p1) made unit length, and the returned length is that of the
    // product before scaling. Second case: (0, 0, 2) x (2, 0, 0) = (0, 4, 0), so length 4, normal
    // (0, 1, 0) and distance 2.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 0.0f, 1.0f},
        {{0, 2, 0}, {0, 2, 2}, {2, 2, 0}, {0, 1, 0}, 2.0f, 4.0f},
        {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {0, 0, 1}, 0.0f, 12.0f},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {r, r, r}, r, std::sqrt(3.0f)},
    };
    for (const Case& c : cases)
    {
        NavPlane plane;
        EXPECT_FLOAT_EQ(PlaneFromPoints(c.mP1, c.mP2, c.mP3, plane), c.mLength);
        EXPECT_FLOAT_EQ(plane.mNormal.x, c.mNormal.x);
        EXPECT_FLOAT_EQ(plane.mNormal.y, c.mNormal.y);
        EXPECT_FLOAT_EQ(plane.mNormal.z, c.mNormal.z);
        EXPECT_NEAR(plane.mDistance, c.mDistance, 1e-6f);
    }
    NavPlane untouched;
    // Points on one line have a zero cross product, so a return of 0 means that they span no
    // plane.
    EXPECT_EQ(PlaneFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, untouched), 0.0f);
}
