/*
 * Builds small entity trees in the started editor, works the outliner with mouse and keyboard, and
 * checks parents, list order, selection, prefab files and the camera. A test typically calls
 * MakeTree, runs a frame so that the nodes get drawn, finds a node through Node or MenuItem, and
 * runs further frames before it checks the result. Nodes are addressed by their position in the
 * handler's list, entities by the ids MakeTree returned in creation order; the two stop matching
 * once entries are moved or removed. Registry, handler, prefab manager and camera control are
 * singletons shared with the editor.
 */
#include "editor/CameraControl.h"
#include "engine/core/Application.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/ParticleComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/systems/PhysicsSystem.h"
#include "tests/editor/support/EditorDriver.h"
#include "tests/support/EngineLogCapture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using TolvekEditor::ECSEditorHandler;

namespace
{

using Ids = std::vector<int>;

// The outliner inside the program started in the editor, on an empty scene.
class WorldOutlinerTest : public TolvekTest::EditorDriver
{
protected:
    static ECSEditorHandler& Handler() { return ECSEditorHandler::GetInstance(); }
    static Ids List() { return Handler().mEntities.View(); }
    // Gives -1 for a root.
    static int Parent(int entity) { return Registry().GetEntityRecord(entity).mParent; }

    // Named entities made in order; parents[i] is entity i's parent index or -1.
    static Ids MakeTree(const std::vector<int>& parents)
    {
        Ids ids;
        for (size_t i = 0; i < parents.size(); ++i)
        {
            const int entity = Registry().CreateEntity();
            Registry().AddComponent<EntityNameComponent>(entity);
            Registry().AddComponent<Transform>(entity);
            Registry().GetComponent<EntityNameComponent>(entity).mName =
                "Node " + std::to_string(i);
            // ids holds only the entities made so far, so a parent index must be smaller than the
            // child's own: {-1, 0, 1} makes a chain of three, while {1, -1} would read past the
            // end.
            if (parents[i] >= 0)
                Registry().SetParent(ids[parents[i]], entity);
            ids.push_back(entity);
        }
        return ids;
    }

    // The id path of the node at that list position: the positions of its ancestors' nodes,
    // then its own.
    static std::vector<int> NodePath(int position)
    {
        const Ids list = List();
        std::vector<int> path{position};
        // Walks up to the root and puts each ancestor in front. In the chain {-1, 0, 1}, position
        // 2 starts as {2}, becomes {1, 2} and ends as {0, 1, 2}.
        for (int up = Parent(list[position]); up >= 0; up = Parent(up))
        {
            const auto at = std::find(list.begin(), list.end(), up);
            path.insert(path.begin(), static_cast<int>(at - list.begin()));
        }
        return path;
    }

    static ImGuiWindow* Child() { return WindowNamed("World Outliner/WorldChild"); }

    // The node's rectangle, or an empty one when the node is not drawn.
    ImRect NodeRect(int position)
    {
        const std::vector<int> path = NodePath(position);
        ImGuiID id = Child()->ID;
        // An open node pushes its id, so each level's hash is the seed of the next. For the path
        // {0, 1}, 0 is hashed with the child region's id and 1 with that result; leaving out an
        // ancestor would give the id of some other node.
        for (int step : path)
        {
            const void* pointer = reinterpret_cast<const void*>(static_cast<intptr_t>(step));
            id = ImHashData(&pointer, sizeof(pointer), id);
        }
        return LocateId(Child(), id);
    }

    ImVec2 Node(int position)
    {
        // EXPECT is used since ASSERT cannot return from a function with a result. After a failure
        // the caller goes on with the centre of an empty rectangle.
        const ImRect rect = NodeRect(position);
        EXPECT_GT(rect.GetWidth(), 0.0f) << "node at " << position << " not drawn";
        return Centre(rect);
    }

    // Right click on the node, then a click on the item of its context menu.
    void MenuItem(int position, const char* item)
    {
        const ImVec2 node = Node(position);
        Click(node, 1);
        const std::vector<int> path = NodePath(position);
        ImGuiID seed = Child()->ID;
        // The node is open and has pushed its own id: the menu's id is hashed below it.
        for (size_t i = 0; i < path.size(); ++i)
        {
            const void* pointer = reinterpret_cast<const void*>(static_cast<intptr_t>(path[i]));
            seed = ImHashData(&pointer, sizeof(pointer), seed);
        }
        // The position is part of the menu's name, so each node has a menu of its own: position 3
        // opens "entity_actions3".
        const std::string popupId = "entity_actions" + std::to_string(position);
        char popupName[32];
        // The interface names a popup's window after its id in eight lower-case hex digits; any
        // other format would find no window.
        ImFormatString(popupName, sizeof(popupName), "##Popup_%08x",
                       ImHashStr(popupId.c_str(), 0, seed));
        ImGuiWindow* popup = WindowNamed(popupName);
        // A failed ASSERT leaves only this helper, and the calling test carries on with its own
        // checks.
        ASSERT_NE(popup, nullptr) << "no menu for " << position;
        const ImRect rect = LocateId(popup, ImHashStr(item, 0, popup->ID));
        ASSERT_GT(rect.GetWidth(), 0.0f) << "no item " << item;
        Click(Centre(rect));
    }

    void CtrlClick(ImVec2 point)
    {
        Key(TolvekEngine::Platform::VK::Control, true);
        Click(point);
        Key(TolvekEngine::Platform::VK::Control, false);
        // Lets the editor see Control released before the next input, so that a plain click after
        // this one does not count as adding.
        Frame();
    }

    static bool Selected(int entity)
    {
        return Registry().HasComponent<SelectedEntityComponent>(entity);
    }

    void ExpectSubtreesFollowRoots()
    {
        // Counts the descendants of each entry and requires that many of the entries right behind
        // it to be descendants. In {0, 3, 4, 5, 1, 2} with 3 under 0, entity 0 has five and covers
        // the rest of the list, while 3 has two and covers 4 and 5.
        const Ids list = List();
        for (size_t i = 0; i < list.size(); ++i)
        {
            size_t descendants = 0;
            for (int other : list)
                descendants += Handler().IsDescendant(other, list[i]) ? 1 : 0;
            for (size_t k = 1; k <= descendants && i + k < list.size(); ++k)
                EXPECT_TRUE(Handler().IsDescendant(list[i + k], list[i]));
        }
    }
};

// The vectors hold indices in creation order, not entity ids, with -1 for a root in the parent
// vectors. The test turns them into ids through the result of MakeTree.
struct DragCase
{
    const char* mName;
    std::vector<int> mParents;
    int mDragged; // list position of the dragged node
    int mTarget;  // list position of the node it is dropped on
    std::vector<int> mParentsAfter;
    std::vector<int> mListAfter;
};

// Dropping A onto its own grandchild would close a loop, so A's children B and D are expected to
// become roots before A goes under C, which gives the order B, C, A, D. In the second case B
// arrives with its children and stands directly behind A, ahead of A's earlier children. The last
// two drops must change nothing.
TEST_F(WorldOutlinerTest, DragAndDropReparentTable)
{
    const DragCase cases[] = {
        // A(0) with children B(1) and D(3), B with child C(2); A dropped onto C.
        {"onto a grandchild", {-1, 0, 1, 0}, 0, 2, {2, -1, 1, -1}, {1, 2, 0, 3}},
        // A(0) with a1, a2; B(3) with b1, b2; B dropped onto A.
        {"B onto A", {-1, 0, 0, -1, 3, 3}, 3, 0, {-1, 0, 0, 0, 3, 3}, {0, 3, 4, 5, 1, 2}},
        {"onto the current parent", {-1, 0, 0}, 2, 0, {-1, 0, 0}, {0, 1, 2}},
        {"onto itself", {-1, 0, -1}, 2, 2, {-1, 0, -1}, {0, 1, 2}},
    };
    for (const DragCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Each case starts from an empty registry, so that the list positions in the table count
        // from 0.
        Registry().ClearEntities();
        const Ids e = MakeTree(c.mParents);
        Frame();
        const ImVec2 from = Node(c.mDragged);
        const ImVec2 to = Node(c.mTarget);
        // In the last case both nodes are the same one; the extra pixel keeps the start and the
        // end of the drag apart.
        Drag(from, ImVec2(to.x + 1.0f, to.y));
        Frames(2);

        for (size_t i = 0; i < e.size(); ++i)
            EXPECT_EQ(Parent(e[i]), c.mParentsAfter[i] < 0 ? -1 : e[c.mParentsAfter[i]])
                << "entity index " << i;
        Ids expected;
        for (int index : c.mListAfter)
            expected.push_back(e[index]);
        EXPECT_EQ(List(), expected);
        ExpectSubtreesFollowRoots();
    }
}

// A plain click replaces the selection, so node 1 takes over from node 0. A Control click keeps
// node 1 and adds node 2.
TEST_F(WorldOutlinerTest, ClicksSelectAndCtrlClicksAdd)
{
    const Ids e = MakeTree({-1, -1, -1});
    Frame();
    Click(Node(0));
    EXPECT_TRUE(Selected(e[0]));
    EXPECT_EQ(Handler().mLastSelected, e[0]);
    Click(Node(1));
    EXPECT_FALSE(Selected(e[0]));
    EXPECT_TRUE(Selected(e[1]));
    CtrlClick(Node(2));
    EXPECT_TRUE(Selected(e[1]));
    EXPECT_TRUE(Selected(e[2]));
}

TEST_F(WorldOutlinerTest, DetachThreeSelectedChildren)
{
    const Ids e = MakeTree({-1, 0, 0, 0});
    Frame();
    Click(Node(1));
    CtrlClick(Node(2));
    CtrlClick(Node(3));
    // The menu is opened on node 3 alone. All three detach only if the right click leaves the
    // selection as it is and the action goes through all of it.
    MenuItem(3, "Detach from parent");
    Frame();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Parent(e[i]), -1) << i;
    EXPECT_TRUE(Registry().GetEntityRecord(e[0]).mChildren.empty());
}

TEST_F(WorldOutlinerTest, DeleteAParentWithItsChildFromTheMenu)
{
    // A chain 0, 1, 2 and a separate root 3. With 0 and 1 both selected, entity 1 is due for
    // deletion twice, by itself and as a child of 0, while 2 is not selected and goes only as a
    // descendant.
    const Ids e = MakeTree({-1, 0, 1, -1});
    Frame();
    Click(Node(0));
    CtrlClick(Node(1));
    // The capture spans the menu click and the frame after it, so anything printed while deleting
    // fails the comparison with the empty string.
    testing::internal::CaptureStdout();
    MenuItem(0, "Delete entity");
    Frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(Registry().IsAlive(e[0]));
    EXPECT_FALSE(Registry().IsAlive(e[1]));
    EXPECT_FALSE(Registry().IsAlive(e[2]));
    EXPECT_EQ(List(), (Ids{e[3]}));
}

TEST_F(WorldOutlinerTest, DeleteKeyNeedsTheOutlinerFocused)
{
    const Ids e = MakeTree({-1, -1});
    Frame();
    Click(Node(1));
    ASSERT_TRUE(Selected(e[1]));
    // The inspector takes the focus: Delete is not the outliner's.
    ImGuiWindow* inspector = WindowNamed("Inspector");
    ASSERT_NE(inspector, nullptr);
    // The point lies 12 pixels above the window's lower edge, halfway across.
    Click(ImVec2(inspector->Rect().GetCenter().x, inspector->Rect().Max.y - 12.0f));
    TapKey(TolvekEngine::Platform::VK::Delete);
    // The entity is still selected here, so what keeps it alive is that the outliner lacks the
    // focus.
    EXPECT_TRUE(Registry().IsAlive(e[1]));

    // This click gives the focus back and also moves the selection to the first entity, which is
    // why the second one survives the next Delete.
    Click(Node(0));
    TapKey(TolvekEngine::Platform::VK::Delete);
    Frame();
    EXPECT_FALSE(Registry().IsAlive(e[0]));
    EXPECT_TRUE(Registry().IsAlive(e[1]));
}

TEST_F(WorldOutlinerTest, SavePrefabWritesTheLabelsFileAndReloadsItsInstances)
{
    const std::filesystem::path folder = mHarness->Root() / "Assets/Archetypes";
    // Emptied first, because the number of files in the folder is checked later.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto& prefabs = TolvekEngine::ArchetypeManager::GetInstance();

    const Ids e = MakeTree({-1, -1, -1});
    Registry().GetComponent<EntityNameComponent>(e[0]).mName = "Red Cell";
    Registry().GetComponent<EntityNameComponent>(e[2]).mName = "a..b";
    for (int entity : e)
        Registry().AddComponent<LightComponent>(entity);
    // The two intensities differ, so that the instance changing from 1 to 7 shows that it was
    // reloaded.
    Registry().GetComponent<LightComponent>(e[0]).intensity = 7.0f;
    Registry().GetComponent<LightComponent>(e[1]).intensity = 1.0f;
    // The second entity is registered under the file name expected from the label "Red Cell", with
    // the blank turned into an underscore, before that file exists.
    prefabs.AddInstance(e[1], "Red_Cell.prefab");
    Frame();

    MenuItem(0, "Save prefab");
    Frame();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Red_Cell.prefab"));
    EXPECT_EQ(prefabs.mPaths["Red_Cell.prefab"], "Assets\\Archetypes\\Red_Cell.prefab");
    EXPECT_FLOAT_EQ(Registry().GetComponent<LightComponent>(e[1]).intensity, 7.0f)
        << "the instance takes the saved values";
    // The instance takes over the saved light but keeps its own name.
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(e[1]).mName.View(), "Node 1");

    MenuItem(2, "Save prefab");
    Frame();
    // Still one file: the label "a..b" must produce neither a file nor, as checked next, a path
    // entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    // Uses count because indexing the map would insert the missing key.
    EXPECT_EQ(prefabs.mPaths.count("a..b.prefab"), 0u);

    MenuItem(0, "Remove prefab");
    Frame();
    const auto set = prefabs.mInstances.find("Red_Cell.prefab");
    ASSERT_NE(set, prefabs.mInstances.end());
    // Removing the prefab takes only the entity whose menu was used out of the set; the other
    // instance stays.
    EXPECT_EQ(set->second.count(e[0]), 0u);
    EXPECT_EQ(set->second.count(e[1]), 1u);
    // The manager outlives this test's entities, so their ids are taken out of it.
    prefabs.ClearInstances();
}

TEST_F(WorldOutlinerTest, CreateAsCloneAppendsTheTree)
{
    const Ids e = MakeTree({-1, 0});
    Frame();
    MenuItem(0, "Create as clone");
    Frame();
    const Ids list = List();
    // The clones stand behind the originals: positions 0 and 1 are the old tree, 2 is the cloned
    // root and 3 its child, which must hang under the clone and not under the original.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(list[2]).mName.View(), "Node 0");
    EXPECT_EQ(Parent(list[3]), list[2]);
}

TEST_F(WorldOutlinerTest, AddEntityMakesAPickableEntityInFrontOfTheCamera)
{
    // Located once and used again for the second click further down.
    const ImRect button = Locate("World Outliner", {"Add Entity##addWorldEntity"});
    TolvekTest::EngineLogCapture log;
    Click(Centre(button));
    Frame();
    ASSERT_EQ(List().size(), 1u);
    const int entity = List()[0];
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(entity).mName.View(),
              "Entity_" + std::to_string(entity));
    EXPECT_EQ(log.Count(spdlog::level::info, "Entity " + std::to_string(entity) + " created"), 1);
    const float3 at = TolvekEditor::CameraControl::GetInstance().GetPointInFront();
    const int hit = TolvekEngine::PhysicsSystem::GetInstance().RayTest(
        float3{at.x, at.y + 5.0f, at.z}, float3{at.x, at.y - 5.0f, at.z}, 1, 8);
    EXPECT_EQ(hit, entity);

    Registry().ClearEntities();
    // Fills the registry to its limit, so that the next click on the button has no room for an
    // entity. It must then log nothing and leave the count unchanged.
    for (int i = 0; i < TolvekEngine::kMaxEntities; ++i)
        Registry().CreateEntity();
    // Drops the lines logged so far, so that the check sees only what the second click causes.
    log.Clear();
    Click(Centre(button));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Registry().GetLiveCount(), TolvekEngine::kMaxEntities);
    Registry().ClearEntities();
    Frame();
}

TEST_F(WorldOutlinerTest, ParticlesAndFilteredSubtreesAreNotListed)
{
    const Ids e = MakeTree({-1, 0, -1, -1});
    Registry().GetComponent<EntityNameComponent>(e[0]).mName = "Alpha root";
    // The child matches the filter, but its root does not show, so neither does it.
    Registry().GetComponent<EntityNameComponent>(e[1]).mName = "Beta child";
    Registry().GetComponent<EntityNameComponent>(e[2]).mName = "Beta";
    Registry().GetComponent<EntityNameComponent>(e[3]).mName = "Beta spark";
    Registry().AddComponent<ParticleComponent>(e[3]);
    Frame();
    EXPECT_GT(NodeRect(0).GetWidth(), 0.0f);
    EXPECT_GT(NodeRect(1).GetWidth(), 0.0f);
    // Zero width is how NodeRect reports a node that was not drawn.
    EXPECT_EQ(NodeRect(3).GetWidth(), 0.0f) << "a particle is never listed";

    // The click puts the keyboard focus into the filter field, which the typed text needs.
    Click(Centre(Locate("World Outliner", {"Filter##WorldOutliner"})));
    Type("Beta");
    Frame();
    EXPECT_EQ(NodeRect(0).GetWidth(), 0.0f);
    EXPECT_EQ(NodeRect(1).GetWidth(), 0.0f);
    EXPECT_GT(NodeRect(2).GetWidth(), 0.0f);
    // "Beta spark" matches the filter and is still missing, so being a particle excludes it
    // whatever the filter says.
    EXPECT_EQ(NodeRect(3).GetWidth(), 0.0f);
}

TEST_F(WorldOutlinerTest, DoubleClickEasesTheCameraToTheEntity)
{
    const Ids e = MakeTree({-1});
    Registry().GetComponent<Transform>(e[0]).mPosition = float3{3.0f, 4.0f, 5.0f};
    auto& control = TolvekEditor::CameraControl::GetInstance();
    control.GetCamera().mPosition = float3{-30.0f, 7.0f, 0.0f};
    // Cleared so that easing seen later can come only from the double click.
    control.mEasing = false;
    Frame();
    const ImVec2 node = Node(0);
    // The camera eases on in the frames after: the values are read at the end of the frame
    // the double click started the easing in.
    bool eased = false;
    float3 target{};
    float3 current{};
    MoveTo(node);
    Frame();
    for (int i = 0; i < 4; ++i)
    {
        // Even steps press and odd steps release, so the four frames make down, up, down, up: one
        // double click.
        Button(0, i % 2 == 0);
        mHarness->Game().FrameWithCall(TolvekEngine::FrameStep::EndFrameFlush,
                                       [&]
                                       {
                                           // Takes the values once, in the first frame that ends
                                           // with easing on; later frames would have moved the
                                           // camera further.
                                           if (eased || !control.mEasing)
                                               return;
                                           eased = true;
                                           target = control.mTargetPosition;
                                           current = control.mCurrentPosition;
                                       });
    }
    EXPECT_TRUE(eased);
    // The target is the entity's position raised by 2 and moved back by 20 along z: (3, 4, 5)
    // gives (3, 6, 25).
    EXPECT_FLOAT_EQ(target.x, 3.0f);
    EXPECT_FLOAT_EQ(target.y, 6.0f);
    EXPECT_FLOAT_EQ(target.z, 25.0f);
    // The scene view has taken one easing step in that frame, from the camera's position: the
    // same small fraction of the way on every axis.
    const float fraction = (current.x + 30.0f) / (target.x + 30.0f);
    // If current.x were -26.7, the fraction would be 3.3 / 33 = 0.1, and the checks below would
    // expect y at 7 - 0.1 = 6.9 and z at 2.5. The z check has no starting term because the camera
    // began at 0 there.
    EXPECT_GT(fraction, 0.0f);
    EXPECT_LT(fraction, 0.2f);
    EXPECT_NEAR(current.y, 7.0f + (target.y - 7.0f) * fraction, 1e-4f);
    EXPECT_NEAR(current.z, target.z * fraction, 1e-4f);

    // Stops the shared camera control from easing on after the test.
    control.mEasing = false;
}

TEST_F(WorldOutlinerTest, ADoubleClickWithLeftCtrlHeldOnlySelects)
{
    const Ids e = MakeTree({-1});
    auto& control = TolvekEditor::CameraControl::GetInstance();
    control.mEasing = false;
    Frame();
    const ImVec2 node = Node(0);
    // Held across both clicks and released only afterwards. This is the left key's own code,
    // whereas CtrlClick presses the general Control code.
    Key(TolvekEngine::Platform::VK::LControl, true);
    DoubleClick(node);
    Key(TolvekEngine::Platform::VK::LControl, false);
    Frame();
    // Easing was off before the clicks, so it staying off shows that the double click did not
    // start the camera.
    EXPECT_FALSE(control.mEasing);
}

} // namespace
