// The world's broadphase takes a batch of inserts without walking its tree and rebuilds it
// once: afterwards the tree must be whole (every proxy's leaf in it, links and boxes right)
// and shallow, whatever order the objects came in, and removals inside the batch must work.
#include "engine/systems/PhysicsBroadphase.h"
#include "engine/systems/PhysicsLoadBatch.h"
#include "tests/systems/physics/PhysicsTestSupport.h"

#include <cmath>
#include <set>
#include <vector>

using namespace PhysicsTestSupport;

namespace
{

struct TreeFacts
{
    int mLeaves = 0;
    int mDepth = 0;
    bool mLinksRight = true;
    bool mBoxesContained = true;
    std::set<const btDbvtNode*> mLeafNodes;
};

TreeFacts Inspect(const btDbvt& tree)
{
    TreeFacts facts;
    if (tree.m_root == nullptr)
        return facts;
    facts.mLinksRight = tree.m_root->parent == nullptr;
    struct Open
    {
        const btDbvtNode* mNode;
        int mDepth;
    };
    std::vector<Open> open{{tree.m_root, 1}};
    while (!open.empty())
    {
        const Open at = open.back();
        open.pop_back();
        facts.mDepth = std::max(facts.mDepth, at.mDepth);
        if (at.mNode->isleaf())
        {
            ++facts.mLeaves;
            facts.mLeafNodes.insert(at.mNode);
            continue;
        }
        for (const btDbvtNode* child : at.mNode->childs)
        {
            facts.mLinksRight = facts.mLinksRight && child->parent == at.mNode;
            facts.mBoxesContained =
                facts.mBoxesContained && at.mNode->volume.Contain(child->volume);
            open.push_back({child, at.mDepth + 1});
        }
    }
    return facts;
}

class PhysicsBroadphaseTest : public PhysicsTest
{
protected:
    static btDbvt& NewObjects() { return Physics().mBroadphase->m_sets[0]; }

    // Every object of the world in the tree of new objects has its proxy's leaf there.
    static void ExpectEveryProxyInTree(const TreeFacts& facts)
    {
        int found = 0;
        for (int i = 0; i < ObjectCount(); ++i)
        {
            const auto* proxy = static_cast<const btDbvtProxy*>(
                Physics().mWorld->getCollisionObjectArray()[i]->getBroadphaseHandle());
            ASSERT_NE(proxy, nullptr);
            if (proxy->stage == btDbvtBroadphase::STAGECOUNT)
                continue;
            EXPECT_TRUE(facts.mLeafNodes.count(proxy->leaf) == 1) << "object " << i;
            EXPECT_EQ(proxy->leaf->data, proxy);
            ++found;
        }
        EXPECT_EQ(found, facts.mLeaves);
    }
};

TEST_F(PhysicsBroadphaseTest, ABatchInLineOrderLeavesAWholeShallowTree)
{
    // Bodies sorted along a line: inserted one by one, this order deepens a tree the most.
    constexpr int kCount = 1000;
    // Objects of the tree before the batch are rebuilt into it too.
    constexpr int kBefore = 3;
    for (int i = 0; i < kBefore; ++i)
        AddBody(Place(float3{-10.0f * static_cast<float>(i + 1), 0.0f, 0.0f}), 1.0f,
                float3{0.5f, 0.5f, 0.5f});
    int middle = -1;
    {
        const PhysicsLoadBatch batch;
        for (int i = 0; i < kCount; ++i)
        {
            const int entity = Place(float3{static_cast<float>(i) * 2.0f, 0.0f, 0.0f});
            AddBody(entity, 0.0f, float3{0.5f, 0.5f, 0.5f});
            AddPicking(entity, float3{0.5f, 0.5f, 0.5f});
            if (i == kCount / 2)
                middle = entity;
        }
        EXPECT_TRUE(static_cast<PhysicsBroadphase*>(Physics().mBroadphase)->InBulkInserts());
    }
    EXPECT_FALSE(static_cast<PhysicsBroadphase*>(Physics().mBroadphase)->InBulkInserts());

    const TreeFacts facts = Inspect(NewObjects());
    EXPECT_EQ(facts.mLeaves, 2 * kCount + kBefore);
    EXPECT_EQ(NewObjects().m_leaves, 2 * kCount + kBefore);
    EXPECT_TRUE(facts.mLinksRight);
    EXPECT_TRUE(facts.mBoxesContained);
    EXPECT_LE(facts.mDepth, static_cast<int>(std::ceil(std::log2(2.0 * kCount + kBefore))) + 1);
    ExpectEveryProxyInTree(facts);

    // Queries walk the rebuilt tree.
    float3 hit;
    const float x = static_cast<float>(kCount / 2) * 2.0f;
    EXPECT_EQ(Physics().RayCast(float3{x, 10.0f, 0.0f}, float3{x, -10.0f, 0.0f}, hit), middle);

    // Later inserts walk the tree again, and the stages move objects on as before.
    const int late = Place(float3{-5.0f, 5.0f, 0.0f});
    AddBody(late, 0.0f, float3{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(NewObjects().m_leaves, 2 * kCount + kBefore + 1);
    for (int i = 0; i < 3; ++i)
        Physics().mWorld->computeOverlappingPairs();
    const TreeFacts settled = Inspect(Physics().mBroadphase->m_sets[1]);
    EXPECT_TRUE(settled.mLinksRight);
    EXPECT_EQ(Inspect(NewObjects()).mLeaves + settled.mLeaves, 2 * kCount + kBefore + 1);
}

TEST_F(PhysicsBroadphaseTest, RemovalsInsideABatchKeepTheTreeAndThePairsRight)
{
    // Pre-existing bodies, then a batch that adds a row of static bodies over the dynamic one
    // and removes some of them and the old static one again before it ends.
    const int old = Place(float3{0.0f, 0.0f, 0.0f});
    AddBody(old, 0.0f, float3{1.0f, 1.0f, 1.0f});
    const int kept = Place(float3{0.5f, 0.0f, 0.0f});
    AddBody(kept, 1.0f, float3{1.0f, 1.0f, 1.0f});
    std::vector<int> added;
    {
        const PhysicsLoadBatch batch;
        for (int i = 0; i < 40; ++i)
        {
            const int entity = Place(float3{static_cast<float>(i) * 0.5f, 0.0f, 0.0f});
            AddBody(entity, 0.0f, float3{0.4f, 0.4f, 0.4f});
            added.push_back(entity);
        }
        for (int i = 0; i < 40; i += 4)
            Registry().DestroyEntity(added[static_cast<size_t>(i)]);
        Registry().DestroyEntity(old);
    }
    const TreeFacts facts = Inspect(NewObjects());
    EXPECT_TRUE(facts.mLinksRight);
    EXPECT_TRUE(facts.mBoxesContained);
    EXPECT_EQ(facts.mLeaves, ObjectCount());
    ExpectEveryProxyInTree(facts);

    // No pair names a removed body; the dynamic body is paired with the survivors it meets.
    std::set<int> removed{old};
    for (int i = 0; i < 40; i += 4)
        removed.insert(added[static_cast<size_t>(i)]);
    const btBroadphasePairArray& pairs =
        Physics().mBroadphase->getOverlappingPairCache()->getOverlappingPairArray();
    std::set<std::pair<int, int>> named;
    for (int i = 0; i < pairs.size(); ++i)
    {
        const int a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)
                          ->getUserIndex();
        const int b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)
                          ->getUserIndex();
        EXPECT_EQ(removed.count(a), 0u);
        EXPECT_EQ(removed.count(b), 0u);
        named.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(named.count({std::min(kept, added[2]), std::max(kept, added[2])}), 1u);
    EXPECT_EQ(named.count({std::min(kept, added[1]), std::max(kept, added[1])}), 1u);
}

TEST_F(PhysicsBroadphaseTest, RebuildingATreeOfSingleInsertsKeepsItsLeaves)
{
    // A tree outside any world, grown by Bullet's own inserts in line order.
    btDbvt tree;
    std::vector<btDbvtNode*> leaves;
    for (int i = 0; i < 300; ++i)
    {
        const btVector3 low(static_cast<float>(i), 0.0f, 0.0f);
        leaves.push_back(
            tree.insert(btDbvtVolume::FromMM(low, low + btVector3(1.0f, 1.0f, 1.0f)), nullptr));
    }
    const int depthBefore = Inspect(tree).mDepth;
    RebuildBalanced(tree);
    const TreeFacts facts = Inspect(tree);
    EXPECT_EQ(facts.mLeafNodes, std::set<const btDbvtNode*>(leaves.begin(), leaves.end()));
    EXPECT_TRUE(facts.mLinksRight);
    EXPECT_TRUE(facts.mBoxesContained);
    EXPECT_LE(facts.mDepth, 10);
    EXPECT_LE(facts.mDepth, depthBefore);

    // Trees of one leaf and of none stay as they are.
    btDbvt single;
    btDbvtNode* only = single.insert(btDbvtVolume::FromCR(btVector3(0, 0, 0), 1.0f), nullptr);
    RebuildBalanced(single);
    EXPECT_EQ(single.m_root, only);
    btDbvt empty;
    RebuildBalanced(empty);
    EXPECT_EQ(empty.m_root, nullptr);
}

} // namespace
