/*
 * Checks path finding on a navigation mesh baked from boxes in a real physics world. The mesh
 * tests first place the volume, the solids and the requesting cell, then call BuildMesh, then ask
 * Nav() for a path or a volume, because the bake works from what stands in the world at that
 * moment. The smoothing tests skip the bake and hand SmoothPath a chain of loose nodes, so the
 * result rests on rays and heights alone.
 */
#include "engine/systems/navigation/NavPathFinding.h"
#include "tests/systems/navmesh/NavMeshTestSupport.h"

#include <cmath>

using namespace NavMeshTestSupport;

namespace
{

class NavPath : public NavMeshTest
{
protected:
    // A 16 x 16 floor in one volume.
    static int FloorVolume()
    {
        const int volume = Volume({0, -1, 0}, {16, 7, 16});
        StaticBox({0, -1, 0}, {16, 0, 16});
        return volume;
    }

    static bool Sees(const float3& a, const float3& b)
    {
        // RayCast returns -1 for a clear ray and the struck entity otherwise; the hit point has to
        // be passed but is not read here.
        float3 hit;
        return Physics().RayCast(a, b, hit) == -1;
    }

    // A chain of free nodes at the positions.
    struct Chain
    {
        // These pointers own the nodes that mNodes refers to, so a Chain has to outlive any use of
        // its deque.
        std::vector<std::shared_ptr<NM_Vertex>> mVertices;
        std::deque<AStarNode*> mNodes;
    };
    static Chain MakeChain(const std::vector<float3>& positions)
    {
        Chain chain;
        for (const float3& p : positions)
        {
            chain.mVertices.push_back(MakeNavVertex(p));
            chain.mNodes.push_back(chain.mVertices.back()->mNode.get());
        }
        return chain;
    }

    static void ExpectPoints(const std::vector<float3>& actual, const std::vector<float3>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_FLOAT_EQ(actual[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(actual[i].y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(actual[i].z, expected[i].z) << i;
        }
    }
};

} // namespace

TEST_F(NavPath, AWallIsWalkedAroundBySightLines)
{
    FloorVolume();
    StaticBox({7, 0, 0}, {9, 3, 12}); // open at z 12-16
    const int cell = Cell({3, 0.5f, 3});
    BuildMesh();
    ASSERT_TRUE(Nav().mCreated);

    std::vector<float3> path;
    ASSERT_TRUE(Nav().FindPath(cell, {3, 0.5f, 3}, {13, 0.5f, 3}, path));
    // The straight line at z = 3 is blocked by the wall, so at least one waypoint must lie between
    // start and goal.
    ASSERT_GE(path.size(), 3u);
    EXPECT_FLOAT_EQ(path.front().x, 3.0f);
    EXPECT_FLOAT_EQ(path.front().z, 3.0f);
    EXPECT_FLOAT_EQ(path.back().x, 13.0f);
    EXPECT_FLOAT_EQ(path.back().z, 3.0f);
    bool aroundTheEnd = false;
    for (size_t i = 0; i + 1 < path.size(); ++i)
    {
        EXPECT_TRUE(Sees(path[i], path[i + 1])) << i;
        EXPECT_LE(std::fabs(path[i].y - path[i + 1].y), 1.0f) << i;
        aroundTheEnd = aroundTheEnd || path[i].z >= 12.0f;
    }
    EXPECT_TRUE(aroundTheEnd);
    EXPECT_FALSE(Sees({3, 0.5f, 3}, {13, 0.5f, 3}));

    // Every node the search touched is idle again.
    for (const auto& vertex : Nav().mVertexPool.Vertices())
    {
        const AStarNode& node = *vertex->mNode;
        EXPECT_EQ(node.mF + node.mG + node.mH, 0.0f);
        EXPECT_FALSE(node.mOpen || node.mClosed);
        EXPECT_EQ(node.mParent, nullptr);
    }
    EXPECT_TRUE(AStarSearch::GetInstance().mOpen.empty());
    EXPECT_TRUE(AStarSearch::GetInstance().mClosed.empty());
}

TEST_F(NavPath, StartAndGoalAtOneVertexGiveExactlyThoseTwoPoints)
{
    FloorVolume();
    const int cell = Cell({1.2f, 0.5f, 1.2f});
    BuildMesh();
    // (1, 0, 1), a corner of the floor's outline, is the nearest vertex to both.
    std::vector<float3> path;
    ASSERT_TRUE(Nav().FindPath(cell, {1.2f, 0.5f, 1.2f}, {1.4f, 0.7f, 1.3f}, path));
    ExpectPoints(path, {{1.2f, 0.5f, 1.2f}, {1.4f, 0.7f, 1.3f}});
}

TEST_F(NavPath, FailuresLeaveThePathUntouched)
{
    // A recognisable point put in beforehand shows whether a failed search cleared or appended to
    // the caller's path.
    std::vector<float3> path{{9, 9, 9}};
    // No mesh data at all.
    EXPECT_FALSE(Nav().FindPath(-1, {0, 0, 0}, {1, 0, 1}, path));

    FloorVolume();
    const int cell = Cell({3, 0.5f, 3});
    BuildMesh();
    // A goal farther than 100 from every vertex.
    EXPECT_FALSE(Nav().FindPath(cell, {3, 0.5f, 3}, {300, 0.5f, 3}, path));
    // A start that sees no vertex: under the floor.
    EXPECT_FALSE(Nav().FindPath(cell, {3, -5, 3}, {13, 0.5f, 3}, path));
    ExpectPoints(path, {{9, 9, 9}});
}

TEST_F(NavPath, SmoothingDropsAWaypointUpToAHeightStepOfOne)
{
    // Nothing in the world: every ray is clear.
    const Chain one = MakeChain({{0, 0, 0}, {5, 0.5f, 0}, {10, 1, 0}});
    // The height step is measured between the points that would become neighbours: 0 to 1 is just
    // allowed, so the middle goes. The start and goal arguments at y = 9 do not appear in the
    // result.
    ExpectPoints(SmoothPath({0, 9, 0}, {10, 9, 0}, one.mNodes), {{0, 0, 0}, {10, 1, 0}});

    const Chain steep = MakeChain({{0, 0, 0}, {5, 0.5f, 0}, {10, 1.5f, 0}});
    // The single steps are 0.5 and 1, but dropping the middle would join 0 to 1.5, so it stays.
    ExpectPoints(SmoothPath({0, 9, 0}, {10, 9, 0}, steep.mNodes),
                 {{0, 0, 0}, {5, 0.5f, 0}, {10, 1.5f, 0}});
}

TEST_F(NavPath, AHitAtTheWorldOriginBlocks)
{
    // The wall's face lies on x = 0: the ray along the x axis hits it exactly at (0, 0, 0).
    StaticBox({0, -1, -1}, {1, 1, 1});
    // Starting away from zero proves that the ray wrote the hit point, since the expected hit
    // equals a zeroed vector.
    float3 hit{1, 1, 1};
    EXPECT_GE(Physics().RayCast({-5, 0, 0}, {5, 0, 0}, hit), 0);
    EXPECT_FLOAT_EQ(hit.x, 0.0f);

    const Chain chain = MakeChain({{-5, 0, 0}, {0, 0, -5}, {5, 0, 0}});
    // All heights are equal, so just the blocked ray can keep the middle point.
    ExpectPoints(SmoothPath({-5, 0, 0}, {5, 0, 0}, chain.mNodes),
                 {{-5, 0, 0}, {0, 0, -5}, {5, 0, 0}});
}

TEST_F(NavPath, TheVolumeIsTheFirstOneOverlappingTheRequesterElseTheNearestCorner)
{
    const int first = Volume({0, -1, 0}, {16, 7, 16});
    const int second = Volume({8, -1, 0}, {24, 7, 16});
    const int far = Volume({100, -1, 0}, {116, 7, 16});
    const int inBoth = Cell({12, 0.5f, 8});
    const int outside = Cell({60, 0.5f, 60});
    BuildMesh();
    ASSERT_TRUE(Nav().mCreated);
    EXPECT_EQ(Nav().mData->FindVolumeFor(inBoth, {12, 0.5f, 8}), first);
    // Nearest corner of all: (24, -1, 16) of the second volume.
    EXPECT_EQ(Nav().mData->FindVolumeFor(outside, {60, 0.5f, 60}), second);
    // The same entity gets another volume here: without an overlap, the position passed in
    // decides, not the place of the entity.
    EXPECT_EQ(Nav().mData->FindVolumeFor(outside, {110, 0.5f, 60}), far);
}
