/*
 * Exercises archetype templates in memory, without prefab files: entities are built by hand, saved
 * under a name, and instantiated or reloaded from it. Saving stores component and script data per
 * archetype id and records children in mArchetypeChildren, which instantiation walks to rebuild
 * the tree. The fixture gives each test a fresh registry, but ArchetypeManager is a singleton
 * whose instance sets outlive a test and must be cleared. The last two tests work without the
 * fixture and do that clearing themselves.
 */
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/meta/ArchetypeManager.h"
#include "game/scripts/ScriptTypeTable.h"
#include "game/scripts/Scripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

// A registry of its own, so that archetype ids start from 0 whatever other tests did.
class ArchetypeTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The new registry knows only the component and script types registered below, so a test
        // that needs another type must add it here.
        registry = std::make_unique<EntityRegistry>();
        registry->RegisterComponentList<EntityNameComponent>();
        registry->RegisterComponentList<Transform>();
        registry->RegisterComponentList<RenderComponent>();
        registry->RegisterComponentList<Tags>();
        registry->mScriptSection.RegisterScript<GateScript>();
        registry->mScriptSection.RegisterScript<PlatformScript>();
        ArchetypeManager::GetInstance().ClearInstances();
    }
    // Clears the singleton again, so that no entity ids of this registry stay behind for later
    // tests.
    void TearDown() override { ArchetypeManager::GetInstance().ClearInstances(); }

    // Creates an entity with a name and a Transform, the least the tests here need; anything else
    // is added by the test itself.
    int Make(const char* name)
    {
        const int entity = registry->CreateEntity();
        registry->AddComponent<EntityNameComponent>(entity);
        registry->GetComponent<EntityNameComponent>(entity).mName = name;
        registry->AddComponent<Transform>(entity);
        return entity;
    }
    std::string NameOf(int entity)
    {
        const auto& name = registry->GetComponent<EntityNameComponent>(entity).mName;
        // Uses the stored length rather than searching for a terminating null.
        return std::string(name.mData, name.mLength);
    }
    // Returns a copy in the set's own order, so tests can index the children and keep the list
    // while the registry changes.
    std::vector<int> ChildrenOf(int entity)
    {
        const auto& set = registry->GetEntityRecord(entity).mChildren;
        return std::vector<int>(set.begin(), set.end());
    }
    GateScript& Gate(int entity) { return registry->GetScript<GateScript>(entity); }

    std::unique_ptr<EntityRegistry> registry;
};

TEST_F(ArchetypeTemplatesTest, NamesGetIdsInTheOrderTheyAreFirstSeen)
{
    EXPECT_EQ(registry->FindArchetypeId("WBC.prefab"), -1);
    EXPECT_TRUE(registry->mArchetypeIds.empty()); // a look-up inserts nothing
    EXPECT_EQ(registry->GetOrCreateArchetypeId("WBC.prefab"), 0);
    EXPECT_EQ(registry->GetOrCreateArchetypeId("RBC.prefab"), 1);
    // Asking again for a known name returns its first id and uses up no new one, so the next id
    // below is 2 and not 3.
    EXPECT_EQ(registry->GetOrCreateArchetypeId("WBC.prefab"), 0);
    EXPECT_EQ(registry->mNextArchetypeId, 2);
    EXPECT_EQ(registry->FindArchetypeId("RBC.prefab"), 1);
    // An unknown name fails before any entity is made, and it is not registered either way as a
    // live entity.
    EXPECT_EQ(registry->InstantiateArchetype("Unknown.prefab"), -1);
    EXPECT_EQ(registry->GetLiveCount(), 0);
}

TEST_F(ArchetypeTemplatesTest, SavingAgainKeepsTheTemplatesOfRemovedComponents)
{
    const int entity = Make("Cell");
    registry->AddComponent<RenderComponent>(entity);
    registry->GetComponent<RenderComponent>(entity).mName = "cell_model";
    EXPECT_EQ(registry->SaveEntityAsArchetype("WBC.prefab", entity), 0);

    registry->GetComponentList<RenderComponent>()->Remove(entity);
    // Saving under the same name reuses id 0. The entity no longer has a RenderComponent, but the
    // template from the first save is not erased, so the copy below still gets "cell_model".
    EXPECT_EQ(registry->SaveEntityAsArchetype("WBC.prefab", entity), 0);

    const int copy = registry->InstantiateArchetype("WBC.prefab");
    ASSERT_NE(copy, -1);
    ASSERT_TRUE(registry->HasComponent<RenderComponent>(copy));
    EXPECT_STREQ(registry->GetComponent<RenderComponent>(copy).mName.mData, "cell_model");
}

TEST_F(ArchetypeTemplatesTest, SavingADeadEntityCreatesNothing)
{
    // No entity was created in this registry, so 17 is dead just as -1 is invalid. The name must
    // not receive an id from a failed save.
    EXPECT_EQ(registry->SaveEntityAsArchetype("Ghost.prefab", 17), -1);
    EXPECT_EQ(registry->SaveEntityAsArchetype("Ghost.prefab", -1), -1);
    EXPECT_EQ(registry->FindArchetypeId("Ghost.prefab"), -1);
}

TEST_F(ArchetypeTemplatesTest, TreesInstantiateRecursivelyWithScriptsAndParentLinks)
{
    const int root = Make("Bridge");
    const int left = Make("Left");
    const int right = Make("Right");
    const int bolt = Make("Bolt");
    // The parent comes first. The tree is Bridge with Left and Right, and Bolt under Right, so it
    // has two levels below the root and one branch without children.
    registry->SetParent(root, left);
    registry->SetParent(root, right);
    registry->SetParent(right, bolt);
    registry->GetComponent<Transform>(bolt).mPosition = float3{1.0f, 2.0f, 3.0f};
    registry->mScriptSection.GetList<GateScript>()->Add(left);
    Gate(left).mSpeed = 9.0f; // the constructor gives 2

    const int id = registry->SaveEntityAsArchetype("Bridge.prefab", root);
    // Children are saved along with the root, under their entity names and without a ".prefab"
    // ending, in the order of the child set.
    ASSERT_EQ(registry->mArchetypeChildren.at(id).size(), 2u);
    EXPECT_EQ(registry->mArchetypeChildren.at(id)[0], registry->FindArchetypeId("Left"));
    EXPECT_EQ(registry->mArchetypeChildren.at(id)[1], registry->FindArchetypeId("Right"));

    const int copy = registry->InstantiateArchetype("Bridge.prefab");
    ASSERT_NE(copy, -1);
    // Four originals plus four copies.
    EXPECT_EQ(registry->GetLiveCount(), 8);
    const std::vector<int> children = ChildrenOf(copy);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(NameOf(children[0]), "Left");
    EXPECT_EQ(NameOf(children[1]), "Right");
    // The link must point to the new root and not to the entity the template was saved from.
    EXPECT_EQ(registry->GetEntityRecord(children[0]).mParent, copy);

    ASSERT_TRUE(registry->HasScript<GateScript>(children[0]));
    EXPECT_FLOAT_EQ(Gate(children[0]).mSpeed, 9.0f);
    // The saved script belonged to the original Left, so its owner has to be rewritten for each
    // copy.
    EXPECT_EQ(Gate(children[0]).mOwner, children[0]);
    EXPECT_FALSE(registry->HasScript<GateScript>(copy));

    const std::vector<int> grandchildren = ChildrenOf(children[1]);
    ASSERT_EQ(grandchildren.size(), 1u);
    EXPECT_EQ(NameOf(grandchildren[0]), "Bolt");
    EXPECT_FLOAT_EQ(registry->GetComponent<Transform>(grandchildren[0]).mPosition.y, 2.0f);
}

TEST_F(ArchetypeTemplatesTest, ChildrenWithEqualNamesKeepTheirOwnData)
{
    const int root = Make("Gate");
    const int first = Make("Door");
    const int second = Make("Door");
    registry->SetParent(root, first);
    registry->SetParent(root, second);
    // Opposite positions make the two doors distinguishable, although their names are equal.
    registry->GetComponent<Transform>(first).mPosition.x = -4.0f;
    registry->GetComponent<Transform>(second).mPosition.x = 4.0f;

    const int id = registry->SaveEntityAsArchetype("Gate.prefab", root);
    const std::vector<int>& childIds = registry->mArchetypeChildren.at(id);
    ASSERT_EQ(childIds.size(), 2u);
    // If both doors shared one id, the second save would overwrite the first and both copies would
    // stand at x = 4.
    EXPECT_NE(childIds[0], childIds[1]);

    const int copy = registry->InstantiateArchetype("Gate.prefab");
    const std::vector<int> children = ChildrenOf(copy);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_FLOAT_EQ(registry->GetComponent<Transform>(children[0]).mPosition.x, -4.0f);
    EXPECT_FLOAT_EQ(registry->GetComponent<Transform>(children[1]).mPosition.x, 4.0f);
    EXPECT_EQ(NameOf(children[1]), "Door"); // the entity keeps its own name
}

TEST_F(ArchetypeTemplatesTest, AChildNamedLikeItsPrefabDoesNotBecomeItsOwnParent)
{
    const int root = Make("Loop.prefab");
    // The child's name equals the name the root is saved under. Were it to reuse that id, the
    // root's template would list itself as its child.
    const int child = Make("Loop.prefab");
    registry->SetParent(root, child);
    registry->SaveEntityAsArchetype("Loop.prefab", root);

    const int copy = registry->InstantiateArchetype("Loop.prefab");
    ASSERT_NE(copy, -1);
    EXPECT_EQ(ChildrenOf(copy).size(), 1u);
    // Two originals and two copies, so the child was neither dropped nor repeated.
    EXPECT_EQ(registry->GetLiveCount(), 4);
}

TEST_F(ArchetypeTemplatesTest, CyclesInTheChildListsAreCut)
{
    // As a prefab file can make them: A lists B, B lists A and itself.
    const int a = registry->GetOrCreateArchetypeId("A.prefab");
    const int b = registry->GetOrCreateArchetypeId("B.prefab");
    registry->mArchetypeChildren[a] = {b};
    // Starting at A, B is instantiated once. Within B, both entries for A and the one for B itself
    // are already on the path from the root and are skipped, which leaves two entities.
    registry->mArchetypeChildren[b] = {a, b, a};

    const int root = registry->InstantiateArchetype("A.prefab");
    ASSERT_NE(root, -1);
    EXPECT_EQ(registry->GetLiveCount(), 2);
    EXPECT_EQ(ChildrenOf(root).size(), 1u);
}

TEST_F(ArchetypeTemplatesTest, InstantiationLeavesNothingWhenIdsRunOut)
{
    const int root = Make("Pair");
    registry->SetParent(root, Make("Half"));
    registry->SaveEntityAsArchetype("Pair.prefab", root);
    // Leaves exactly one free id, while the template needs two.
    while (registry->GetLiveCount() < kMaxEntities - 1)
        registry->CreateEntity();

    // Room for the root but not its child: nothing stays behind.
    EXPECT_EQ(registry->InstantiateArchetype("Pair.prefab"), -1);
    EXPECT_EQ(registry->GetLiveCount(), kMaxEntities - 1);

    // Takes the last free id, so now even the root cannot be created.
    registry->CreateEntity();
    EXPECT_EQ(registry->InstantiateArchetype("Pair.prefab"), -1);
    EXPECT_EQ(registry->GetLiveCount(), kMaxEntities);
}

TEST_F(ArchetypeTemplatesTest, ReloadKeepsPlacementAndNameAndRefreshesTheRest)
{
    const int entity = Make("Platform");
    registry->mScriptSection.GetList<PlatformScript>()->Add(entity);
    registry->AddComponent<RenderComponent>(entity);
    registry->GetComponent<RenderComponent>(entity).mAlpha = 0.25f;
    registry->SaveEntityAsArchetype("Platform.prefab", entity);

    const int instance = registry->InstantiateArchetype("Platform.prefab");
    // From here the instance is made to differ from its template in each way a reload must handle:
    // placement, name, a changed value, a missing script and an extra component.
    registry->GetComponent<Transform>(instance).mPosition = float3{5.0f, 6.0f, 7.0f};
    registry->GetComponent<EntityNameComponent>(instance).mName = "Moved";
    registry->GetComponent<RenderComponent>(instance).mAlpha = 1.0f;
    registry->mScriptSection.GetList<PlatformScript>()->Remove(instance);
    registry->AddComponent<Tags>(instance); // not in the template: stays

    // The position and name set on the instance survive, the alpha goes back to the template's
    // 0.25, and the removed script is added again with this instance as its owner.
    registry->ReloadFromArchetype("Platform.prefab", instance);
    EXPECT_FLOAT_EQ(registry->GetComponent<Transform>(instance).mPosition.x, 5.0f);
    EXPECT_EQ(NameOf(instance), "Moved");
    EXPECT_FLOAT_EQ(registry->GetComponent<RenderComponent>(instance).mAlpha, 0.25f);
    EXPECT_TRUE(registry->HasScript<PlatformScript>(instance));
    EXPECT_EQ(registry->GetScript<PlatformScript>(instance).mOwner, instance);
    EXPECT_TRUE(registry->HasComponent<Tags>(instance));

    registry->ReloadFromArchetype("Unknown.prefab", instance); // nothing happens
    // The template exists but the entity does not; the reload must not bring the id to life.
    registry->ReloadFromArchetype("Platform.prefab", 4000);    // not alive
    EXPECT_FALSE(registry->IsAlive(4000));
}

TEST_F(ArchetypeTemplatesTest, AnInstantiatedRootJoinsTheSetOfItsTag)
{
    // Creating the tag first gives the test the id under which to look up the set after
    // instantiation.
    const int tagId = registry->mTagManager.GetOrCreateTagId("RBC");
    const int cell = Make("Cell");
    registry->AddComponent<Tags>(cell);
    registry->GetComponent<Tags>(cell).mName = "RBC";
    registry->SaveEntityAsArchetype("RBC_Baby.prefab", cell);
    const int plain = Make("Plain");
    registry->SaveEntityAsArchetype("Plain.prefab", plain);

    const int copy = registry->InstantiateArchetype("RBC_Baby.prefab");
    // Copying the Tags component alone would not be enough: the tag manager keeps its own sets,
    // and the new root has to be entered there too.
    EXPECT_TRUE(registry->mTagManager.mSets.at(tagId).Contains(copy));
    EXPECT_EQ(registry->mTagManager.GetTagOfEntity(copy), tagId);

    const int other = registry->InstantiateArchetype("Plain.prefab");
    // An entity without a Tags component belongs to no set, which is reported as -1.
    EXPECT_EQ(registry->mTagManager.GetTagOfEntity(other), -1);
}

TEST_F(ArchetypeTemplatesTest, TemplatesAndNamesSurviveAClear)
{
    const int entity = Make("Keep");
    registry->SaveEntityAsArchetype("Keep.prefab", entity);
    ArchetypeManager::GetInstance().AddInstance(entity, "Keep.prefab");
    // Removes the entities but keeps ids and template data, so the name can still be instantiated
    // although the entity it was saved from is gone.
    registry->ClearEntities();
    ArchetypeManager::GetInstance().ClearInstances();

    EXPECT_TRUE(ArchetypeManager::GetInstance().mInstances.empty());
    const int copy = registry->InstantiateArchetype("Keep.prefab");
    ASSERT_NE(copy, -1);
    EXPECT_EQ(NameOf(copy), "Keep");
}

TEST(ArchetypeInstances, RemovingAndForgettingInstances)
{
    ArchetypeManager& manager = ArchetypeManager::GetInstance();
    // The manager is shared by the whole process, so the exact sizes checked below need an empty
    // start.
    manager.ClearInstances();
    manager.AddInstance(3, "WBC.prefab");
    manager.AddInstance(4, "WBC.prefab");
    // Entity 4 now belongs to two prefabs, so the removals below can show that leaving one set
    // does not touch the other.
    manager.AddInstance(4, "RBC.prefab");

    manager.RemoveInstance(9, "WBC.prefab");  // not in the set
    manager.RemoveInstance(3, "None.prefab"); // unknown name
    EXPECT_EQ(manager.mInstances.at("WBC.prefab").size(), 2u);
    manager.RemoveInstance(4, "RBC.prefab"); // the last one: the entry goes
    EXPECT_EQ(manager.mInstances.count("RBC.prefab"), 0u);
    // Only the RBC entry is gone, so the look-up finds the one membership that is left.
    EXPECT_EQ(manager.FindPrefabOf(4), "WBC.prefab");

    // Needs no prefab name: the entity is taken out of whichever set holds it. After 4 and then 3
    // the WBC set is empty, and its entry goes as well.
    manager.ForgetEntity(4);
    manager.ForgetEntity(3);
    EXPECT_TRUE(manager.mInstances.empty());
    EXPECT_EQ(manager.FindPrefabOf(3), "");
}

TEST(ArchetypeInstances, ADestroyedEntityLeavesItsPrefabsSet)
{
    // Uses the world's registry and not one of its own, because destroying an entity there has to
    // reach the singleton manager.
    EntityRegistry& registry = ECSWorld::GetInstance().mRegistry;
    ArchetypeManager& manager = ArchetypeManager::GetInstance();
    registry.ClearEntities();
    manager.ClearInstances();
    const int entity = registry.CreateEntity();
    manager.AddInstance(entity, "WBC.prefab");
    registry.DestroyEntity(entity);
    EXPECT_EQ(manager.FindPrefabOf(entity), "");
    // Ids are reused, so a membership left behind would make an unrelated new entity look like an
    // instance of WBC.prefab.
    EXPECT_EQ(registry.CreateEntity(), entity); // the id comes back, without the membership
    EXPECT_EQ(manager.FindPrefabOf(entity), "");
    // Leaves the shared world without entities for the tests that follow.
    registry.ClearEntities();
}

} // namespace
