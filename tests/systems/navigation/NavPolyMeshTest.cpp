/*
 * Checks the later half of the navigation build on small hand-made shapes: contour points are
 * welded into indexed polygons, polygons are cut into triangles by ear clipping, and vertices are
 * shared through a pool and linked as graph nodes. The polygon and triangle tests call
 * BuildPolyMesh and TriangulatePolygon directly, so expected indices and corner orders can be
 * worked out by hand. The rest exercise link costs, the pool's position tolerance and the pruning
 * of vertices that nobody else holds.
 */
#include "engine/core/Random.h"
#include "tests/systems/navigation/NavFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TolvekEngine;
using TolvekTest::BuildVolume;
using TolvekTest::MakeBox;

namespace
{

// A null vertex ends only this helper, before the position is read; the caller's loop carries on
// with the next corner.
void ExpectAt(const NM_Vertex* vertex, const float3& p)
{
    ASSERT_NE(vertex, nullptr);
    EXPECT_FLOAT_EQ(vertex->mPosition.x, p.x);
    EXPECT_FLOAT_EQ(vertex->mPosition.y, p.y);
    EXPECT_FLOAT_EQ(vertex->mPosition.z, p.z);
}

// Each outline becomes one contour in the given order, which matters because vertex indices are
// handed out in order of first use.
NavContourSet MakeContours(const std::vector<std::vector<float3>>& outlines)
{
    NavContourSet set;
    for (const std::vector<float3>& points : outlines)
    {
        set.mContours.push_back({points});
    }
    return set;
}

} // namespace

TEST(NavPolyMesh, PointsWeldAtOneXAndZWithinHalfAUnitInHeight)
{
    NavVertexPool pool;
    std::vector<std::shared_ptr<NM_Vertex>> vertices;
    // The first outline makes vertices 0, 1 and 2. In the second, (4, 0.5, 0) reuses 1, while (0,
    // 0.75, 0) and (4, 0, 4) become 3 and 4. A height gap of exactly 0.5 still welds.
    const NavContourSet contours = MakeContours({
        {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}},
        {{4, 0.5f, 0}, {0, 0.75f, 0}, {4, 0, 4}}, // 0.5 above vertex 1: welded; 0.75 above 0: not
    });
    const auto mesh = BuildPolyMesh(contours, vertices, pool);
    ASSERT_EQ(mesh->mVertices.size(), 5u);
    EXPECT_FLOAT_EQ(mesh->mVertices[1].y, 0.0f); // the first one's height
    EXPECT_FLOAT_EQ(mesh->mVertices[3].y, 0.75f);
    ASSERT_EQ(mesh->mPolygons.size(), 2u);
    EXPECT_EQ(mesh->mPolygons[0], (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->mPolygons[1], (std::vector<int32_t>{1, 3, 4}));
    ASSERT_EQ(vertices.size(), 5u);
    // The shared vertices run parallel to mesh->mVertices, so index 3 names the same point in
    // both.
    ExpectAt(vertices[3].get(), {0, 0.75f, 0});
    EXPECT_EQ(pool.Vertices().size(), 5u);
}

TEST(NavPolyMesh, RepeatedIndicesAreDroppedAndShortPolygonsRemoved)
{
    struct Case
    {
        const char* mName;
        std::vector<float3> mOutline;
        std::vector<std::vector<int32_t>> mPolygons;
    };
    // Before clean-up the outlines index as 0 1 1 2 0, as 0 0 1 and as 0 1 0 0 2. Equal neighbours
    // collapse, and a last index equal to the first goes too. The second case is left with two
    // indices, too few for a polygon. In the third, vertex 0 stays twice because 1 lies between
    // its two uses.
    const Case cases[] = {
        {"closing and doubled points",
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 0}},
         {{0, 1, 2}}},
        {"two distinct points", {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, {}},
        {"a wrap-around repeat",
         {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 4}},
         {{0, 1, 0, 2}}},
    };
    for (const Case& c : cases)
    {
        NavVertexPool pool;
        std::vector<std::shared_ptr<NM_Vertex>> vertices;
        const auto mesh = BuildPolyMesh(MakeContours({c.mOutline}), vertices, pool);
        EXPECT_EQ(mesh->mPolygons, c.mPolygons) << c.mName;
    }
}

TEST(NavPolyMesh, AConvexQuadGivesTwoTrianglesFirstEarFirst)
{
    SeedRand(1);
    NavVertexPool pool;
    NavPolyMesh mesh;
    // Corners in this order, up z first and then along x, count as convex; ear clipping depends on
    // that winding.
    mesh.mVertices = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    std::vector<NavTriangle> triangles;
    TriangulatePolygon(triangles, mesh, {0, 1, 2, 3}, pool);
    ASSERT_EQ(triangles.size(), 2u);
    // The ear at the first vertex, with its neighbours prev then next; then the rest.
    ExpectAt(triangles[0].mCorners[0], {0, 0, 0});
    // The vertex before index 0 wraps round to index 3, which is (4, 0, 0).
    ExpectAt(triangles[0].mCorners[1], {4, 0, 0});
    ExpectAt(triangles[0].mCorners[2], {0, 0, 4});
    ExpectAt(triangles[1].mCorners[0], {0, 0, 4});
    ExpectAt(triangles[1].mCorners[1], {4, 0, 0});
    ExpectAt(triangles[1].mCorners[2], {4, 0, 4});
    // Each triangle draws three values for its colour, so the first starts at draw one, 41, and
    // the second at draw four, 26500.
    EXPECT_FLOAT_EQ(triangles[0].mColour.x, 41.0f / 32767.0f);
    EXPECT_FLOAT_EQ(triangles[1].mColour.x, 26500.0f / 32767.0f);
    EXPECT_EQ(pool.Vertices().size(), 4u);

    // The other winding turns right at every corner: all reflex, no ear, no triangle.
    std::vector<NavTriangle> none;
    TriangulatePolygon(none, mesh, {3, 2, 1, 0}, pool);
    EXPECT_TRUE(none.empty());
}

TEST(NavPolyMesh, AReflexCornerInsideAnEarBlocksIt)
{
    NavVertexPool pool;
    NavPolyMesh mesh;
    // An L whose corner (2, 2) is reflex. The corner (0, 4) becomes an ear only once (2, 2) has
    // turned convex: until then (2, 2) lies inside its triangle.
    mesh.mVertices = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    std::vector<NavTriangle> triangles;
    // Corner 0 is clipped first. Corner 1 would then span (2, 0), (0, 4) and (4, 4), which
    // contains (2, 2), so it is passed over and corner 2 goes next. Clipping (2, 0) after that
    // leaves the last three corners as one triangle.
    TriangulatePolygon(triangles, mesh, {0, 1, 2, 3, 4, 5}, pool);
    const float3 expected[4][3] = {
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 4}},
        {{4, 0, 4}, {0, 0, 4}, {4, 0, 2}},
        {{2, 0, 0}, {2, 0, 2}, {0, 0, 4}},
        {{0, 0, 4}, {2, 0, 2}, {4, 0, 2}},
    };
    // The areas 4, 4, 2 and 2 add up to 12, which is the L itself: 4 x 4 less the missing 2 x 2.
    ASSERT_EQ(triangles.size(), 4u);
    for (size_t t = 0; t < 4; ++t)
    {
        for (int c = 0; c < 3; ++c)
        {
            SCOPED_TRACE(testing::Message() << t << "," << c);
            ExpectAt(triangles[t].mCorners[c], expected[t][c]);
        }
    }
}

TEST(NavGraph, LinksAreSquaredHorizontalDistancesNeverBetweenEqualXAndZ)
{
    // The links hold nodes weakly, so these locals are what keep the linked nodes alive.
    const auto a = MakeNavVertex({0, 0, 0});
    const auto above = MakeNavVertex({0, 3, 0});
    const auto b = MakeNavVertex({3, 5, 4});
    a->mNode->AddNeighbour(above->mNode);
    EXPECT_TRUE(a->mNode->mNeighbours.empty());
    a->mNode->AddNeighbour(b->mNode);
    // Adding the same neighbour twice must leave a single link.
    a->mNode->AddNeighbour(b->mNode);
    ASSERT_EQ(a->mNode->mNeighbours.size(), 1u);
    EXPECT_FLOAT_EQ(a->mNode->mNeighbours[0].mCost, 25.0f); // 3^2 + 4^2, y ignored

    // Two steps of 1 cost 2; one step of 2 costs 4.
    const auto one = MakeNavVertex({1, 0, 0});
    const auto two = MakeNavVertex({2, 0, 0});
    one->mNode->AddNeighbour(two->mNode);
    a->mNode->AddNeighbour(one->mNode);
    a->mNode->AddNeighbour(two->mNode);
    // Links keep the order they were added in: b, one, two. With squared costs the way through one
    // is cheaper than the direct link although both are equally long, so a path's cost is not its
    // length.
    EXPECT_FLOAT_EQ(a->mNode->mNeighbours[1].mCost + one->mNode->mNeighbours[0].mCost, 2.0f);
    EXPECT_FLOAT_EQ(a->mNode->mNeighbours[2].mCost, 4.0f);

    const auto freshVertex = MakeNavVertex({1, 2, 3});
    const NM_Vertex& fresh = *freshVertex;
    EXPECT_EQ(fresh.mNode->mF + fresh.mNode->mG + fresh.mNode->mH, 0.0f);
    EXPECT_FALSE(fresh.mNode->mOpen || fresh.mNode->mClosed || fresh.mReflex || fresh.mConvex);
    EXPECT_EQ(fresh.mNode->mParent, nullptr);
    EXPECT_FLOAT_EQ(fresh.mNode->mPosition.z, 3.0f);
}

TEST(NavVertexPool, OneVertexPerPosition)
{
    NavVertexPool pool;
    const NM_Vertex* a = pool.GetOrCreateVertex({1, 2, 3}).get();
    EXPECT_EQ(pool.GetOrCreateVertex({1, 2, 3}).get(), a);
    // Floats just above 3 are about 2.4e-7 apart, far more than the tolerance of 2^-52, about
    // 2.2e-16, so there only equal values match.
    EXPECT_NE(pool.GetOrCreateVertex({1, 2, 3.0000005f}).get(), a);
    // Within 2^-52 of each other: near zero that is more than equality.
    const NM_Vertex* zero = pool.GetOrCreateVertex({0, 5, 5}).get();
    EXPECT_EQ(pool.GetOrCreateVertex({-0.0f, 5, 5}).get(), zero);
    EXPECT_EQ(pool.GetOrCreateVertex({1e-20f, 5, 5}).get(), zero);
    // 1e-10 is well above the tolerance, while 1e-20 above is below it and counts as zero.
    const NM_Vertex* tiny = pool.GetOrCreateVertex({1e-10f, 5, 5}).get();
    EXPECT_NE(tiny, zero);
    // Nothing lies within the tolerance of a NaN or an infinity.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A difference with NaN is NaN, and so is infinity minus infinity; no comparison with it
    // holds, so each of these four calls adds a vertex.
    EXPECT_NE(pool.GetOrCreateVertex({nan, 0, 0}).get(), pool.GetOrCreateVertex({nan, 0, 0}).get());
    EXPECT_NE(pool.GetOrCreateVertex({inf, 0, 0}).get(), pool.GetOrCreateVertex({inf, 0, 0}).get());
    // Two near (1, 2, 3), zero, tiny, two NaN and two infinite ones.
    EXPECT_EQ(pool.Vertices().size(), 8u);
}

TEST(NavVertexPool, PruneKeepsHeldVerticesInOrderAndDropsDeadLinks)
{
    NavVertexPool pool;
    std::vector<std::shared_ptr<NM_Vertex>> held;
    pool.GetOrCreateVertex({0, 0, 0});
    held.push_back(pool.GetOrCreateVertex({1, 0, 0}));
    pool.GetOrCreateVertex({2, 0, 0});
    held.push_back(pool.GetOrCreateVertex({3, 0, 0}));
    held.push_back(pool.GetOrCreateVertex({4, 0, 0}));
    // Binding a reference adds no owner, so the vertices at 0 and 2 stay held by the pool alone.
    // It shows the pool's live list, so these indices are good only until the prune.
    const auto& all = pool.Vertices();
    // The links to doomed vertices stand on both sides of the live one, so the prune has to remove
    // the first and the last and keep the middle.
    held[0]->mNode->AddNeighbour(all[0]->mNode);
    held[0]->mNode->AddNeighbour(held[1]->mNode);
    held[0]->mNode->AddNeighbour(all[2]->mNode);

    pool.PruneVertices();
    ASSERT_EQ(pool.Vertices().size(), 3u);
    EXPECT_EQ(pool.Vertices()[0], held[0]);
    EXPECT_EQ(pool.Vertices()[1], held[1]);
    EXPECT_EQ(pool.Vertices()[2], held[2]);
    ASSERT_EQ(held[0]->mNode->mNeighbours.size(), 1u);
    EXPECT_EQ(held[0]->mNode->mNeighbours[0].mNode.lock(), held[1]->mNode);
    // The index follows the new order.
    EXPECT_EQ(pool.GetOrCreateVertex({3, 0, 0}), held[1]);
    // The prune dropped this position, so the call makes a new vertex and the count goes from 3 to
    // 4; the lookup of (3, 0, 0) added none.
    EXPECT_NE(pool.GetOrCreateVertex({2, 0, 0}).get(), nullptr);
    EXPECT_EQ(pool.Vertices().size(), 4u);
}
