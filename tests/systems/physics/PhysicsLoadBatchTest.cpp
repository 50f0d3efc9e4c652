// A batch of added objects must leave the broadphase with exactly the pairs that adding them
// one by one gives, also with objects that were in the world before the batch.
#include "engine/systems/PhysicsLoadBatch.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

using namespace PhysicsTestSupport;

namespace
{

class PhysicsLoadBatchTest : public PhysicsTest
{
protected:
    // One side of a pair: the owner entity and the collision group (body and picking box of an
    // entity share the owner).
    using End = std::pair<int, int>;

    static std::set<std::pair<End, End>> Pairs()
    {
        std::set<std::pair<End, End>> pairs;
        const btBroadphasePairArray& array =
            Physics().mBroadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i)
        {
            auto end = [](const btBroadphaseProxy* proxy)
            {
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return End{object->getUserIndex(), proxy->m_collisionFilterGroup};
            };
            End a = end(array[i].m_pProxy0);
            End b = end(array[i].m_pProxy1);
            if (b < a)
                std::swap(a, b);
            pairs.insert({a, b});
        }
        return pairs;
    }

    static std::vector<int> GhostList(int entity)
    {
        std::vector<int> listed =
            Registry().GetComponent<GhostObject>(entity).GetOverlappingEntities();
        std::sort(listed.begin(), listed.end());
        return listed;
    }

    // A wall that was there first, then a crowd around a ghost volume: overlapping dynamic
    // bodies, a static one, picking boxes and one body far away.
    struct Layout
    {
        int mGhost = -1;
        int mGhostLate = -1;
    };

    // The broadphase moves an object from its tree of new objects to the one of settled objects
    // within two pair updates; the wall is in the settled tree when the crowd comes.
    static void AddWall()
    {
        AddBody(Place(float3{1.0f, 0.0f, 0.0f}), 0.0f, float3{0.5f, 2.0f, 2.0f});
        Physics().mWorld->computeOverlappingPairs();
        Physics().mWorld->computeOverlappingPairs();
        ASSERT_EQ(Physics().mBroadphase->m_sets[1].m_leaves, 1);
    }

    static Layout AddCrowd()
    {
        Layout layout;
        layout.mGhost = Place(float3{});
        AddGhost(layout.mGhost, float3{2.0f, 2.0f, 2.0f});
        for (int i = 0; i < 6; ++i)
        {
            const int cell = Place(float3{-1.0f + 0.4f * static_cast<float>(i), 0.0f, 0.0f});
            AddBody(cell, 1.0f, float3{0.3f, 0.3f, 0.3f});
            AddPicking(cell, float3{0.3f, 0.3f, 0.3f});
        }
        AddBody(Place(float3{0.0f, 1.0f, 0.0f}), 0.0f, float3{0.5f, 0.5f, 0.5f});
        AddBody(Place(float3{50.0f, 0.0f, 0.0f}), 1.0f, float3{0.5f, 0.5f, 0.5f});
        // A ghost added after the bodies it overlaps.
        layout.mGhostLate = Place(float3{-1.0f, 0.0f, 0.0f});
        AddGhost(layout.mGhostLate, float3{0.5f, 0.5f, 0.5f});
        return layout;
    }
};

TEST_F(PhysicsLoadBatchTest, ABatchFilesThePairsOfSingleInserts)
{
    AddWall();
    const Layout single = AddCrowd();
    const auto singlePairs = Pairs();
    const auto singleGhost = GhostList(single.mGhost);
    const auto singleLate = GhostList(single.mGhostLate);
    ASSERT_FALSE(singlePairs.empty());
    ASSERT_GE(singleGhost.size(), 7u);
    ASSERT_FALSE(singleLate.empty());
    Reset();

    AddWall();
    Layout batched;
    {
        const PhysicsLoadBatch batch;
        batched = AddCrowd();
        // A nested batch does not end the outer one.
        {
            const PhysicsLoadBatch inner;
        }
        EXPECT_TRUE(GhostList(batched.mGhost).empty());
    }
    EXPECT_EQ(Pairs(), singlePairs);
    EXPECT_EQ(GhostList(batched.mGhost), singleGhost);
    EXPECT_EQ(GhostList(batched.mGhostLate), singleLate);

    // Later single inserts find their pairs again, and a step keeps them.
    const int extra = Place(float3{0.5f, 0.0f, 0.0f});
    AddBody(extra, 1.0f, float3{0.3f, 0.3f, 0.3f});
    const auto ghost = GhostList(batched.mGhost);
    EXPECT_TRUE(std::find(ghost.begin(), ghost.end(), extra) != ghost.end());
}

TEST_F(PhysicsLoadBatchTest, WithoutAWorldABatchDoesNothing)
{
    Physics().Shutdown();
    {
        const PhysicsLoadBatch batch;
        const int entity = Place(float3{});
        AddBody(entity, 1.0f, float3{0.5f, 0.5f, 0.5f});
        EXPECT_EQ(Registry().GetComponent<RigidBody>(entity).mBody, nullptr);
    }
    Physics().Init();
    EXPECT_FALSE(Physics().mBroadphase->m_deferedcollide);
}

} // namespace
