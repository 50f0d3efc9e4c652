#include "engine/systems/PhysicsBroadphase.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace TolvekEngine
{

namespace
{

// The leaves to build a tree over, with the boxes and centres the build reads over and over
// kept side by side (the nodes themselves lie scattered over the heap), and the inner nodes
// to reuse: a full binary tree over n leaves has n - 1 of them.
struct BuildInput
{
    std::vector<btDbvtNode*> mLeaves;
    btAlignedObjectArray<btDbvtVolume> mVolumes;
    std::vector<btDbvtNode*> mInner;

    void AddLeaf(btDbvtNode* node, const btDbvtVolume& volume)
    {
        mLeaves.push_back(node);
        mVolumes.push_back(volume);
    }
};

// Collects the leaves and inner nodes below root without recursion: a tree of hung inserts
// is as deep as it has leaves.
void TakeApart(btDbvtNode* root, BuildInput& input)
{
    if (root == nullptr)
        return;
    std::vector<btDbvtNode*> open{root};
    while (!open.empty())
    {
        btDbvtNode* node = open.back();
        open.pop_back();
        if (node->isleaf())
        {
            input.AddLeaf(node, node->volume);
            continue;
        }
        input.mInner.push_back(node);
        open.push_back(node->childs[1]);
        open.push_back(node->childs[0]);
    }
}

// Median splits along the axis the leaf centres spread widest over, so the depth stays near
// log2 of the leaf count whatever the order of the input.
void Build(btDbvt& tree, BuildInput& input)
{
    const int count = static_cast<int>(input.mLeaves.size());
    if (count == 0)
        return;

    struct Key
    {
        float mCentre[3];
        int mLeaf;
    };
    std::vector<Key> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const btVector3 centre = input.mVolumes[i].Center();
        keys[static_cast<std::size_t>(i)] = Key{{centre.x(), centre.y(), centre.z()}, i};
    }

    // Each inner node's children, by leaf index (>= 0) or by inner index (-1 - index), and its
    // parent's inner index (-1 for the root). The nodes lie scattered over the heap, so the
    // split works on these records alone and each node is then written once.
    struct Links
    {
        int mChild[2];
        int mParent;
    };
    std::vector<Links> links(input.mInner.size());
    struct Range
    {
        int mBegin;
        int mEnd;
        int mParent; // inner index, -1 for the root
        int mSide;
    };
    std::vector<Range> work{Range{0, count, -1, 0}};
    int used = 0;
    while (!work.empty())
    {
        const Range range = work.back();
        work.pop_back();
        int self = 0;
        if (range.mEnd - range.mBegin == 1)
        {
            self = keys[static_cast<std::size_t>(range.mBegin)].mLeaf;
        }
        else
        {
            const int index = used++;
            self = -1 - index;
            links[static_cast<std::size_t>(index)].mParent = range.mParent;
            const Key& first = keys[static_cast<std::size_t>(range.mBegin)];
            float low[3] = {first.mCentre[0], first.mCentre[1], first.mCentre[2]};
            float high[3] = {low[0], low[1], low[2]};
            for (int i = range.mBegin + 1; i < range.mEnd; ++i)
            {
                const Key& key = keys[static_cast<std::size_t>(i)];
                for (int k = 0; k < 3; ++k)
                {
                    low[k] = std::min(low[k], key.mCentre[k]);
                    high[k] = std::max(high[k], key.mCentre[k]);
                }
            }
            int axis = 0;
            for (int k = 1; k < 3; ++k)
            {
                if (high[k] - low[k] > high[axis] - low[axis])
                    axis = k;
            }
            const int middle = range.mBegin + (range.mEnd - range.mBegin) / 2;
            std::nth_element(
                keys.begin() + range.mBegin, keys.begin() + middle, keys.begin() + range.mEnd,
                [axis](const Key& a, const Key& b) { return a.mCentre[axis] < b.mCentre[axis]; });
            work.push_back(Range{middle, range.mEnd, index, 1});
            work.push_back(Range{range.mBegin, middle, index, 0});
        }
        if (range.mParent >= 0)
            links[static_cast<std::size_t>(range.mParent)].mChild[range.mSide] = self;
    }

    if (used == 0)
    {
        btDbvtNode* leaf = input.mLeaves[0];
        leaf->parent = nullptr;
        tree.m_root = leaf;
        return;
    }
    tree.m_root = input.mInner[0];

    // Inner nodes were handed out parents first: backwards, children come before parents.
    btAlignedObjectArray<btDbvtVolume> innerVolumes;
    innerVolumes.resize(used);
    for (int i = used - 1; i >= 0; --i)
    {
        const Links& link = links[static_cast<std::size_t>(i)];
        btDbvtNode* node = input.mInner[static_cast<std::size_t>(i)];
        for (int side = 0; side < 2; ++side)
        {
            const int child = link.mChild[side];
            if (child >= 0)
            {
                // A leaf is reached from its parent only.
                btDbvtNode* leaf = input.mLeaves[static_cast<std::size_t>(child)];
                leaf->parent = node;
                node->childs[side] = leaf;
            }
            else
            {
                node->childs[side] = input.mInner[static_cast<std::size_t>(-1 - child)];
            }
        }
        node->parent =
            link.mParent >= 0 ? input.mInner[static_cast<std::size_t>(link.mParent)] : nullptr;
        auto volumeOf = [&](int child) -> const btDbvtVolume&
        { return child >= 0 ? input.mVolumes[child] : innerVolumes[-1 - child]; };
        Merge(volumeOf(link.mChild[0]), volumeOf(link.mChild[1]), innerVolumes[i]);
        node->volume = innerVolumes[i];
    }
}

} // namespace

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin,
                                                  const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask, btDispatcher* dispatcher)
{
    if (!mBulk)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                             collisionFilterGroup, collisionFilterMask, dispatcher);

    // What the base class does, but for the walk down the tree: the leaf goes in beside the
    // whole tree under a new root. Nodes and proxies are allocated as Bullet allocates them,
    // since Bullet frees them.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;

    btDbvt& tree = m_sets[0];
    auto* leaf = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    leaf->volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    leaf->parent = nullptr;
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    if (tree.m_root == nullptr)
    {
        tree.m_root = leaf;
    }
    else
    {
        auto* top = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
        Merge(tree.m_root->volume, leaf->volume, top->volume);
        top->parent = nullptr;
        top->childs[0] = tree.m_root;
        top->childs[1] = leaf;
        tree.m_root->parent = top;
        leaf->parent = top;
        tree.m_root = top;
        mHungTops.push_back(top);
    }
    ++tree.m_leaves;
    proxy->leaf = leaf;
    mHungLeaves.push_back(leaf);
    mHungVolumes.push_back(leaf->volume);

    // The proxy heads the list of its stage, as the base class files it.
    proxy->links[0] = nullptr;
    proxy->links[1] = m_stageRoots[m_stageCurrent];
    if (m_stageRoots[m_stageCurrent] != nullptr)
        m_stageRoots[m_stageCurrent]->links[0] = proxy;
    m_stageRoots[m_stageCurrent] = proxy;
    return proxy;
}

void PhysicsBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    mStale = mStale || mBulk;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* dispatcher)
{
    mStale = mStale || mBulk;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void PhysicsBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    mStale = mStale || mBulk;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void PhysicsBroadphase::resetPool(btDispatcher* dispatcher)
{
    mStale = mStale || mBulk;
    btDbvtBroadphase::resetPool(dispatcher);
}

void PhysicsBroadphase::BeginBulkInserts()
{
    if (mBulk)
        return;
    mBulk = true;
    mStale = false;
    mBaseRoot = m_sets[0].m_root;
}

void PhysicsBroadphase::EndBulkInserts()
{
    if (!mBulk)
        return;
    mBulk = false;
    if (!mHungLeaves.empty())
    {
        if (mStale)
        {
            RebuildBalanced(m_sets[0]);
        }
        else
        {
            // The tree is the hung inserts above the tree of the begin: the records give
            // them without a walk down the tall chain.
            BuildInput input;
            TakeApart(mBaseRoot, input);
            input.mLeaves.insert(input.mLeaves.end(), mHungLeaves.begin(), mHungLeaves.end());
            for (int i = 0; i < mHungVolumes.size(); ++i)
                input.mVolumes.push_back(mHungVolumes[i]);
            input.mInner.insert(input.mInner.end(), mHungTops.begin(), mHungTops.end());
            Build(m_sets[0], input);
        }
    }
    mHungLeaves.clear();
    mHungVolumes.clear();
    mHungTops.clear();
    mBaseRoot = nullptr;
    mStale = false;
}

void RebuildBalanced(btDbvt& tree)
{
    if (tree.m_root == nullptr || tree.m_root->isleaf())
        return;
    BuildInput input;
    TakeApart(tree.m_root, input);
    Build(tree, input);
}

} // namespace TolvekEngine
