/*
 * Tests the entity registry: how ids are handed out and reused, how parents and children are
 * linked, and how components and scripts follow an entity when it is created, copied or destroyed.
 * Each test gets a fresh registry from the fixture, but creation and removal events still go
 * through the singleton world and editor, whose entity list is therefore emptied first. Deferred
 * requests are queued and take effect in EndFrameFlush, so those tests look at the state both
 * before and after it. Many checks read the registry's own maps and queues, so they also fix its
 * internal layout.
 */
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityEvents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using TolvekEditor::ECSEditorHandler;
using TolvekEngine::ECSWorld;
using TolvekEngine::EntityRegistry;
using TolvekEngine::IEventSystem;

namespace
{

using Ids = std::vector<int>;

// A registry of its own with a few component types, so that tests do not depend on what
// others left in the world's registry. Its entity events still reach the world's subscribers.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Made anew for each test, so ids start at 0 and no queue holds anything.
        mRegistry = std::make_unique<EntityRegistry>();
        // The order of these four calls is the order in which types and names are listed later,
        // and their number is the 4 that some tests expect.
        mRegistry->RegisterComponentList<EntityNameComponent>();
        mRegistry->RegisterComponentList<Transform>();
        mRegistry->RegisterComponentList<ButtonComponent>();
        mRegistry->RegisterComponentList<Tags>();
        // Empties the editor's entity list.
        mRegistry->ClearEntities();
    }

    // Returns the ids in the order they were handed out, which after destructions need not be
    // ascending.
    Ids Create(int n)
    {
        Ids ids;
        for (int i = 0; i < n; ++i)
        {
            ids.push_back(mRegistry->CreateEntity());
        }
        return ids;
    }

    // A reference to the editor's live list, so each call shows the state at that moment. It is
    // shared by all registries in the process.
    static const Ids& EntityList() { return ECSEditorHandler::GetInstance().mEntities; }

    std::unique_ptr<EntityRegistry> mRegistry;
};

// Records the ids of one event type while it lives; removes itself from the world's map after.
template <typename E> class EventRecorder
{
public:
    EventRecorder()
    {
        // The subscriber writes straight into this recorder's vector, so it must not stay in the
        // world's map after the recorder is gone; the destructor sees to that.
        mSubscriber = std::make_shared<Subscriber>(&mIds);
        Subscribers().push_back(mSubscriber);
    }
    ~EventRecorder()
    {
        auto& list = Subscribers();
        // Found by pointer, so other subscribers to the same event stay. The entry has to be there
        // still, since erasing the end iterator is undefined.
        list.erase(std::find(list.begin(), list.end(), mSubscriber));
    }
    Ids mIds;

private:
    struct Subscriber final : IEventSystem
    {
        explicit Subscriber(Ids* ids) : mIds(ids) {}
        // The event comes without its type. The cast holds because the subscriber is filed under
        // the type index of E.
        void Invoke(void* event) override { mIds->push_back(static_cast<E*>(event)->mEntity); }
        // Not owned: points at the recorder's vector.
        Ids* mIds;
    };
    static std::vector<std::shared_ptr<IEventSystem>>& Subscribers()
    {
        // The map's operator[] creates an empty list if nobody has subscribed to this event type
        // yet.
        return ECSWorld::GetInstance().mEventMap[std::type_index(typeid(E))];
    }
    std::shared_ptr<IEventSystem> mSubscriber;
};

} // namespace

TEST_F(RegistryTest, FreedIdsAreReusedOldestFirst)
{
    EXPECT_EQ(Create(3), (Ids{0, 1, 2}));
    // Freed in the order 1, 0 and handed out in that order, not by size. When both are used up,
    // the third id is the fresh 3. Live count: 3 - 2 + 3 = 4.
    mRegistry->DestroyEntity(1);
    mRegistry->DestroyEntity(0);
    EXPECT_EQ(Create(3), (Ids{1, 0, 3}));
    EXPECT_EQ(mRegistry->GetLiveCount(), 4);
}

TEST_F(RegistryTest, AtMost6000LiveEntities)
{
    // Fills the registry, with ids from 0 to 5999.
    const Ids ids = Create(6000);
    EXPECT_EQ(ids.back(), 5999);
    EXPECT_EQ(mRegistry->CreateEntity(), -1);
    // A copy needs an id of its own, so duplicating fails like creating does.
    EXPECT_EQ(mRegistry->DuplicateEntity(5), -1);
    mRegistry->DestroyEntity(4321);
    // With no fresh ids left, the freed one is the single id available, and taking it fills the
    // registry again.
    EXPECT_EQ(mRegistry->CreateEntity(), 4321);
    EXPECT_EQ(mRegistry->CreateEntity(), -1);
}

TEST_F(RegistryTest, DestructionKeepsLiveEntitiesPacked)
{
    Create(4);
    mRegistry->DestroyEntity(3); // the last slot: nobody moves
    // mSparse leads from an id to its slot and mDense from a slot to its id. The live entities
    // take up the slots from 0 to the live count without gaps.
    EXPECT_EQ(mRegistry->mSparse[0], 0);
    EXPECT_EQ(mRegistry->mSparse[1], 1);
    EXPECT_EQ(mRegistry->mSparse[2], 2);
    mRegistry->DestroyEntity(0); // entity 2 fills slot 0
    // Entity 2 held the last slot and moves into the hole, while entity 1 keeps slot 1. Both
    // directions must be updated, and the dead id gets -1.
    EXPECT_EQ(mRegistry->mSparse[2], 0);
    EXPECT_EQ(mRegistry->mDense[0], 2);
    EXPECT_EQ(mRegistry->mDense[1], 1);
    EXPECT_EQ(mRegistry->mSparse[0], -1);
    EXPECT_EQ(mRegistry->GetLiveCount(), 2);
}

TEST_F(RegistryTest, DestroyMessagesGoToStandardOutput)
{
    Create(1);
    // Id 0 has been used and freed while 17 was never handed out; both must give the same message.
    mRegistry->DestroyEntity(0);
    const struct
    {
        int id;
        // 6000 is the first id beyond the range and -1 lies below it, so they count as not fitting
        // rather than as not existing.
        const char* text;
    } cases[] = {{6000, "Error: entity does not fit\n"},
                 {-1, "Error: entity does not fit\n"},
                 {0, "Entity does not exist\n"},
                 {17, "Entity does not exist\n"}};
    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        mRegistry->DestroyEntity(c.id);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.id;
        testing::internal::CaptureStdout();
        // The deferred call checks the id at once and not at the flush, so the message appears
        // here.
        mRegistry->DestroyEntityDeferred(c.id);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << c.id;
    }
    // A refused request must not be queued, or the next flush would meet the bad id.
    EXPECT_TRUE(mRegistry->mPendingDestroy.empty());
}

TEST_F(RegistryTest, DeferredDestructionHappensOnceAtTheEndOfTheFrame)
{
    Create(3);
    mRegistry->AddComponent<Transform>(1);
    mRegistry->DestroyEntityDeferred(1);
    // A second request for the same entity is accepted but must not lead to a second destruction.
    mRegistry->DestroyEntityDeferred(1);
    EXPECT_TRUE(mRegistry->IsAlive(1));
    EXPECT_TRUE(mRegistry->HasComponent<Transform>(1));

    EventRecorder<RemoveEntityEvent> removed;
    // Destroying entity 1 twice would print that it does not exist, so empty output shows it
    // happened once.
    testing::internal::CaptureStdout();
    mRegistry->EndFrameFlush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(removed.mIds, (Ids{1}));
    EXPECT_FALSE(mRegistry->IsAlive(1));
    EXPECT_FALSE(mRegistry->HasComponent<Transform>(1));
    EXPECT_TRUE(mRegistry->mPendingDestroy.empty());
    // The id must be in the queue once; twice would give two live entities the same id.
    EXPECT_EQ(mRegistry->mFreeIds, (std::deque<int>{1}));
}

TEST_F(RegistryTest, DestroyingAParentDestroysItsTreeChildrenFirst)
{
    const Ids ids = Create(6); // 0 root, 1 and 2 children, 3 grandchild (of 1), 4 and 5 unrelated
    mRegistry->SetParent(0, 1);
    mRegistry->SetParent(0, 2);
    mRegistry->SetParent(1, 3);
    // A separate pair with the higher id as parent, so links are tested apart from the order of
    // creation.
    mRegistry->SetParent(5, 4);
    for (int e : ids)
    {
        mRegistry->AddComponent<Transform>(e);
    }

    EventRecorder<RemoveEntityEvent> removed;
    mRegistry->DestroyEntity(0);
    // Depth first: 3 goes before its parent 1, then 2, and the root last. A subscriber thus hears
    // of a child while its parent has not been reported yet.
    EXPECT_EQ(removed.mIds, (Ids{3, 1, 2, 0}));
    EXPECT_EQ(mRegistry->GetLiveCount(), 2);
    for (int e : {0, 1, 2, 3})
    {
        EXPECT_FALSE(mRegistry->IsAlive(e));
        EXPECT_FALSE(mRegistry->HasComponent<Transform>(e));
    }
    // The survivors' records moved with them.
    EXPECT_EQ(mRegistry->GetEntityRecord(4).mParent, 5);
    // Both ends of the link between 4 and 5 must survive the move to other slots.
    EXPECT_EQ(mRegistry->GetEntityRecord(5).mChildren.count(4), 1u);
    EXPECT_EQ(EntityList(), (Ids{4, 5}));
}

TEST_F(RegistryTest, ChildDestroyedAloneLeavesItsParent)
{
    Create(3);
    mRegistry->SetParent(0, 1);
    mRegistry->SetParent(0, 2);
    mRegistry->DestroyEntity(1);
    const auto& children = mRegistry->GetEntityRecord(0).mChildren;
    // Entity 1 is taken out of its parent's children, so no dead id stays behind there.
    EXPECT_EQ(Ids(children.begin(), children.end()), (Ids{2}));
}

TEST_F(RegistryTest, CreateWithIdRaisesTheNextIdAndRefusesBadIds)
{
    EXPECT_EQ(mRegistry->CreateEntityWithId(7), 7);
    // Id 7 lifts the next id from 0 to 8, just past itself.
    EXPECT_EQ(mRegistry->mNextId, 8);
    EXPECT_EQ(mRegistry->CreateEntityWithId(2), 2);
    // Id 2 lies below the next id, and still the next id goes up by one. It is therefore not
    // simply the highest id plus one.
    EXPECT_EQ(mRegistry->mNextId, 9);

    // The first two are out of range and the last two are alive already.
    for (int bad : {-1, 6000, 7, 2})
    {
        EXPECT_EQ(mRegistry->CreateEntityWithId(bad), -1) << bad;
    }
    EXPECT_EQ(mRegistry->GetLiveCount(), 2);
    // A refused call leaves the next id alone, unlike a successful one.
    EXPECT_EQ(mRegistry->mNextId, 9);
    EXPECT_EQ(EntityList(), (Ids{7, 2}));

    // A freed id taken this way is no longer handed out by CreateEntity.
    mRegistry->DestroyEntity(7);
    // The free ids are now 7, 2. Taking 7 by hand must remove it from the queue, so that
    // CreateEntity gives 2 and not 7 a second time.
    mRegistry->DestroyEntity(2);
    EXPECT_EQ(mRegistry->CreateEntityWithId(7), 7);
    EXPECT_EQ(mRegistry->CreateEntity(), 2);
    EXPECT_EQ(mRegistry->CreateEntity(), 10) << "every CreateEntityWithId raises the next id";
}

TEST_F(RegistryTest, SetParentMovesLinksAndRefusesBadOnes)
{
    Create(4);
    mRegistry->SetParent(0, 2);
    // Giving a child a new parent also removes it from the old parent's children, so it never
    // hangs under two.
    mRegistry->SetParent(1, 2);
    EXPECT_EQ(mRegistry->GetEntityRecord(2).mParent, 1);
    EXPECT_EQ(mRegistry->GetEntityRecord(0).mChildren.size(), 0u);
    EXPECT_EQ(mRegistry->GetEntityRecord(1).mChildren.count(2), 1u);

    // Makes the chain 1 over 2 over 3, which the refused cases try to close into a ring or to
    // break.
    mRegistry->SetParent(2, 3);
    struct Case
    {
        int parent, child;
        const char* why;
    };
    const Case refused[] = {
        {3, 1, "grandchild over grandparent makes a cycle"},
        {2, 1, "child over parent makes a cycle"},
        {3, 3, "parent equals child"},
        {9, 0, "parent at or above the next id"},
        {0, 9, "dead child"},
        {-1, 0, "no parent"},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.why);
        mRegistry->SetParent(c.parent, c.child);
        // Each refusal must leave both the chain and the childless entity 0 as they were; a
        // half-made link would show in one of these four checks.
        EXPECT_EQ(mRegistry->GetEntityRecord(1).mParent, -1);
        EXPECT_EQ(mRegistry->GetEntityRecord(2).mParent, 1);
        EXPECT_EQ(mRegistry->GetEntityRecord(3).mParent, 2);
        EXPECT_EQ(mRegistry->GetEntityRecord(0).mChildren.size(), 0u);
    }
    mRegistry->DestroyEntity(0);
    mRegistry->SetParent(0, 1); // a dead parent below the next id
    // The id is below the next id, so a range check alone would let it through.
    EXPECT_EQ(mRegistry->GetEntityRecord(1).mParent, -1);

    // Clears both ends of the link: the child's parent and the parent's entry.
    mRegistry->RemoveChild(1, 2);
    EXPECT_EQ(mRegistry->GetEntityRecord(2).mParent, -1);
    EXPECT_TRUE(mRegistry->GetEntityRecord(1).mChildren.empty());
    // A dead or negative id gives the shared default record, so the caller gets a valid reference
    // in any case.
    EXPECT_EQ(&mRegistry->GetEntityRecord(0), &mRegistry->mDefaultRecord);
    EXPECT_EQ(&mRegistry->GetEntityRecord(-1), &mRegistry->mDefaultRecord);
}

TEST_F(RegistryTest, PendingUnparentAtTheEndOfTheFrame)
{
    Create(3);
    mRegistry->SetParent(0, 1);
    mRegistry->SetParent(0, 2);
    // The pair is parent first, then child. Entries are put into the queue directly to bring about
    // the repeated and the wrong one.
    mRegistry->mPendingUnparent.push_back({0, 1});
    mRegistry->mPendingUnparent.push_back({0, 1}); // already unlinked by then: skipped
    mRegistry->mPendingUnparent.push_back({2, 0}); // not a child: skipped
    mRegistry->EndFrameFlush();
    EXPECT_EQ(mRegistry->GetEntityRecord(1).mParent, -1);
    // The sibling keeps its link, so the flush removes the named child and not all of them.
    EXPECT_EQ(mRegistry->GetEntityRecord(2).mParent, 0);
    EXPECT_EQ(mRegistry->GetEntityRecord(0).mChildren.size(), 1u);
    EXPECT_TRUE(mRegistry->mPendingUnparent.empty());
}

TEST_F(RegistryTest, ClearEntitiesRestartsIdsAndKeepsTypes)
{
    // Leaves something of each kind to clear: a link, a component, a free id and a pending
    // destruction.
    Create(5);
    mRegistry->SetParent(0, 1);
    mRegistry->AddComponent<Transform>(3);
    mRegistry->DestroyEntity(2);
    mRegistry->DestroyEntityDeferred(4);
    mRegistry->ClearEntities();
    EXPECT_EQ(mRegistry->GetLiveCount(), 0);
    EXPECT_TRUE(mRegistry->mFreeIds.empty());
    EXPECT_TRUE(mRegistry->mPendingDestroy.empty());
    EXPECT_FALSE(mRegistry->HasComponent<Transform>(3));
    EXPECT_TRUE(EntityList().empty());
    EXPECT_EQ(mRegistry->mComponentLists.size(), 4u);
    // Id 2 was waiting for reuse; getting 0 shows that both the free ids and the next id were
    // reset.
    EXPECT_EQ(mRegistry->CreateEntity(), 0);
    // Entities 0 and 1 were parent and child before, so their new records must not carry the old
    // link.
    EXPECT_TRUE(mRegistry->GetEntityRecord(0).mChildren.empty());
    EXPECT_EQ(mRegistry->CreateEntity(), 1);
    EXPECT_EQ(mRegistry->GetEntityRecord(1).mParent, -1);
}

TEST_F(RegistryTest, EntityListFollowsCreationAcrossReuse)
{
    Create(3);
    mRegistry->DestroyEntity(1);
    EXPECT_EQ(EntityList(), (Ids{0, 2}));
    mRegistry->CreateEntity(); // id 1 again, appended at the end
    EXPECT_EQ(EntityList(), (Ids{0, 2, 1}));
    mRegistry->CreateEntityWithId(10);
    EXPECT_EQ(EntityList(), (Ids{0, 2, 1, 10}));

    // A removal event for an id that is not listed, or for -1, changes nothing.
    Ids list = {4, 5, 4};
    // Works on the list it is given, here a local one. The first 4 goes and the second stays, so
    // one event removes one entry.
    RemoveEntityEvent{&list, 4}.Handle();
    EXPECT_EQ(list, (Ids{5, 4}));
    RemoveEntityEvent{&list, 9}.Handle();
    RemoveEntityEvent{&list, -1}.Handle();
    EXPECT_EQ(list, (Ids{5, 4}));
}

TEST_F(RegistryTest, DuplicateCopiesComponentsButNotChildrenOrTagFiling)
{
    Create(2);
    mRegistry->SetParent(0, 1);
    mRegistry->AddComponent<Transform>(0);
    mRegistry->GetComponent<Transform>(0).mPosition = {1.0f, 2.0f, 3.0f};
    mRegistry->AddComponent<ButtonComponent>(0);
    // This flag is a field of the component. The next line switches off the list's own active
    // flag; the two are separate and both must be copied.
    mRegistry->GetComponent<ButtonComponent>(0).mActive = false;
    mRegistry->GetComponentList<ButtonComponent>()->Disable(0);
    mRegistry->GetComponentList<Tags>()->Add(0);
    mRegistry->mTagManager.GetOrCreateTagId("RBC");
    // Files entity 0 under the tag in the tag manager and not just in its component, which is the
    // difference this test is about.
    mRegistry->mTagManager.SetTag(mRegistry->GetComponent<Tags>(0), "RBC", 0);

    const int copy = mRegistry->DuplicateEntity(0);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(mRegistry->GetComponent<Transform>(copy).mPosition.y, 2.0f);
    EXPECT_FALSE(mRegistry->GetComponent<ButtonComponent>(copy).mActive);
    const auto& buttons = *mRegistry->GetComponentList<ButtonComponent>();
    // The flag is stored by slot, so the copy's id first goes through mSparse.
    EXPECT_FALSE(buttons.mActive[buttons.mSparse[copy]]);
    EXPECT_TRUE(mRegistry->GetEntityRecord(copy).mChildren.empty());
    EXPECT_EQ(mRegistry->GetComponent<Tags>(copy).mTagId, mRegistry->GetTagId("RBC"));
    // The component carries the tag id, but the manager has no entry for the copy. A lookup by tag
    // therefore still finds entity 0.
    EXPECT_EQ(mRegistry->mTagManager.GetTagOfEntity(copy), -1);
    EXPECT_EQ(mRegistry->mTagManager.FirstEntityWithTag("RBC"), 0);
}

TEST_F(RegistryTest, RemoveComponentByName)
{
    Create(2);
    mRegistry->AddComponent<Transform>(0);
    mRegistry->AddComponent<Transform>(1);
    // The name is the short one, without the struct or class keyword.
    mRegistry->RemoveComponentByName(0, "Transform");
    EXPECT_TRUE(mRegistry->HasComponent<Transform>(0)) << "removed only at the end of the frame";

    // Unknown names (case counts) change nothing.
    for (const char* name : {"transform", "class Transform", "", "NoSuchComponent"})
    {
        mRegistry->RemoveComponentByName(1, name);
    }
    mRegistry->EndFrameFlush();
    EXPECT_FALSE(mRegistry->HasComponent<Transform>(0));
    // Entity 1 outlives the same flush, so none of the four unknown names had queued a removal.
    EXPECT_TRUE(mRegistry->HasComponent<Transform>(1));
}

TEST_F(RegistryTest, TypedAccessorsAndTheSharedDefault)
{
    Create(2);
    mRegistry->AddComponent<Transform>(0);
    // One value per list stands in for missing components, so code that writes to it changes what
    // other failed lookups see.
    const Transform* fallback = &mRegistry->GetComponentList<Transform>()->mDefault;
    EXPECT_EQ(&mRegistry->GetComponent<Transform>(-1), fallback);
    EXPECT_EQ(&mRegistry->GetComponent<Transform>(1), fallback);
    // An id that was never created gives the default too, without reading outside the list.
    EXPECT_EQ(&mRegistry->GetComponent<Transform>(5000), fallback);
    EXPECT_NE(&mRegistry->GetComponent<Transform>(0), fallback);

    // AddComponent: only below the next id, and never over an existing value.
    mRegistry->GetComponent<Transform>(0).mPosition.x = 4.0f;
    // A second add is ignored; replacing the value would reset x from 4 to its default.
    mRegistry->AddComponent<Transform>(0);
    EXPECT_EQ(mRegistry->GetComponent<Transform>(0).mPosition.x, 4.0f);
    // The next id is 2 here, so 2 is refused and 1, the highest id handed out, is accepted.
    mRegistry->AddComponent<Transform>(mRegistry->mNextId);
    EXPECT_FALSE(mRegistry->HasComponent<Transform>(mRegistry->mNextId));
    mRegistry->AddComponent<Transform>(mRegistry->mNextId - 1);
    EXPECT_TRUE(mRegistry->HasComponent<Transform>(mRegistry->mNextId - 1));
    mRegistry->AddComponent<Transform>(-1);
    EXPECT_FALSE(mRegistry->HasComponent<Transform>(-1));

    // A disabled value still counts as present.
    mRegistry->GetComponentList<Transform>()->Disable(0);
    // Presence and activity are separate: disabling keeps the value and its slot.
    EXPECT_TRUE(mRegistry->HasComponent<Transform>(0));

    mRegistry->SetDirty<Transform>(0, true);
    EXPECT_TRUE(mRegistry->IsDirty<Transform>(0));
    // An entity without the component reads as not dirty.
    EXPECT_FALSE(mRegistry->IsDirty<Transform>(5000));

    // Types never registered with this registry: nothing is filed, nothing fails.
    EntityRegistry bare;
    const int e = bare.CreateEntity();
    bare.AddComponent<Transform>(e);
    EXPECT_FALSE(bare.HasComponent<Transform>(e));
    EXPECT_FALSE(bare.IsDirty<Transform>(e));
    EXPECT_EQ(bare.GetComponentList<Transform>(), nullptr);
    // Even without a list there is a Transform to write to, so callers need no null check.
    bare.GetComponent<Transform>(e).mPosition.z = 1.0f;
    // Lookups and adds must not create a list by accident; registration does that.
    EXPECT_TRUE(bare.mComponentLists.empty());
    bare.ClearEntities();
}

TEST_F(RegistryTest, ComponentTypesAndNamesInRegistrationOrder)
{
    Create(1);
    // Added in another order than registered, so the expected result can come from registration
    // order alone.
    mRegistry->AddComponent<ButtonComponent>(0);
    mRegistry->AddComponent<Transform>(0);
    mRegistry->AddComponent<EntityNameComponent>(0);
    const std::vector<std::type_index> expected = {typeid(EntityNameComponent), typeid(Transform),
                                                   typeid(ButtonComponent)};
    EXPECT_EQ(mRegistry->GetComponentTypes(0), expected);
    // Lists all four registered names, Tags included, although the entity has no Tags.
    EXPECT_EQ(
        mRegistry->GetComponentNames(),
        (std::vector<std::string>{"EntityNameComponent", "Transform", "ButtonComponent", "Tags"}));
    EXPECT_TRUE(mRegistry->GetComponentTypes(-1).empty());
    EXPECT_TRUE(mRegistry->GetScriptTypes(0).empty());
    EXPECT_FALSE(mRegistry->HasScriptByName(0, "class GateScript"));
}

TEST_F(RegistryTest, ReRegistrationReplacesTheListAndKeepsTheName)
{
    Create(1);
    mRegistry->AddComponent<Transform>(0);
    // Holding the old list keeps its address in use, so the new one cannot compare equal by
    // chance.
    auto before = mRegistry->GetComponentList<Transform>();
    mRegistry->RegisterComponentList<Transform>();
    EXPECT_NE(mRegistry->GetComponentList<Transform>(), before);
    // The new list starts empty; values in the old one are not carried over.
    EXPECT_FALSE(mRegistry->HasComponent<Transform>(0));
    EXPECT_EQ(mRegistry->mComponentNames.size(), 4u);
    mRegistry->AddComponent<Transform>(0);
    // Adds go to the new list, so no link to the replaced one is left in use.
    EXPECT_TRUE(mRegistry->GetComponentList<Transform>()->Has(0));
}

TEST_F(RegistryTest, CopiedRegistrySharesListsButNotEntities)
{
    Create(2);
    mRegistry->AddComponent<Transform>(0);
    // The copy takes over the shared pointers to the lists, so a component change made through one
    // registry shows in the other. The next id is a plain value and separate.
    EntityRegistry copy(*mRegistry);
    EXPECT_EQ(copy.GetComponentList<Transform>(), mRegistry->GetComponentList<Transform>());
    copy.mNextId = 5;
    EXPECT_EQ(mRegistry->mNextId, 2);
    EXPECT_TRUE(copy.HasComponent<Transform>(0));
}

namespace
{
struct LocalScript
{
    int mOwner;
    // Differs from the 11 set in the test, so a copy that was merely constructed afresh would be
    // noticed.
    int mValue = 3;
    explicit LocalScript(int owner) : mOwner(owner) {}
};
// Never filed with a list, to test lookups of an unknown script type.
struct UnlistedScript
{
    int mOwner;
    explicit UnlistedScript(int owner) : mOwner(owner) {}
};
} // namespace

TEST_F(RegistryTest, WholeEntityOperationsReachTheScriptLists)
{
    auto scripts = std::make_shared<TolvekEngine::ScriptList<LocalScript>>();
    // Filing the list and its name are two separate steps. Typed access needs the first, lookup by
    // name the second.
    mRegistry->mScriptSection.FileList<LocalScript>(scripts);
    mRegistry->mScriptSection.mScriptNames.try_emplace("struct LocalScript",
                                                       std::type_index(typeid(LocalScript)));
    Create(3);
    scripts->Add(0);
    scripts->Get(0).mValue = 11;
    scripts->Add(1);

    EXPECT_TRUE(mRegistry->HasScript<LocalScript>(0));
    EXPECT_FALSE(mRegistry->HasScript<LocalScript>(2));
    EXPECT_FALSE(mRegistry->HasScript<UnlistedScript>(0)) << "a type without a list";
    // As with components, an entity without the script gets the list's shared default.
    EXPECT_EQ(&mRegistry->GetScript<LocalScript>(2), &scripts->mDefault);
    EXPECT_EQ(mRegistry->GetScript<LocalScript>(0).mValue, 11);
    EXPECT_TRUE(mRegistry->HasScriptByName(0, "struct LocalScript"));
    // Script names keep their keyword, unlike component names, so the short form finds nothing.
    EXPECT_FALSE(mRegistry->HasScriptByName(0, "LocalScript"));
    EXPECT_EQ(mRegistry->GetScriptTypes(0),
              (std::vector<std::type_index>{std::type_index(typeid(LocalScript))}));

    const int copy = mRegistry->DuplicateEntity(0);
    EXPECT_EQ(mRegistry->GetScript<LocalScript>(copy).mValue, 11);
    // The copy takes the value 11 from entity 0, but its owner must be its own id, or the script
    // would act for the original.
    EXPECT_EQ(mRegistry->GetScript<LocalScript>(copy).mOwner, copy);

    mRegistry->DestroyEntity(1);
    EXPECT_FALSE(scripts->Has(1));
    scripts->RemoveDeferred(0);
    // The same flush that handles entities also carries out removals queued in script lists.
    mRegistry->EndFrameFlush();
    EXPECT_FALSE(scripts->Has(0));
    mRegistry->ClearEntities();
    // The copy held the last script left, so after clearing the count must be 0.
    EXPECT_FALSE(scripts->Has(copy));
    EXPECT_EQ(scripts->mCount, 0);
}
