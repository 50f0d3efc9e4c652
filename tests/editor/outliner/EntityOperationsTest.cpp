/*
 * Checks the hierarchy operations of the editor's entity handler: reparenting, detaching, deleting
 * and creating. Requests wait in the handler's pending queues, ApplyPendingChanges acts on them or
 * passes them to the registry, and the registry's EndFrameFlush completes detaching and
 * destruction, so tests call the two in that order and some check the state in between. Handler
 * and registry are singletons, cleared before each test. Expected trees are written as indices
 * into the vector MakeTree returns, not as entity ids.
 */
#include "editor/CameraControl.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using TolvekEditor::ECSEditorHandler;
using TolvekEngine::ECSWorld;
using TolvekEngine::EntityRegistry;

namespace
{

using Ids = std::vector<int>;

class EntityOperationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TolvekTest::RegisterTypesOnce();
        Registry().ClearEntities();
        // The queues outlive a test, and a request left in one would be applied to the next test's
        // entities.
        Handler().mPendingReparent.clear();
        Handler().mPendingUnparent.clear();
        Handler().mPendingDelete.clear();
        Handler().mLastSelected = -1;
    }
    void TearDown() override { Registry().ClearEntities(); }

    static EntityRegistry& Registry() { return ECSWorld::GetInstance().mRegistry; }
    static ECSEditorHandler& Handler() { return ECSEditorHandler::GetInstance(); }
    static Ids List() { return Handler().mEntities.View(); }

    // Entities named by letters, made in order; parents[i] is entity i's parent index or -1.
    static Ids MakeTree(const std::vector<int>& parents)
    {
        Ids ids;
        for (size_t i = 0; i < parents.size(); ++i)
        {
            // A parent needs a lower index than its child, because ids holds only the entities
            // made so far. For {-1, 0, 1, -1}, entity 2 is linked under entity 1, which already
            // exists.
            ids.push_back(Registry().CreateEntity());
            if (parents[i] >= 0)
                Registry().SetParent(ids[parents[i]], ids.back());
        }
        return ids;
    }

    static int Parent(int entity) { return Registry().GetEntityRecord(entity).mParent; }
    static Ids Children(int entity)
    {
        const auto& children = Registry().GetEntityRecord(entity).mChildren;
        // Copied into Ids so that tests can compare the children, in order, with a plain list.
        return Ids(children.begin(), children.end());
    }

    // Every entity's descendants fill the positions right after it.
    static void ExpectSubtreesFollowRoots()
    {
        const Ids list = List();
        for (size_t i = 0; i < list.size(); ++i)
        {
            // Counting first gives the length of the block that must follow. In the list 0, 3, 4,
            // 5, 1, 2 of the "B onto A" row, entity 3 has two descendants, so the two positions
            // after it must hold 4 and 5.
            size_t descendants = 0;
            for (int other : list)
                descendants += Handler().IsDescendant(other, list[i]) ? 1 : 0;
            for (size_t k = 1; k <= descendants; ++k)
            {
                // Stops before list[i + k] reads past the end when a descendant stands ahead of
                // its ancestor. The assertion leaves only this helper, not the calling test.
                ASSERT_LT(i + k, list.size());
                EXPECT_TRUE(Handler().IsDescendant(list[i + k], list[i]))
                    << "entity " << list[i + k] << " at " << i + k << " is not below " << list[i];
            }
        }
    }

    static void Select(int entity) { Registry().AddComponent<SelectedEntityComponent>(entity); }
};

TEST_F(EntityOperationsTest, IsDescendantFollowsTheWholeSubtreeOnly)
{
    // 0 -> 1 -> 2, and 3 a root.
    const Ids e = MakeTree({-1, 0, 1, -1});
    EXPECT_TRUE(Handler().IsDescendant(e[1], e[0]));
    EXPECT_TRUE(Handler().IsDescendant(e[2], e[0]));
    EXPECT_FALSE(Handler().IsDescendant(e[0], e[2]));
    // The relation is strict: an entity is not its own descendant. Ids that name no entity give
    // false on either side.
    EXPECT_FALSE(Handler().IsDescendant(e[0], e[0]));
    EXPECT_FALSE(Handler().IsDescendant(e[3], e[0]));
    EXPECT_FALSE(Handler().IsDescendant(-1, e[0]));
    EXPECT_FALSE(Handler().IsDescendant(e[1], 5999));
}

struct ReparentCase
{
    const char* mName;
    std::vector<int> mParents;               // the tree before, by index
    // The target comes first, as it is the key of mPendingReparent; a second drop with the same
    // target would replace the first.
    std::vector<std::pair<int, int>> mDrops; // (target index, dragged index); -1 = dead id
    std::vector<int> mParentsAfter;          // by index, after the frame's end
    std::vector<int> mListAfter;             // list order after, by index
};

TEST_F(EntityOperationsTest, ReparentTable)
{
    // In the grandchild row, {2, -1, 1, -1} reads: A is under C, B is a root, C is still under B,
    // D is a root. A moves to just behind C, so the list becomes 1, 2, 0, 3.
    const ReparentCase cases[] = {
        // A(0) with children B(1), D(3); B has child C(2). A dropped onto its grandchild C:
        // A's children become roots, A goes under C.
        {"onto a grandchild", {-1, 0, 1, 0}, {{2, 0}}, {2, -1, 1, -1}, {1, 2, 0, 3}},
        // A(0) with children a1(1), a2(2); B(3) with children b1(4), b2(5). B dropped onto A.
        {"B onto A", {-1, 0, 0, -1, 3, 3}, {{0, 3}}, {-1, 0, 0, 0, 3, 3}, {0, 3, 4, 5, 1, 2}},
        {"onto the current parent", {-1, 0, 0}, {{0, 2}}, {-1, 0, 0}, {0, 1, 2}},
        {"onto itself", {-1, 0}, {{0, 0}}, {-1, 0}, {0, 1}},
        {"a dead dragged id", {-1, 0}, {{0, -1}}, {-1, 0}, {0, 1}},
        {"onto a dead id", {-1, 0}, {{-1, 1}}, {-1, 0}, {0, 1}},
        // P(0) a root, X(1) with child C(2): C moves from X to P and stays there after the
        // queued detach of (X, C) at the end of the frame.
        {"from one parent to another", {-1, -1, 1}, {{0, 2}}, {-1, -1, 0}, {0, 2, 1}},
        // Already directly after the new parent: only the link changes.
        {"next in the list", {-1, -1, 1}, {{0, 1}}, {-1, 0, 1}, {0, 1, 2}},
    };
    for (const ReparentCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // SetUp runs once for the whole table, so each row has to clear away the tree of the row
        // before.
        Registry().ClearEntities();
        const Ids e = MakeTree(c.mParents);
        const auto id = [&](int index) { return index < 0 ? 4321 : e[index]; };
        for (const auto& [target, dragged] : c.mDrops)
            Handler().mPendingReparent[id(target)] = id(dragged);

        // Links are checked only after both steps, since a detach queued by a reparent takes
        // effect in the flush and must not undo the new link.
        Handler().ApplyPendingChanges();
        Registry().EndFrameFlush();

        EXPECT_TRUE(Handler().mPendingReparent.empty());
        for (size_t i = 0; i < e.size(); ++i)
            EXPECT_EQ(Parent(e[i]), c.mParentsAfter[i] < 0 ? -1 : e[c.mParentsAfter[i]])
                << "entity index " << i;
        Ids expected;
        for (int index : c.mListAfter)
            expected.push_back(e[index]);
        EXPECT_EQ(List(), expected);
        ExpectSubtreesFollowRoots();
        // Every parent's child list agrees with the children's parent links.
        for (int entity : e)
            for (int child : Children(entity))
                EXPECT_EQ(Parent(child), entity);
    }
}

TEST_F(EntityOperationsTest, BOntoALinksBAfterAsEarlierChildren)
{
    const Ids e = MakeTree({-1, 0, 0, -1, 3, 3});
    Handler().mPendingReparent[e[0]] = e[3];
    Handler().ApplyPendingChanges();
    // Child order and list order differ: B is linked as the last child, although the table above
    // expects B's subtree directly after A in the list, ahead of a1 and a2.
    EXPECT_EQ(Children(e[0]), (Ids{e[1], e[2], e[3]}));
    EXPECT_EQ(Children(e[3]), (Ids{e[4], e[5]}));
}

TEST_F(EntityOperationsTest, DetachedChildrenBecomeRootsAtTheFrameEnd)
{
    const Ids e = MakeTree({-1, 0, 0, 0});
    for (int i = 1; i <= 3; ++i)
        Handler().mPendingUnparent.emplace_back(e[0], e[i]);
    // A pair whose parent id was never handed out is dropped.
    Handler().mPendingUnparent.emplace_back(5000, e[1]);
    // Empties the handler's queue, but the parent links stay until the flush.
    Handler().ApplyPendingChanges();
    EXPECT_TRUE(Handler().mPendingUnparent.empty());
    EXPECT_EQ(Parent(e[1]), e[0]) << "detaching waits for the end of the frame";
    Registry().EndFrameFlush();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Parent(e[i]), -1);
    EXPECT_TRUE(Children(e[0]).empty());
}

TEST_F(EntityOperationsTest, DeletingAParentWithItsChildDestroysTheTreeOnceSilently)
{
    const Ids e = MakeTree({-1, 0, 1, -1});
    Select(e[0]);
    Select(e[1]);
    Handler().mLastSelected = e[1];
    // Both e[0] and e[1] are queued, although destroying e[0] also takes its subtree; e[2] is not
    // selected and goes only that way.
    Handler().DeleteSelected();
    EXPECT_EQ(Handler().mLastSelected, -1);
    EXPECT_EQ(Handler().mPendingDelete.size(), 2u);
    // Asking again queues nothing twice.
    Handler().DeleteSelected();
    EXPECT_EQ(Handler().mPendingDelete.size(), 2u);

    // Any complaint about e[1] being destroyed twice would be printed here, so the captured output
    // has to be empty.
    testing::internal::CaptureStdout();
    Handler().ApplyPendingChanges();
    Registry().EndFrameFlush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Handler().mPendingDelete.empty());
    EXPECT_FALSE(Registry().IsAlive(e[0]));
    EXPECT_FALSE(Registry().IsAlive(e[1]));
    EXPECT_FALSE(Registry().IsAlive(e[2]));
    EXPECT_TRUE(Registry().IsAlive(e[3]));
    EXPECT_EQ(List(), (Ids{e[3]}));
}

TEST_F(EntityOperationsTest, DeleteSelectedRemovesTheMarkersAtTheFrameEnd)
{
    const Ids e = MakeTree({-1, -1});
    Select(e[1]);
    Handler().DeleteSelected();
    EXPECT_EQ(Handler().mPendingDelete.count(e[1]), 1u);
    EXPECT_EQ(Handler().mPendingDelete.count(e[0]), 0u);
    // ApplyPendingChanges is left out, so the queued delete has not been carried out and the
    // marker has to go by its own removal.
    Registry().EndFrameFlush();
    EXPECT_FALSE(Registry().HasComponent<SelectedEntityComponent>(e[1]));
}

TEST_F(EntityOperationsTest, DeletingBadIdsPrintsWhyAndQueuesNothing)
{
    const Ids e = MakeTree({-1});
    Handler().mPendingDelete = {6000, 17};
    testing::internal::CaptureStdout();
    Handler().ApplyPendingChanges();
    // Ends the capture before the checks, so that their failure messages are not swallowed. The
    // exact comparison also fixes the order of the two lines.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Entity does not exist\nError: entity does not fit\n");
    // Rejected ids must not reach the registry's own destroy queue, which the flush would work
    // through.
    EXPECT_TRUE(Registry().mPendingDestroy.empty());
    EXPECT_TRUE(Registry().IsAlive(e[0]));
}

TEST_F(EntityOperationsTest, CreateEntityNamesPlacesAndLogsIt)
{
    // Has to exist before the call, or the creation message would be missed.
    TolvekTest::EngineLogCapture log;
    const int entity = Handler().CreateEntity();
    // Stops the test on -1, which would otherwise be used as an id in the component lookups below.
    ASSERT_GE(entity, 0);
    EXPECT_EQ(log.Count(spdlog::level::info, "Entity " + std::to_string(entity) + " created"), 1);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(entity).mName.View(),
              "Entity_" + std::to_string(entity));
    ASSERT_TRUE(Registry().HasComponent<Transform>(entity));
    ASSERT_TRUE(Registry().HasComponent<PickingComponent>(entity));
    const Transform& transform = Registry().GetComponent<Transform>(entity);
    // Read after the creation, so the comparison relies on the camera not having moved in between.
    const float3 expected = TolvekEditor::CameraControl::GetInstance().GetPointInFront();
    EXPECT_FLOAT_EQ(transform.mPosition.x, expected.x);
    EXPECT_FLOAT_EQ(transform.mPosition.y, expected.y);
    EXPECT_FLOAT_EQ(transform.mPosition.z, expected.z);
    EXPECT_TRUE(transform.mDirty);
    // A new entity goes to the end of the list.
    EXPECT_EQ(List().back(), entity);
}

TEST_F(EntityOperationsTest, CreateEntityAtTheLimitMakesAndLogsNothing)
{
    // Fills the registry directly, so the handler's call below is the first to find no room.
    for (int i = 0; i < TolvekEngine::kMaxEntities; ++i)
        ASSERT_NE(Registry().CreateEntity(), -1);
    // Starts after the filling loop, so only the refused creation could add a line.
    TolvekTest::EngineLogCapture log;
    EXPECT_EQ(Handler().CreateEntity(), -1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Registry().GetLiveCount(), TolvekEngine::kMaxEntities);
}

} // namespace
