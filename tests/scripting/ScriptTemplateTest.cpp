/*
 * Checks how a ScriptList turns templates kept in mArchetypes into live instances. A template gets
 * there through StoreInArchetype, or by a direct emplace standing for a prefab read, and reaches
 * entities through AddIfInArchetype or ApplyArchetype. The two differ for an entity that already
 * has the script: the first leaves it alone, the second overwrites its values but keeps its
 * enabled state. The fixture's list is new for each test, so no template carries over.
 */
#include "tests/scripting/ProbeScript.h"

#include <gtest/gtest.h>

using TolvekEngine::ScriptList;

namespace
{

constexpr int kPrefab = 4;

class ScriptTemplateTest : public ::testing::Test
{
protected:
    ScriptList<ProbeScript> list;

    // Runs the whole store path for one entity. A second call replaces the template under kPrefab,
    // and the returned reference points into the map, not at the entity's instance.
    ProbeScript& StoredFrom(int entity, int value)
    {
        list.Add(entity);
        list.Get(entity).mValue = value;
        list.StoreInArchetype(kPrefab, entity);
        return list.mArchetypes.at(kPrefab);
    }
};

TEST_F(ScriptTemplateTest, InstantiationCopiesTheTemplateWithTheNewEntityAsOwner)
{
    // As a prefab read leaves it: owner -1, file values over constructor defaults.
    ProbeScript read(-1);
    read.mValue = 55;
    list.mArchetypes.emplace(kPrefab, read);

    list.AddIfInArchetype(20, kPrefab);
    ASSERT_TRUE(list.Has(20));
    EXPECT_EQ(list.Get(20).mOwner, 20);
    EXPECT_EQ(list.Get(20).mValue, 55);
    EXPECT_EQ(list.Get(20).mLabel, "probe");
    EXPECT_TRUE(list.IsActive(20));
    EXPECT_FALSE(list.IsDirty(20));

    list.AddIfInArchetype(21, kPrefab + 1); // no template under that id
    EXPECT_FALSE(list.Has(21));
    list.AddIfInArchetype(-1, kPrefab); // no entity was free
    // Entity 20 is the one instance; neither the unknown id nor entity -1 may add to the count.
    EXPECT_EQ(list.mCount, 1);
}

TEST_F(ScriptTemplateTest, InstantiationLeavesAnExistingInstanceAlone)
{
    list.mArchetypes.emplace(kPrefab, ProbeScript(-1));
    list.mArchetypes.at(kPrefab).mValue = 1;
    list.Add(3);
    list.Get(3).mValue = 30;
    // Disabled first, so that a call which replaced or re-enabled the instance would show in
    // IsActive as well as in mValue.
    list.Disable(3);
    list.AddIfInArchetype(3, kPrefab);
    EXPECT_EQ(list.Get(3).mValue, 30);
    EXPECT_FALSE(list.IsActive(3));
}

TEST_F(ScriptTemplateTest, StoringTwiceKeepsTheSecondEntitysValues)
{
    StoredFrom(1, 10);
    ProbeScript& stored = StoredFrom(2, 20);
    EXPECT_EQ(stored.mValue, 20);
    // The template keeps the owner it was stored from, here 2, so instantiation has to set mOwner
    // anew: entity 9 below must report 9.
    EXPECT_EQ(stored.mOwner, 2);

    list.AddIfInArchetype(9, kPrefab);
    EXPECT_EQ(list.Get(9).mOwner, 9);
    EXPECT_EQ(list.Get(9).mValue, 20);
}

TEST_F(ScriptTemplateTest, StoringFromAnEntityWithoutTheScriptChangesNothing)
{
    list.StoreInArchetype(kPrefab, 5);
    EXPECT_TRUE(list.mArchetypes.empty());
    StoredFrom(1, 10);
    // Now a template exists, and the failed store must not overwrite its 10 either.
    list.StoreInArchetype(kPrefab, 5);
    EXPECT_EQ(list.mArchetypes.at(kPrefab).mValue, 10);
}

TEST_F(ScriptTemplateTest, ApplyAddsMissingInstancesAndKeepsDisabledOnesDisabled)
{
    StoredFrom(1, 10);

    list.ApplyArchetype(6, kPrefab);
    ASSERT_TRUE(list.Has(6));
    EXPECT_EQ(list.Get(6).mValue, 10);
    EXPECT_EQ(list.Get(6).mOwner, 6);
    EXPECT_TRUE(list.IsActive(6));

    list.Add(7);
    list.Disable(7);
    list.ApplyArchetype(7, kPrefab);
    EXPECT_EQ(list.Get(7).mValue, 10);
    EXPECT_EQ(list.Get(7).mOwner, 7);
    EXPECT_FALSE(list.IsActive(7));
}

TEST_F(ScriptTemplateTest, ApplyWithAnUnknownIdLeavesTheEntityAsItIs)
{
    list.Add(7);
    list.Get(7).mValue = 70;
    list.ApplyArchetype(7, 99);
    list.ApplyArchetype(8, 99);
    EXPECT_EQ(list.Get(7).mValue, 70);
    EXPECT_FALSE(list.Has(8));
}

TEST_F(ScriptTemplateTest, TemplatesOwnTheirContainers)
{
    list.Add(1);
    ProbeScript& source = list.Get(1);
    source.mPoints = {4, 5};
    source.mIds = {7};
    source.mTable = {{"a", 1}};
    list.StoreInArchetype(kPrefab, 1);

    // Changes the source and then removes it; a template sharing its containers would show the 6
    // or lose the id 7.
    list.Get(1).mPoints.push_back(6);
    list.Get(1).mIds.clear();
    list.Remove(1);

    const ProbeScript& stored = list.mArchetypes.at(kPrefab);
    EXPECT_EQ(stored.mPoints, (std::vector<int>{4, 5}));
    EXPECT_EQ(stored.mIds, (std::set<int>{7}));

    list.AddIfInArchetype(2, kPrefab);
    list.AddIfInArchetype(3, kPrefab);
    // The same check between two instances of one template: the 9 must not reach entity 3.
    list.Get(2).mPoints.push_back(9);
    EXPECT_EQ(list.Get(3).mPoints, (std::vector<int>{4, 5}));
    EXPECT_EQ(list.Get(2).mTable.at("a"), 1);
}

TEST_F(ScriptTemplateTest, TemplatesSurviveClearingTheList)
{
    StoredFrom(1, 10);
    list.Clear();
    // Clear drops instances but not mArchetypes. Entity 0 is a valid target, unlike -1.
    list.AddIfInArchetype(0, kPrefab);
    EXPECT_EQ(list.Get(0).mValue, 10);
    EXPECT_EQ(list.Get(0).mOwner, 0);
}

} // namespace
