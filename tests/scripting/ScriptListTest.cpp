/*
 * Exercises ScriptList through its public calls and by reading its arrays directly. An entity id
 * indexes mSparse, which gives a slot or -1; that slot indexes mDense, mActive and mData, while
 * dirty flags are indexed by entity. Live instances fill the slots from 0 up to mCount, and a
 * removal closes its gap by moving the last one in. Slots past mCount keep default instances for
 * reuse, so mData does not shrink. Hook tests read the order of calls from the static journal in
 * ProbeScript, which the fixture empties around each test.
 */
#include "tests/scripting/ProbeScript.h"

#include <gtest/gtest.h>

using TolvekEngine::ScriptList;

namespace
{

class ScriptListTest : public ::testing::Test
{
protected:
    void SetUp() override { ProbeScript::Log() = {}; }
    // A test may leave mSpawnList pointing at this fixture's list. TearDown runs before the
    // fixture is destroyed, so the pointer is gone before the list is.
    void TearDown() override { ProbeScript::Log() = {}; }

    ScriptList<ProbeScript> list;

    // Reads the index without a bounds check, so ask only for ids the index already covers. A
    // result of -1 means the entity has no instance.
    int SlotOf(int e) const { return list.mSparse[e]; }
};

TEST_F(ScriptListTest, IndexGrowsToTwoHundredBeyondTheIdThatMadeItGrow)
{
    struct Case
    {
        int add;
        std::size_t length;
    };
    // A first add of 0 makes 200 entries, 199 fits, 250 grows both arrays to 450.
    const Case cases[] = {{0, 200}, {199, 200}, {250, 450}, {449, 450}, {450, 650}};
    // The rows share one list, so their order matters. 449 is the last index of 450 entries and
    // fits; 450 is the first one outside and grows the arrays to 450 + 200 = 650.
    for (const Case& c : cases)
    {
        list.Add(c.add);
        EXPECT_EQ(list.mSparse.size(), c.length) << "after adding " << c.add;
        EXPECT_EQ(list.mDirty.size(), c.length) << "after adding " << c.add;
    }
    EXPECT_EQ(list.mSparse[0], 0);
    EXPECT_EQ(list.mSparse[1], -1);
    EXPECT_EQ(list.mSparse[300], -1);
    EXPECT_EQ(list.mCount, 5);
    // Five instances alone would not need this much room, so it shows that storage is reserved
    // ahead.
    EXPECT_GE(list.mData.capacity(), 200u);
}

TEST_F(ScriptListTest, PresenceTestAnswersFalseOutsideTheIndex)
{
    list.Add(3);
    EXPECT_TRUE(list.Has(3));
    // Adding 3 makes 203 entries. 2, 4 and 202 are inside the index but have no instance, 203 is
    // the first id outside it, and the negative ids must be rejected before they are used as an
    // index.
    for (int e : {-1, -200, 2, 4, 202, 203, 1 << 30})
        EXPECT_FALSE(list.Has(e)) << e;
}

TEST_F(ScriptListTest, AddingRefusesIdsNoEntityCanHave)
{
    // 6000 is the lowest id refused and 5999 the highest accepted. The empty index afterwards
    // shows that a refusal comes before any growth, so a huge id cannot trigger a huge allocation.
    for (int e : {-1, -5, 6000, 1 << 30, 2147483647})
    {
        list.Add(e);
        list.AddWithValue(e, ProbeScript(1), true);
    }
    EXPECT_EQ(list.mCount, 0);
    EXPECT_TRUE(list.mSparse.empty());
    list.Add(5999);
    EXPECT_TRUE(list.Has(5999));
}

TEST_F(ScriptListTest, AddingTwiceKeepsValuesFlagsAndCount)
{
    list.Add(4);
    // The value, active flag and dirty flag all get settings that a new instance would not have
    // (42 instead of 7, inactive, dirty), so a second Add that reset any of them would show.
    list.Get(4).mValue = 42;
    list.Disable(4);
    list.SetDirty(4, true);
    list.Add(4);
    EXPECT_EQ(list.mCount, 1);
    EXPECT_EQ(list.Get(4).mValue, 42);
    EXPECT_FALSE(list.IsActive(4));
    EXPECT_TRUE(list.IsDirty(4));
}

TEST_F(ScriptListTest, RemovingTheOnlyInstanceLeavesADefaultInItsSlot)
{
    list.Add(9);
    list.Get(9).mValue = 1;
    // Emptying a container as well as changing a number shows that the freed slot gets a whole
    // default instance, not just a new owner.
    list.Get(9).mPoints.clear();
    list.Remove(9);
    EXPECT_EQ(list.mCount, 0);
    EXPECT_FALSE(list.Has(9));
    ASSERT_EQ(list.mData.size(), 1u);
    EXPECT_EQ(list.mData[0].mOwner, -1);
    EXPECT_EQ(list.mData[0].mValue, 7);
    EXPECT_EQ(list.mData[0].mPoints, (std::vector<int>{1, 2, 3}));
    list.Remove(9); // nothing left to remove
    EXPECT_EQ(list.mCount, 0);
}

TEST_F(ScriptListTest, SwapRemovalMovesTheLastInstanceWithItsEntityAndFlag)
{
    for (int e : {10, 11, 12})
    {
        list.Add(e);
        list.Get(e).mValue = e;
    }
    // Slots start as 10, 11, 12. Removing 10 moves 12 from slot 2 to slot 0 and leaves 11 in slot
    // 1. Because 12 is inactive and 10 was active, slot 0 shows whether the flag travelled with
    // the instance.
    list.Disable(12);
    list.Remove(10);

    EXPECT_EQ(list.mCount, 2);
    EXPECT_EQ(SlotOf(12), 0);
    EXPECT_EQ(list.mDense[0], 12);
    EXPECT_FALSE(list.mActive[0]);
    EXPECT_EQ(list.mData[0].mValue, 12);
    EXPECT_EQ(list.mData[0].mOwner, 12);
    EXPECT_EQ(SlotOf(11), 1);
    EXPECT_EQ(list.mData[2].mOwner, -1); // the freed slot holds a default instance

    // The next addition takes the freed slot, with default values and itself as owner.
    list.Add(30);
    EXPECT_EQ(SlotOf(30), 2);
    EXPECT_EQ(list.mData[2].mOwner, 30);
    EXPECT_EQ(list.mData[2].mValue, 7);
    EXPECT_TRUE(list.mActive[2]);
    // Still three, so the addition reused the slot instead of appending.
    EXPECT_EQ(list.mData.size(), 3u);
}

TEST_F(ScriptListTest, RemovalClearsTheDirtyFlagAndAdditionNeverSetsIt)
{
    list.Add(2);
    EXPECT_FALSE(list.IsDirty(2));
    list.SetDirty(2, true);
    list.Remove(2);
    EXPECT_FALSE(list.IsDirty(2));
    list.Add(2);
    // The true passed here must not end up as the dirty flag.
    list.AddWithValue(3, ProbeScript(0), true);
    EXPECT_FALSE(list.IsDirty(2));
    EXPECT_FALSE(list.IsDirty(3));
}

TEST_F(ScriptListTest, DeferredRemovalWaitsForTheFlush)
{
    list.Add(1);
    list.Add(2);
    list.RemoveDeferred(1);
    list.RemoveDeferred(1); // queued twice
    list.RemoveDeferred(5); // has no instance: not queued
    // The queue does not filter duplicates. The flush therefore meets 1 a second time when its
    // instance is already gone, and that entry must do nothing.
    EXPECT_EQ(list.mPendingRemovals, (std::vector<int>{1, 1}));

    // Still live until the flush, and the hooks still run it.
    EXPECT_TRUE(list.Has(1));
    list.Update(nullptr);
    EXPECT_EQ(ProbeScript::Log().mUpdate, (std::vector<int>{1, 2}));

    list.FlushRemovals();
    EXPECT_FALSE(list.Has(1));
    EXPECT_TRUE(list.Has(2));
    EXPECT_EQ(list.mCount, 1);
    EXPECT_TRUE(list.mPendingRemovals.empty());
}

TEST_F(ScriptListTest, DeferredThenImmediateRemovalFlushesToTheSameState)
{
    list.Add(1);
    list.Add(2);
    list.RemoveDeferred(2);
    list.Remove(2);
    // The queued 2 no longer has an instance, so the flush must skip it and leave 1 alone.
    list.FlushRemovals();
    EXPECT_EQ(list.mCount, 1);
    EXPECT_TRUE(list.Has(1));
    EXPECT_FALSE(list.Has(2));
}

TEST_F(ScriptListTest, AQueuedEntryNamesTheEntityNotTheInstance)
{
    list.Add(1);
    list.RemoveDeferred(1);
    list.Remove(1);
    list.Add(1); // a new instance for the same entity before the flush
    // The queue stores just the id, so the flush also removes the instance added after the
    // request. Code that re-adds an entity before a flush loses the new instance.
    list.FlushRemovals();
    EXPECT_FALSE(list.Has(1));
}

TEST_F(ScriptListTest, ClearKeepsLengthsDirtyFlagsAndTemplatesAndReusesSlotsFromZero)
{
    for (int e : {5, 6, 7})
        list.Add(e);
    list.SetDirty(6, true);
    list.RemoveDeferred(5);
    list.mArchetypes.emplace(0, ProbeScript(-1));
    // 99 sits in slot 2, the slot entity 42 takes below. Reading 7 there shows that old values do
    // not leak into a reused slot.
    list.Get(7).mValue = 99;

    list.Clear();

    EXPECT_EQ(list.mCount, 0);
    EXPECT_TRUE(list.mPendingRemovals.empty());
    EXPECT_EQ(list.mSparse.size(), 205u); // the first add was entity 5
    for (int e = 0; e < 205; ++e)
        EXPECT_FALSE(list.Has(e));
    // Dirty flags belong to the entity id and outlive the instance here, unlike after Remove,
    // which clears them.
    EXPECT_TRUE(list.IsDirty(6));
    EXPECT_EQ(list.mArchetypes.size(), 1u);
    EXPECT_EQ(list.mData.size(), 3u);

    for (int e : {40, 41, 42})
        list.Add(e);
    EXPECT_EQ(SlotOf(40), 0);
    EXPECT_EQ(SlotOf(41), 1);
    EXPECT_EQ(SlotOf(42), 2);
    for (int e : {40, 41, 42})
    {
        EXPECT_EQ(list.Get(e).mValue, 7) << e;
        EXPECT_EQ(list.Get(e).mOwner, e);
    }
    EXPECT_EQ(list.mData.size(), 3u);
}

// A copy takes a free slot before the storage grows, carries the flag it is given and the
// entity as owner, and never replaces an instance.
TEST_F(ScriptListTest, AddCopyPlacesACopyWithTheGivenFlagAndTheEntityAsOwner)
{
    list.Add(1);
    list.Add(2);
    list.Remove(1); // slot 1 is free now
    ProbeScript source(40);
    source.mValue = 41;
    source.mLabel = "copied";
    // Removing 1 moved 2 into slot 0, so 5 takes the free slot 1, while 6 and 250 are appended as
    // slots 2 and 3.
    const struct
    {
        int mEntity;
        bool mActive;
        int mSlot;
    } cases[] = {{5, false, 1}, {6, true, 2}, {250, false, 3}};
    for (const auto& c : cases)
    {
        list.AddCopy(c.mEntity, source, c.mActive);
        ASSERT_TRUE(list.Has(c.mEntity)) << c.mEntity;
        EXPECT_EQ(SlotOf(c.mEntity), c.mSlot) << c.mEntity;
        EXPECT_EQ(list.Get(c.mEntity).mValue, 41) << c.mEntity;
        EXPECT_EQ(list.Get(c.mEntity).mLabel, "copied") << c.mEntity;
        EXPECT_EQ(list.Get(c.mEntity).mOwner, c.mEntity);
        EXPECT_EQ(list.IsActive(c.mEntity), c.mActive) << c.mEntity;
        EXPECT_FALSE(list.IsDirty(c.mEntity)) << c.mEntity;
    }
    // Adding 1 made 201 entries; 250 lies beyond them, so the index grew to 250 + 200.
    EXPECT_EQ(list.mSparse.size(), 450u);
    EXPECT_EQ(source.mOwner, 40) << "the source is only read";

    list.Get(2).mValue = 22;
    list.AddCopy(2, source, false);
    EXPECT_EQ(list.Get(2).mValue, 22);
    EXPECT_TRUE(list.IsActive(2));
    EXPECT_EQ(list.mCount, 4);
}

TEST_F(ScriptListTest, CopyToCarriesTheActiveFlagAndNeverOverwrites)
{
    list.Add(1);
    list.Get(1).mValue = 11;
    list.Disable(1);
    list.Add(2);
    list.Get(2).mValue = 22;

    list.CopyTo(1, 3);
    EXPECT_EQ(list.Get(3).mValue, 11);
    EXPECT_EQ(list.Get(3).mOwner, 3);
    EXPECT_FALSE(list.IsActive(3));

    list.CopyTo(1, 2); // destination already has one
    EXPECT_EQ(list.Get(2).mValue, 22);
    EXPECT_TRUE(list.IsActive(2));

    // 50 lies within the 201 index entries but has no instance, so no default instance may be
    // copied to 4 in its place.
    list.CopyTo(50, 4); // source without an instance
    EXPECT_FALSE(list.Has(4));
}

TEST_F(ScriptListTest, CopyOverReplacesValuesButKeepsTheDestinationsFlags)
{
    list.Add(1);
    list.Get(1).mValue = 11;
    list.Get(1).mLabel = "source";
    list.Add(2);
    list.Disable(2);
    list.SetDirty(2, true);

    list.CopyOver(1, 2);
    EXPECT_EQ(list.Get(2).mValue, 11);
    EXPECT_EQ(list.Get(2).mLabel, "source");
    // The owner is part of the copied record, so it has to be set back to the destination after
    // the values are assigned.
    EXPECT_EQ(list.Get(2).mOwner, 2);
    EXPECT_FALSE(list.IsActive(2));
    EXPECT_TRUE(list.IsDirty(2));

    list.CopyOver(1, 9); // no destination instance: behaves as CopyTo
    EXPECT_EQ(list.Get(9).mValue, 11);
    list.CopyOver(77, 1); // no source: nothing
    EXPECT_EQ(list.Get(1).mOwner, 1);
}

TEST_F(ScriptListTest, CopyWithinAFullListSurvivesTheGrowth)
{
    // Fill the reserved room exactly, so that the copy's append moves every instance.
    for (int e = 0; e < static_cast<int>(list.mData.capacity()); ++e)
        list.Add(e);
    const int source = 3;
    // Containers with heap storage make a stale reference visible: if the append moved the
    // instances while the copy still read the old source, these contents would be lost.
    list.Get(source).mPoints.assign(100, 5);
    list.Get(source).mTable["key"] = 8;
    // Ten past the highest id filled above, so the destination has no instance yet and the copy
    // has to append.
    const int destination = static_cast<int>(list.mData.capacity()) + 10;

    list.CopyTo(source, destination);
    ASSERT_TRUE(list.Has(destination));
    EXPECT_EQ(list.Get(destination).mPoints, std::vector<int>(100, 5));
    EXPECT_EQ(list.Get(destination).mTable.at("key"), 8);
    EXPECT_EQ(list.Get(destination).mOwner, destination);
    EXPECT_EQ(list.Get(source).mPoints, std::vector<int>(100, 5));
}

TEST_F(ScriptListTest, EnableAndDisableIgnoreEntitiesWithoutAnInstance)
{
    list.Add(0);
    // -1 and 500 fall outside the 200 index entries, while 1 is inside with slot -1, which must
    // not be used to index the active flags.
    for (int e : {-1, 1, 500})
    {
        list.Disable(e);
        list.Enable(e);
    }
    EXPECT_TRUE(list.IsActive(0));
    list.Disable(0);
    EXPECT_FALSE(list.IsActive(0));
    list.Enable(0);
    EXPECT_TRUE(list.IsActive(0));
}

TEST_F(ScriptListTest, HooksVisitEveryLiveInstanceInDenseOrderInactiveOnesToo)
{
    for (int e : {8, 3, 5})
        list.Add(e);
    list.Disable(3);
    list.Remove(8); // 5 moves to slot 0

    // Dense order after the removal is 5, 3 rather than the order of adding. The inactive 3 is
    // visited too, since the hooks do not filter on the active flag.
    list.Init(nullptr);
    list.Update(nullptr);
    list.Exit(nullptr);
    EXPECT_EQ(ProbeScript::Log().mInit, (std::vector<int>{5, 3}));
    EXPECT_EQ(ProbeScript::Log().mUpdate, (std::vector<int>{5, 3}));
    EXPECT_EQ(ProbeScript::Log().mExit, (std::vector<int>{5, 3}));
}

TEST_F(ScriptListTest, AnInstanceAddedDuringAPassRunsInThatPass)
{
    // Fill the reserved room so that the mid-pass addition also moves the storage.
    const int full = static_cast<int>(list.mData.capacity());
    for (int e = 0; e < full; ++e)
        list.Add(e);
    ProbeScript::Log().mSpawnList = &list;
    ProbeScript::Log().mSpawnFrom = 1;
    ProbeScript::Log().mSpawnId = 4000;

    list.Update(nullptr);

    // The new instance is appended behind the others, so the pass must re-read the count and the
    // storage as it goes. Its owner is not mSpawnFrom, so it adds nothing further.
    const auto& visited = ProbeScript::Log().mUpdate;
    ASSERT_EQ(visited.size(), static_cast<std::size_t>(full) + 1);
    EXPECT_EQ(visited.back(), 4000);
    EXPECT_EQ(list.mCount, full + 1);
}

TEST_F(ScriptListTest, DefaultInstanceIsOwnedByNobodyAndKeepsWhatIsWrittenIntoIt)
{
    EXPECT_EQ(list.mDefault.mOwner, -1);
    // A lookup that finds nothing returns the list's one shared default instance. A write through
    // it is seen by later failed lookups, and neither Add nor Clear resets it.
    ProbeScript* none = &list.Get(12);
    EXPECT_EQ(none, &list.mDefault);
    none->mValue = 3;
    list.Add(1);
    list.Clear();
    EXPECT_EQ(list.Get(-1).mValue, 3);
}

TEST_F(ScriptListTest, DirtyFlagsAreSetOnlyInsideTheIndex)
{
    list.SetDirty(0, true); // nothing added yet: no flags to set
    EXPECT_FALSE(list.IsDirty(0));
    list.Add(0);
    list.SetDirty(-1, true);
    list.SetDirty(10000, true);
    list.SetDirty(150, true); // within the index although 150 has no instance
    EXPECT_TRUE(list.IsDirty(150));
    EXPECT_FALSE(list.IsDirty(0));
}

// Needs no fixture because QuietScript never touches the journal. The hooks must compile and do
// nothing for a type that has no Init, Update or Exit.
TEST(ScriptListHandlers, ATypeWithoutHandlersRunsEmptyHooks)
{
    ScriptList<QuietScript> quiet;
    quiet.Add(0);
    quiet.Init(nullptr);
    quiet.Update(nullptr);
    quiet.Exit(nullptr);
    quiet.ReservedHook1(nullptr);
    quiet.ReservedHook2(nullptr);
    EXPECT_FLOAT_EQ(quiet.Get(0).mSpeed, 1.5f);
}

} // namespace
