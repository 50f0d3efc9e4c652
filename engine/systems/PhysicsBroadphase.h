#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace TolvekEngine
{

// The world's broadphase: Bullet's tree broadphase, which can take a burst of new objects
// without walking its tree for each. Between BeginBulkInserts and EndBulkInserts a new proxy
// is hung above the root of the tree of new objects (constant time; the tree stays valid,
// only unbalanced, so removals and queries keep working); the end rebuilds that tree balanced
// in one pass over what the inserts recorded. Overlap pairs are not this class's business:
// see PhysicsLoadBatch.
struct PhysicsBroadphase final : btDbvtBroadphase
{
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    // The tree changes below are Bullet's own; during bulk inserts they only mark the
    // records of the hung inserts as out of date, so that the end walks the tree instead.
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    // New proxies are hung above the root from now on; a second call changes nothing.
    void BeginBulkInserts();
    // Rebuilds the tree of new objects when proxies were hung since the begin; inserts walk
    // the tree again afterwards.
    void EndBulkInserts();
    // Whether inserts are being hung above the root.
    bool InBulkInserts() const { return mBulk; }

private:
    bool mBulk = false;
    // Set when the tree changed otherwise than by hung inserts since the begin.
    bool mStale = false;
    // The root at the begin: the hung inserts sit above it.
    btDbvtNode* mBaseRoot = nullptr;
    std::vector<btDbvtNode*> mHungLeaves;
    btAlignedObjectArray<btDbvtVolume> mHungVolumes;
    std::vector<btDbvtNode*> mHungTops;
};

// Builds the tree anew over its leaves: median splits along the widest spread of the leaf
// centres, so its depth stays near log2 of the leaf count whatever the insert order was. The
// leaves (and so every proxy's leaf pointer) stay; the inner nodes are reused.
void RebuildBalanced(btDbvt& tree);

} // namespace TolvekEngine
