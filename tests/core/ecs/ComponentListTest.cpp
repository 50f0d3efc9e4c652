/*
 * Exercises a sparse-set store that packs component values into slots: mSparse maps an entity to
 * its slot, mDense maps the slot back, mData and mActive follow the slots, and mDirty follows the
 * entity. Only the first mCount slots are live; a removal moves the last live value into the hole
 * and resets the vacated slot to a default. The tests read these arrays directly as well as
 * calling the methods, so they fix the layout too. The physics tests at the end follow ownership
 * through the same operations by counting objects in the shared physics world.
 */
#include "engine/core/ecs/ComponentList.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/systems/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

using TolvekEngine::ComponentList;
using TolvekEngine::IComponentList;
using TolvekEngine::PhysicsSystem;

namespace
{

// A value whose default is recognisable, so that a slot reset to the default shows.
struct Marker
{
    // Seven is neither what zeroed memory would hold nor a value that Fill writes, so a reset slot
    // cannot be mistaken for either.
    int mValue = 7;
};

} // namespace

// A specialisation must be declared in a namespace that encloses the template, so it sits outside
// the unnamed one, and it must appear before the first use of ComponentList<Marker>. It inherits
// the default traits and supplies just the type name.
template <> struct TolvekEngine::ComponentTraits<Marker> : TolvekEngine::DefaultComponentTraits
{
    static constexpr std::string_view kTypeName = "struct Marker";
};

namespace
{

// Adds entities with values 100 + id.
void Fill(ComponentList<Marker>& list, std::initializer_list<int> entities)
{
    for (int e : entities)
    {
        list.Add(e);
        // The slot is looked up after each Add because an addition can move the arrays. An id that
        // is already present would get its value rewritten here, although Add itself leaves it
        // alone.
        list.mData[list.mSparse[e]].mValue = 100 + e;
    }
}

// Get answers for an absent entity with the shared default value, so this reads 7 instead of
// failing when the entity has none. Use Has to tell the two cases apart.
int ValueOf(ComponentList<Marker>& list, int e)
{
    return list.Get(e).mValue;
}

// Goes through mSparse without a check, so the entity must currently have a value.
bool ActiveOf(const ComponentList<Marker>& list, int e)
{
    return list.mActive[list.mSparse[e]];
}

} // namespace

TEST(ComponentList, NewListHasSlotZeroReadyAndGrowsBy200)
{
    ComponentList<Marker> list;
    EXPECT_EQ(list.mCount, 0);
    // Slot 0 exists although the list is empty. Code that walks the values must therefore stop at
    // mCount and not at mData.size().
    ASSERT_EQ(list.mSparse.size(), 1u);
    ASSERT_EQ(list.mDirty.size(), 1u);
    ASSERT_EQ(list.mDense.size(), 1u);
    ASSERT_EQ(list.mData.size(), 1u);
    EXPECT_EQ(list.mDense[0], -1);
    EXPECT_TRUE(list.mActive[0]);
    // A reserve may give more than was asked for, hence "at least" and not an exact capacity.
    EXPECT_GE(list.mDense.capacity(), 200u);
    EXPECT_GE(list.mData.capacity(), 200u);
    EXPECT_GE(list.mPendingRemovals.capacity(), 200u);
    EXPECT_FALSE(list.Has(0));
    // The addresses are compared: an absent entity yields the list's own default object, not a
    // copy.
    EXPECT_EQ(&list.Get(0), &list.mDefault);

    // The first Add (of any id) takes slot 0 without appending.
    list.Add(1);
    EXPECT_EQ(list.mData.size(), 1u);
    EXPECT_EQ(list.mSparse[1], 0);
    EXPECT_EQ(list.mDense[0], 1);
    // The lookup arrays grow to the id plus 200, so adding entity 1 gives 201 entries.
    EXPECT_EQ(list.mSparse.size(), 201u);
    EXPECT_EQ(list.mDirty.size(), 201u);

    list.Add(250);
    // Entity 250 lies beyond the 201 entries, so the length becomes 250 + 200 = 450.
    EXPECT_EQ(list.mSparse.size(), 450u);
    EXPECT_EQ(list.mDirty.size(), 450u);
    // Values stay packed however far apart the ids are: two entities use two slots.
    EXPECT_EQ(list.mData.size(), 2u);

    // Ids below the length never shrink or grow it.
    list.Add(3);
    EXPECT_EQ(list.mSparse.size(), 450u);
}

TEST(ComponentList, AddRefusesIdsOutsideTheEntityRange)
{
    ComponentList<Marker> list;
    // The accepted range is 0 to 5999, so -1 and 6000 test the ids just outside both ends.
    for (int bad : {-1, -200, 6000, 100000})
    {
        list.Add(bad);
        list.AddWithValue(bad, Marker{3});
        EXPECT_FALSE(list.Has(bad)) << bad;
    }
    EXPECT_EQ(list.mCount, 0);
    // A refused id must not grow the lookup arrays either.
    EXPECT_EQ(list.mSparse.size(), 1u);
    list.Add(5999);
    EXPECT_TRUE(list.Has(5999));
    // Growth is not capped at the entity range: 5999 + 200 = 6199. The array length is therefore
    // no test for a valid id.
    EXPECT_EQ(list.mSparse.size(), 6199u);
}

TEST(ComponentList, AddOfAPresentEntityChangesNothing)
{
    ComponentList<Marker> list;
    Fill(list, {4});
    list.Disable(4);
    list.Add(4);
    list.AddWithValue(4, Marker{55}, true);
    // The old value 104 stays, neither reset to 7 nor replaced by 55, and the disabled flag stays
    // as well.
    EXPECT_EQ(ValueOf(list, 4), 104);
    EXPECT_FALSE(ActiveOf(list, 4));
    EXPECT_EQ(list.mCount, 1);
}

TEST(ComponentList, SwapRemoval)
{
    struct Case
    {
        const char* name;
        // An entity id, or -1 to select the separate case of a list with a single value.
        int removed;
        // The entity expected in each live slot, in slot order.
        std::vector<int> denseAfter;
    };
    // Entities 1, 2, 3 start in slots 0, 1, 2. Removing 3 moves nothing and leaves {1, 2};
    // removing 1 brings 3 into slot 0 and leaves {3, 2}.
    const Case cases[] = {
        {"last", 3, {1, 2}},
        {"middle", 1, {3, 2}},
        {"first of one", -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComponentList<Marker> list;
        if (c.removed == -1)
        {
            Fill(list, {9});
            list.Remove(9);
            EXPECT_EQ(list.mCount, 0);
            EXPECT_EQ(list.mData[0].mValue, 7);
            continue;
        }
        Fill(list, {1, 2, 3});
        // Entity 3 is last, so it is the one that moves when entity 1 goes. Disabling it first
        // shows whether its flag moves too.
        list.Disable(3);
        list.Remove(c.removed);
        EXPECT_FALSE(list.Has(c.removed));
        ASSERT_EQ(list.mCount, 2);
        for (int slot = 0; slot < 2; ++slot)
        {
            const int e = c.denseAfter[slot];
            // Both directions of the mapping are checked, since a swap that updated only one of
            // them would leave lookups pointing at the wrong slot.
            EXPECT_EQ(list.mDense[slot], e);
            EXPECT_EQ(list.mSparse[e], slot);
            EXPECT_EQ(list.mData[slot].mValue, 100 + e);
        }
        // Entity 3's disabled flag travels with its value.
        EXPECT_EQ(ActiveOf(list, 2), true);
        // In the "last" case entity 3 is the one removed, and ActiveOf may be asked only about a
        // live entity.
        if (list.Has(3))
        {
            EXPECT_FALSE(ActiveOf(list, 3));
        }
        // The freed last slot holds a fresh default value.
        EXPECT_EQ(list.mData[2].mValue, 7);
        // Removing again, or removing an entity that never had one, is harmless.
        list.Remove(c.removed);
        list.Remove(77);
        list.Remove(-1);
        EXPECT_EQ(list.mCount, 2);
    }
}

TEST(ComponentList, DeferredRemoval)
{
    {
        SCOPED_TRACE("queued twice");
        ComponentList<Marker> list;
        Fill(list, {1, 2, 3});
        list.RemoveDeferred(1);
        // The second entry must do no harm at the flush, when entity 1 is already gone.
        list.RemoveDeferred(1);
        // Until the flush the value stays present and readable.
        EXPECT_TRUE(list.Has(1));
        EXPECT_EQ(ValueOf(list, 1), 101);
        list.FlushRemovals();
        EXPECT_FALSE(list.Has(1));
        EXPECT_EQ(list.mCount, 2);
        EXPECT_EQ(ValueOf(list, 2), 102);
        EXPECT_EQ(ValueOf(list, 3), 103);
        EXPECT_TRUE(list.mPendingRemovals.empty());
    }
    {
        SCOPED_TRACE("removed and added again before the flush");
        ComponentList<Marker> list;
        Fill(list, {1, 2});
        list.RemoveDeferred(1);
        list.Remove(1);
        list.Add(1);
        EXPECT_TRUE(list.Has(1));
        // The queue names the entity and not a particular value, so the flush also removes the
        // value that was added in the meantime.
        list.FlushRemovals();
        EXPECT_FALSE(list.Has(1));
        EXPECT_EQ(ValueOf(list, 2), 102);
    }
    {
        SCOPED_TRACE("entity without a value is not queued");
        ComponentList<Marker> list;
        Fill(list, {1});
        // The three ids cover an entity in range without a value, a negative id and the first id
        // past the range.
        list.RemoveDeferred(2);
        list.RemoveDeferred(-1);
        list.RemoveDeferred(6000);
        EXPECT_TRUE(list.mPendingRemovals.empty());
    }
}

TEST(ComponentList, ChangeFlags)
{
    ComponentList<Marker> list;
    Fill(list, {1, 2, 3});
    list.SetDirty(1, true);
    list.SetDirty(3, true);
    // Removing an entity clears its own flag; compare Clear below, which leaves flags standing.
    list.Remove(1);
    EXPECT_FALSE(list.IsDirty(1));
    // Entity 3 moved into the hole and keeps its flag: flags are indexed by entity.
    EXPECT_TRUE(list.IsDirty(3));
    EXPECT_FALSE(list.IsDirty(-1));
    EXPECT_FALSE(list.IsDirty(100000));
    list.SetDirty(100000, true); // beyond the array: ignored
    list.SetDirty(2, true);
    list.Clear();
    // After Clear the flags of 2 and 3 are still set though neither has a value, so a set flag
    // does not prove that a component exists.
    EXPECT_TRUE(list.IsDirty(2));
    EXPECT_TRUE(list.IsDirty(3));
}

TEST(ComponentList, ClearKeepsTemplatesFlagsAndArrays)
{
    ComponentList<Marker> list;
    Fill(list, {1, 2, 3});
    list.StoreInArchetype(5, 2);
    // Leaves an entry in the queue. If Clear kept it, a later flush could remove a value that
    // entity 3 received afterwards.
    list.RemoveDeferred(3);
    const size_t sparseLength = list.mSparse.size();
    list.Clear();
    EXPECT_EQ(list.mCount, 0);
    for (int e : {1, 2, 3})
    {
        EXPECT_FALSE(list.Has(e));
    }
    EXPECT_TRUE(list.mPendingRemovals.empty());
    EXPECT_EQ(list.mSparse.size(), sparseLength);
    // Clearing keeps the three slots allocated and resets their contents, so the next Add takes
    // slot 0 without appending.
    EXPECT_EQ(list.mData.size(), 3u);
    for (const Marker& m : list.mData)
    {
        EXPECT_EQ(m.mValue, 7);
    }
    ASSERT_EQ(list.mArchetypes.count(5), 1u);
    // The template is a copy of entity 2's value, 102, and does not depend on the entity still
    // having one.
    EXPECT_EQ(list.mArchetypes.at(5).mValue, 102);
    list.Add(40);
    EXPECT_EQ(list.mSparse[40], 0);
    EXPECT_EQ(list.mData.size(), 3u);
}

TEST(ComponentList, CopySemanticsAndActiveFlags)
{
    ComponentList<Marker> list;
    Fill(list, {1, 2, 3});
    list.Disable(2);

    list.CopyTo(1, 3);
    EXPECT_EQ(ValueOf(list, 3), 103) << "a destination with a value keeps it";

    list.CopyTo(2, 10);
    EXPECT_EQ(ValueOf(list, 10), 102);
    EXPECT_FALSE(ActiveOf(list, 10)) << "a copy of a disabled value is disabled";

    list.CopyTo(1, 1);
    // The four values are the three filled ones plus entity 10; copying an entity onto itself adds
    // none.
    EXPECT_EQ(list.mCount, 4);
    EXPECT_EQ(ValueOf(list, 1), 101);

    list.CopyTo(50, 11);
    EXPECT_FALSE(list.Has(11)) << "nothing to copy from";

    list.CopyOver(1, 2);
    EXPECT_EQ(ValueOf(list, 2), 101);
    EXPECT_FALSE(ActiveOf(list, 2)) << "CopyOver keeps the destination's flag";

    // Entity 2 now holds 101 from the step above and is still disabled, so entity 12 receives
    // both.
    list.CopyOver(2, 12);
    EXPECT_EQ(ValueOf(list, 12), 101);
    EXPECT_FALSE(ActiveOf(list, 12)) << "CopyOver onto a missing value takes the source's flag";

    // A source without a value leaves the destination as it was.
    list.CopyOver(60, 1);
    EXPECT_EQ(ValueOf(list, 1), 101);
}

TEST(ComponentList, CopyFromOwnStorageWhileGrowing)
{
    ComponentList<Marker> list;
    // Fill exactly to capacity so the next copy reallocates mData while reading from it.
    const int n = static_cast<int>(list.mData.capacity());
    // The first Add reuses the existing slot 0, so n additions give exactly n slots and no spare
    // capacity.
    for (int e = 0; e < n; ++e)
    {
        list.Add(e);
        list.mData[list.mSparse[e]].mValue = 1000 + e;
    }
    ASSERT_EQ(list.mData.size(), list.mData.capacity());
    // Appending here moves the storage that the source value lives in. The source must be read
    // before its old memory is released, or entity n would not receive 1000.
    list.CopyTo(0, n);
    EXPECT_EQ(ValueOf(list, n), 1000);
}

TEST(ComponentList, EnableAndDisableOfAbsentIds)
{
    ComponentList<Marker> list;
    Fill(list, {1});
    // Three ways to be absent: a negative id, an id past the 201 lookup entries, and an id inside
    // them that has no slot.
    for (int e : {-1, 5000, 2})
    {
        list.Disable(e);
        list.Enable(e);
        EXPECT_FALSE(list.Has(e));
    }
    EXPECT_TRUE(list.mActive[0]);
    list.Disable(1);
    EXPECT_FALSE(ActiveOf(list, 1));
    list.Enable(1);
    EXPECT_TRUE(ActiveOf(list, 1));
}

TEST(ComponentList, PrefabTemplates)
{
    ComponentList<Marker> list;
    Fill(list, {1, 2});

    // An entity without the type stores nothing, so an earlier template stays.
    list.StoreInArchetype(0, 1);
    list.StoreInArchetype(0, 9);
    ASSERT_EQ(list.mArchetypes.at(0).mValue, 101);
    list.AddIfInArchetype(20, 0);
    EXPECT_EQ(ValueOf(list, 20), 101);
    EXPECT_TRUE(ActiveOf(list, 20));

    // Storing twice under one id keeps the second value.
    list.StoreInArchetype(0, 2);
    EXPECT_EQ(list.mArchetypes.at(0).mValue, 102);

    // AddIfInArchetype keeps an existing value; ApplyArchetype overwrites it but keeps the flag.
    list.Disable(1);
    list.AddIfInArchetype(1, 0);
    EXPECT_EQ(ValueOf(list, 1), 101);
    list.ApplyArchetype(1, 0);
    EXPECT_EQ(ValueOf(list, 1), 102);
    EXPECT_FALSE(ActiveOf(list, 1));

    // ApplyArchetype adds a missing value; unknown ids do nothing.
    list.ApplyArchetype(30, 0);
    EXPECT_EQ(ValueOf(list, 30), 102);
    list.ApplyArchetype(31, 99);
    list.AddIfInArchetype(31, 99);
    EXPECT_FALSE(list.Has(31));

    // GetOrAddArchetype inserts a default template once and then returns it unchanged.
    Marker& made = list.GetOrAddArchetype(4);
    EXPECT_EQ(made.mValue, 7);
    // The returned reference is the stored template itself, so the write shows in the next call,
    // which must not reset it to 7.
    made.mValue = 44;
    EXPECT_EQ(list.GetOrAddArchetype(4).mValue, 44);
}

TEST(ComponentList, TransformIgnoresApplyArchetype)
{
    ComponentList<Transform> list;
    list.Add(1);
    list.Get(1).mPosition = {1.0f, 2.0f, 3.0f};
    list.StoreInArchetype(0, 1);
    list.Add(2);
    list.Get(2).mPosition = {9.0f, 9.0f, 9.0f};
    // The calls go through the interface, as they do for code that handles lists without knowing
    // the component type.
    IComponentList& base = list;
    base.ApplyArchetype(2, 0);
    EXPECT_EQ(list.Get(2).mPosition.x, 9.0f);
    // The refusal also covers an entity without a transform: nothing is added. AddIfInArchetype
    // remains the way to create one from the template.
    base.ApplyArchetype(3, 0);
    EXPECT_FALSE(list.Has(3));
    base.AddIfInArchetype(4, 0);
    EXPECT_EQ(list.Get(4).mPosition.y, 2.0f);
}

TEST(ComponentList, DefaultValueIsNeverCopiedOrChanged)
{
    ComponentList<Marker> list;
    list.mDefault.mValue = -5; // a caller writing through a missing component
    list.Add(1);
    EXPECT_EQ(ValueOf(list, 1), 7);
    list.Add(2);
    EXPECT_EQ(ValueOf(list, 2), 7);
    list.Remove(2);
    // The vacated slot is reset from a new default value and not from mDefault, which would have
    // put -5 here.
    EXPECT_EQ(list.mData[1].mValue, 7);
    list.Clear();
    EXPECT_EQ(list.mData[0].mValue, 7);
    EXPECT_EQ(list.GetOrAddArchetype(0).mValue, 7);
    // The list does not repair its shared default either: what a caller wrote there stays visible
    // to later reads of absent entities.
    EXPECT_EQ(list.mDefault.mValue, -5);
}

// A type reset by assigning a default value: every freed or cleared slot reads as a fresh
// default, whatever the removed value held, and an entity that takes the slot again starts from
// the defaults too.
TEST(ComponentList, ResetByAssignmentLeavesDefaultValues)
{
    const auto expectDefault = [](const RenderComponent& value, const char* where)
    {
        SCOPED_TRACE(where);
        EXPECT_EQ(value.mName.View(), "");
        EXPECT_EQ(value.mMaterialName.View(), "");
        EXPECT_EQ(value.mRenderTypeEnum.GetSelectedIndex(), 0);
        // The option texts must still be there after the reset, not just the selected index.
        EXPECT_EQ(value.mRenderTypeEnum.GetString(1).View(), "Static");
        EXPECT_EQ(value.mModelIndex, -1);
        EXPECT_EQ(value.mMaterialIndex, 0);
        EXPECT_TRUE(value.mIsVisible);
        EXPECT_FALSE(value.mIsAdditive);
        EXPECT_FLOAT_EQ(value.mAlpha, 1.0f);
    };
    ComponentList<RenderComponent> list;
    list.mDefault.mName = "written through a missing component";
    for (int e : {1, 2})
    {
        list.Add(e);
        RenderComponent& value = list.Get(e);
        // Each entity gets a long name of its own letter: 'b' for entity 1 and 'c' for entity 2.
        value.mName = std::string(128, static_cast<char>('a' + e));
        value.mMaterialName = "Material_" + std::to_string(e);
        value.mRenderTypeEnum.Select(1);
        value.mModelIndex = 10 + e;
        value.mIsAdditive = true;
        value.mAlpha = 0.25f;
    }
    list.Remove(1);
    // Entity 2 has moved into slot 0 with its contents, 128 times 'c' and model index 10 + 2 = 12.
    // That leaves slot 1 as the freed one.
    EXPECT_EQ(list.Get(2).mName.View(), std::string(128, 'c'));
    EXPECT_EQ(list.Get(2).mModelIndex, 12);
    expectDefault(list.mData[1], "freed slot");

    // Entity 3 takes slot 1, which entity 2 filled before the move, so leftovers of that value
    // would show here.
    list.Add(3);
    expectDefault(list.Get(3), "slot taken again");
    list.Clear();
    expectDefault(list.mData[0], "cleared slot 0");
    expectDefault(list.mData[1], "cleared slot 1");
    EXPECT_EQ(list.mDefault.mName.View(), "written through a missing component");
}

// Physics values: each holds an object of the physics world that only its owner may release.
class PhysicsOwnerTest : public testing::Test
{
protected:
    // The physics world is a singleton and may already hold objects. The starting counts are
    // recorded so that the tests compare differences and not totals.
    void SetUp() override
    {
        mPhysics.Init();
        mObjectsAtStart = mPhysics.mWorld->getNumCollisionObjects();
        mShapesAtStart = mPhysics.mShapes.size();
    }

    // A picking object in the world, as the physics set-up would build it.
    btCollisionObject* MakeObject(int owner)
    {
        // The shape is listed in mShapes so that ShapesAdded counts it. The caller must store the
        // returned object in a component, because removing that component is what releases object
        // and shape.
        auto* shape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
        mPhysics.mShapes.push_back(shape);
        auto* object = new btCollisionObject();
        object->setCollisionShape(shape);
        object->setUserIndex(owner);
        mPhysics.mWorld->addCollisionObject(object, 8, 1);
        return object;
    }

    int ObjectsAdded() const { return mPhysics.mWorld->getNumCollisionObjects() - mObjectsAtStart; }
    int ShapesAdded() const { return mPhysics.mShapes.size() - mShapesAtStart; }

    PhysicsSystem& mPhysics = PhysicsSystem::GetInstance();
    int mObjectsAtStart = 0;
    int mShapesAtStart = 0;
};

TEST_F(PhysicsOwnerTest, CopiesGetTheirOwnerAndNeverTheSourcesObject)
{
    ComponentList<PickingComponent> list;
    IComponentList& base = list;
    list.Add(1);
    EXPECT_EQ(list.Get(1).mOwnerID, 1);
    list.Add(2);
    EXPECT_EQ(list.Get(2).mOwnerID, 2);
    btCollisionObject* object = MakeObject(1);
    list.Get(1).mObject = object;

    // Covers the ways a value can reach another entity: a plain copy, a template added or applied,
    // and an overwrite that creates the destination. In each, the new value names its own entity
    // and holds no object.
    base.CopyTo(1, 3);
    base.StoreInArchetype(0, 1);
    base.AddIfInArchetype(4, 0);
    base.ApplyArchetype(5, 0);
    base.CopyOver(1, 6);
    for (int e : {3, 4, 5, 6})
    {
        SCOPED_TRACE(e);
        EXPECT_EQ(list.Get(e).mOwnerID, e);
        EXPECT_EQ(list.Get(e).mObject, nullptr);
    }
    // The template must not hold the pointer either, or each instance made from it could release
    // entity 1's object.
    EXPECT_EQ(list.mArchetypes.at(0).mObject, nullptr);
    EXPECT_EQ(list.Get(1).mObject, object);

    // Overwriting a value that holds its own object keeps that object.
    btCollisionObject* own = MakeObject(2);
    list.Get(2).mObject = own;
    // Replacing the pointer here would leave entity 2's object in the world with no component to
    // release it.
    base.CopyOver(1, 2);
    EXPECT_EQ(list.Get(2).mObject, own);
    EXPECT_EQ(list.Get(2).mOwnerID, 2);
    base.ApplyArchetype(2, 0);
    EXPECT_EQ(list.Get(2).mObject, own);
    EXPECT_EQ(list.Get(2).mOwnerID, 2);

    // Destroying the copies frees nothing; the source's object is still in the world.
    for (int e : {3, 4, 5, 6})
    {
        base.Remove(e);
    }
    // The two that remain are the objects of entities 1 and 2; the four copies held none.
    EXPECT_EQ(ObjectsAdded(), 2);
    EXPECT_EQ(list.Get(1).mObject, object);
    EXPECT_EQ(object->getUserIndex(), 1);
    // Clear releases what the live values hold, so both objects and their shapes go with it.
    base.Clear();
    EXPECT_EQ(ObjectsAdded(), 0);
    EXPECT_EQ(ShapesAdded(), 0);
}

TEST_F(PhysicsOwnerTest, EveryRemovalReleasesItsObjectOnce)
{
    ComponentList<PickingComponent> list;
    for (int e : {1, 2, 3, 4})
    {
        list.Add(e);
        list.Get(e).mObject = MakeObject(e);
    }
    ASSERT_EQ(ObjectsAdded(), 4);

    list.Remove(4); // the last live value
    EXPECT_EQ(ObjectsAdded(), 3);
    list.Remove(1); // a value in the middle: entity 3 moves into its slot
    EXPECT_EQ(ObjectsAdded(), 2);
    EXPECT_EQ(ShapesAdded(), 2);
    ASSERT_NE(list.Get(3).mObject, nullptr);
    // The index was stored in the object when it was made, so 3 proves that the moved value still
    // holds its own object and not the released one of entity 1.
    EXPECT_EQ(list.Get(3).mObject->getUserIndex(), 3);
    EXPECT_EQ(list.Get(3).mOwnerID, 3);

    list.RemoveDeferred(3);
    list.RemoveDeferred(3);
    // Entity 3 is queued twice but its object is released once: the count drops from 2 to 1.
    list.FlushRemovals();
    EXPECT_EQ(ObjectsAdded(), 1);
    list.Remove(2);
    EXPECT_EQ(ObjectsAdded(), 0);
    EXPECT_EQ(ShapesAdded(), 0);

    // Freed slots were reset: a new value starts without an object and with its owner.
    list.Add(9);
    // A pointer left behind in the reused slot would be released a second time when entity 9 is
    // removed.
    EXPECT_EQ(list.Get(9).mObject, nullptr);
    EXPECT_EQ(list.Get(9).mOwnerID, 9);
}
