/*
 * Puts off the overlap search of a burst of inserts and makes up for it in the destructor, where
 * one collector files the pairs found by two tree walks. The last id handed out before the burst
 * is what tells old proxies from added ones.
 */
#include "engine/systems/PhysicsLoadBatch.h"

#include "engine/systems/PhysicsBroadphase.h"
#include "engine/systems/PhysicsSystem.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <utility>

namespace TolvekEngine
{

namespace
{

// Files the pairs the single inserts would have made: those with at least one added proxy.
struct AddedPairs final : btDbvt::ICollide
{
    btDbvtBroadphase* mBroadphase = nullptr;
    int mFirstId = 0;

    void Process(const btDbvtNode* a, const btDbvtNode* b) override
    {
        if (a == b)
            return;
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        // Ids count upwards: with mFirstId 10, proxies 4 and 9 were paired before the batch and
        // are skipped, while 4 and 11 are filed.
        if (pa->m_uniqueId <= mFirstId && pb->m_uniqueId <= mFirstId)
            return;
        if (pa->m_uniqueId > pb->m_uniqueId)
            std::swap(pa, pb);
        mBroadphase->m_paircache->addOverlappingPair(pa, pb);
        ++mBroadphase->m_newpairs;
    }
};

} // namespace

PhysicsLoadBatch::PhysicsLoadBatch()
{
    btDbvtBroadphase* broadphase = PhysicsSystem::GetInstance().mBroadphase;
    // An already deferred broadphase leaves mBroadphase null, so an inner batch's destructor does
    // nothing and the outer one files its pairs.
    if (broadphase == nullptr || broadphase->m_deferedcollide)
        return;
    mBroadphase = broadphase;
    mFirstId = broadphase->m_gid;
    broadphase->m_deferedcollide = true;
    if (auto* bulk = dynamic_cast<PhysicsBroadphase*>(broadphase))
        bulk->BeginBulkInserts();
}

PhysicsLoadBatch::~PhysicsLoadBatch()
{
    if (mBroadphase == nullptr || PhysicsSystem::GetInstance().mBroadphase != mBroadphase)
        return;
    mBroadphase->m_deferedcollide = false;
    // The tree is balanced first: the walk below is a walk of it.
    if (auto* bulk = dynamic_cast<PhysicsBroadphase*>(mBroadphase))
        bulk->EndBulkInserts();

    AddedPairs pairs;
    pairs.mBroadphase = mBroadphase;
    pairs.mFirstId = mFirstId;
    btDbvt& added = mBroadphase->m_sets[0];
    added.collideTTpersistentStack(added.m_root, added.m_root, pairs);
    // Added proxies enter the first set, so the second is never walked against itself.
    added.collideTTpersistentStack(added.m_root, mBroadphase->m_sets[1].m_root, pairs);
}

} // namespace TolvekEngine
