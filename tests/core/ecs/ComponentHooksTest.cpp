#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/ecs/ComponentList.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <vector>

using TolvekEngine::AudioSystem;
using TolvekEngine::ComponentList;
using TolvekEngine::IComponentList;
using TolvekEngine::PhysicsSystem;

namespace
{

class AudioSlotTest : public testing::Test
{
protected:
    void SetUp() override { AudioSystem::GetInstance().ResetAudioSlots(); }

    int SlotOf(int e) { return mList.Get(e).mChannelSlotID; }

    ComponentList<Audio> mList;
};

} // namespace

TEST_F(AudioSlotTest, EveryValueGetsItsOwnRowAndFreedRowsComeBackOldestFirst)
{
    for (int e : {1, 2, 3, 4})
    {
        mList.Add(e);
    }
    EXPECT_EQ(SlotOf(1), 0);
    EXPECT_EQ(SlotOf(2), 1);
    EXPECT_EQ(SlotOf(3), 2);
    EXPECT_EQ(SlotOf(4), 3);
    EXPECT_GE(AudioSystem::GetInstance().mChannels.size(), 4u);

    mList.Remove(2); // entity 4 moves into the hole and keeps its row
    EXPECT_EQ(SlotOf(4), 3);
    mList.Remove(1);
    EXPECT_EQ(SlotOf(3), 2);

    // Rows 1 then 0 come back before any new row.
    mList.Add(10);
    mList.Add(11);
    mList.Add(12);
    EXPECT_EQ(SlotOf(10), 1);
    EXPECT_EQ(SlotOf(11), 0);
    EXPECT_EQ(SlotOf(12), 4);

    // Copies and prefab instances get rows of their own too.
    mList.Get(12).mAudioUsed = 3;
    IComponentList& base = mList;
    base.CopyTo(12, 20);
    EXPECT_EQ(SlotOf(20), 5);
    EXPECT_EQ(mList.Get(20).mAudioUsed, 3);
    base.StoreInArchetype(0, 12);
    EXPECT_EQ(mList.mArchetypes.at(0).mChannelSlotID, -1);
    base.AddIfInArchetype(21, 0);
    base.ApplyArchetype(22, 0);
    base.CopyOver(12, 23);
    EXPECT_EQ(SlotOf(21), 6);
    EXPECT_EQ(SlotOf(22), 7);
    EXPECT_EQ(SlotOf(23), 8);
    // Overwriting keeps the destination's row.
    base.CopyOver(12, 3);
    base.ApplyArchetype(3, 0);
    EXPECT_EQ(SlotOf(3), 2);

    // A deferred removal gives its row back at the flush.
    base.RemoveDeferred(20);
    base.FlushRemovals();
    mList.Add(30);
    EXPECT_EQ(SlotOf(30), 5);
}

TEST_F(AudioSlotTest, ClearRestartsTheNumbering)
{
    for (int e : {1, 2, 3})
    {
        mList.Add(e);
    }
    mList.Remove(2);
    mList.Clear();
    EXPECT_TRUE(AudioSystem::GetInstance().mFreeSlots.empty());
    mList.Add(7);
    mList.Add(8);
    EXPECT_EQ(SlotOf(7), 0);
    EXPECT_EQ(SlotOf(8), 1);
    // A left-over slot's value starts with no sounds in use.
    EXPECT_EQ(mList.Get(7).mAudioUsed, 0);
}

TEST(AudioComponent, CopiesNeverShareARow)
{
    Audio source;
    source.mChannelSlotID = 4;
    source.mSelectedSound = 2;
    source.mAudioUsed = 12;
    source.mSounds[1] = "Assets\\Sound\\beat.wav";
    source.mSoundType[1].Select(2);

    const Audio copy(source);
    EXPECT_EQ(copy.mChannelSlotID, -1);
    EXPECT_EQ(copy.mSelectedSound, 0);
    EXPECT_EQ(copy.mAudioUsed, 10);
    EXPECT_EQ(copy.mSounds[1], "Assets\\Sound\\beat.wav");
    EXPECT_EQ(copy.mSoundType[1].mSelectedIndex, 2);

    Audio target;
    target.mChannelSlotID = 9;
    target.mSelectedSound = 1;
    target = source;
    EXPECT_EQ(target.mChannelSlotID, 9);
    EXPECT_EQ(target.mSelectedSound, 1);
    EXPECT_EQ(target.mAudioUsed, 10);

    Audio moved(std::move(source));
    EXPECT_EQ(moved.mChannelSlotID, 4);
    EXPECT_EQ(moved.mSelectedSound, 2);

    const Audio fresh;
    EXPECT_EQ(fresh.mSoundType[9].mCount, 4u);
    EXPECT_EQ(fresh.mPersonalVol[0], 1.0f);
    EXPECT_EQ(fresh.mMax[5], 50.0f);
    EXPECT_EQ(fresh.mPitch[9], 1.0f);
    EXPECT_FALSE(fresh.mLoop[3]);
}

// Animation bindings name a slot of the animation system that belongs to the bound entity; a
// copy for another entity binds its own, while a value that only moves inside its list keeps its.
template <typename A> void ExpectCopiesStartUnbound()
{
    ComponentList<A> list;
    IComponentList& base = list;
    list.Add(1);
    list.Add(2);
    list.Get(1).mAnimator = "Walker";
    list.Get(1).mInstanceIndex = 7;
    list.Get(1).mMaterialIndex = 3;
    list.StoreInArchetype(5, 1);

    base.CopyTo(1, 10);
    base.CopyOver(1, 2);
    base.AddIfInArchetype(11, 5);
    for (int e : {10, 2, 11})
    {
        SCOPED_TRACE(e);
        EXPECT_EQ(list.Get(e).mAnimator.ToString(), "Walker");
        EXPECT_EQ(list.Get(e).mInstanceIndex, -1);
        EXPECT_EQ(list.Get(e).mMaterialIndex, -1);
    }
    EXPECT_EQ(list.Get(1).mInstanceIndex, 7);

    list.Add(3);
    list.Get(3).mInstanceIndex = 4;
    list.Remove(1); // the last value moves into the hole
    EXPECT_EQ(list.Get(3).mInstanceIndex, 4);
}

TEST(AnimationComponents, CopiesForAnotherEntityStartUnbound)
{
    ExpectCopiesStartUnbound<AnimationComponent>();
    ExpectCopiesStartUnbound<SkeletalAnimationComponent>();
}

TEST(GhostObjectComponent, ScriptFlagStaysWithItsValue)
{
    GhostObject source(3);
    source.ScriptFlag = false;
    source.Radius = 2.0f;
    GhostObject copy(source);
    EXPECT_TRUE(copy.ScriptFlag);
    EXPECT_EQ(copy.Radius, 2.0f);
    EXPECT_EQ(copy.mOwnerID, 3);
    GhostObject target;
    target = source;
    EXPECT_TRUE(target.ScriptFlag);
    // Moving between slots of a list carries the flag.
    ComponentList<GhostObject> list;
    list.Add(1);
    list.Add(2);
    list.Get(2).ScriptFlag = false;
    list.Remove(1);
    EXPECT_FALSE(list.Get(2).ScriptFlag);
    EXPECT_EQ(list.Get(2).mOwnerID, 2);
}

// Bodies and ghosts are released once, by their own value only, wherever they sit in the list.
TEST(PhysicsRelease, RigidBodiesAndGhosts)
{
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    physics.Init();
    const int objectsAtStart = physics.mWorld->getNumCollisionObjects();
    const int shapesAtStart = physics.mShapes.size();
    auto objects = [&] { return physics.mWorld->getNumCollisionObjects() - objectsAtStart; };
    auto shapes = [&] { return physics.mShapes.size() - shapesAtStart; };

    ComponentList<RigidBody> bodies;
    ComponentList<GhostObject> ghosts;
    for (int e : {1, 2, 3})
    {
        bodies.Add(e);
        auto* shape = new btSphereShape(1.0f);
        physics.mShapes.push_back(shape);
        auto* body = new btRigidBody(1.0f, new btDefaultMotionState(), shape);
        body->setUserIndex(e);
        physics.mWorld->addRigidBody(body);
        bodies.Get(e).mBody = body;

        ghosts.Add(e);
        auto* ghostShape = new btBoxShape(btVector3(1, 1, 1));
        physics.mShapes.push_back(ghostShape);
        auto* ghost = new btGhostObject();
        ghost->setCollisionShape(ghostShape);
        ghost->setUserIndex(e);
        physics.mWorld->addCollisionObject(ghost, 16, 98);
        ghosts.Get(e).mGhost = ghost;
    }
    ASSERT_EQ(objects(), 6);
    EXPECT_EQ(bodies.Get(2).mOwnerID, 2);

    // Duplicates hold no object, so destroying them frees nothing of the source.
    static_cast<IComponentList&>(bodies).CopyTo(1, 9);
    static_cast<IComponentList&>(ghosts).CopyTo(1, 9);
    EXPECT_EQ(bodies.Get(9).mBody, nullptr);
    EXPECT_EQ(ghosts.Get(9).mGhost, nullptr);
    bodies.Remove(9);
    ghosts.Remove(9);
    EXPECT_EQ(objects(), 6);

    bodies.Remove(1); // middle: entity 3 fills the hole
    ghosts.Remove(3); // last
    EXPECT_EQ(objects(), 4);
    EXPECT_EQ(shapes(), 4);
    EXPECT_EQ(bodies.Get(3).mBody->getUserIndex(), 3);
    bodies.Clear();
    ghosts.Clear();
    EXPECT_EQ(objects(), 0);
    EXPECT_EQ(shapes(), 0);
}
