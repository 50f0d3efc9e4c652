/*
 * Runs the whole editor with simulated input and checks that the inspector panel shows and edits
 * the right entity. Entities are built directly in the registry, the SelectedEntityComponent makes
 * the panel adopt them on a later draw, and the tests then find items by their ImGui ids, click or
 * drag them, and read the components back. The same edits are followed into the undo history, the
 * physics world, the tag sets and the audio channels. Those are shared objects, so the fixture
 * clears the history and some tests put values back by hand. Items must have been drawn before
 * they can be found, which is why frames are run between steps.
 */
#include "editor/inspector/Inspector.h"
#include "editor/Actions/ActionHistory.h"
#include "editor/Actions/Actions.h"
#include "editor/EditorManager.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/Flock.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/FlockingSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/GateScript.h"
#include "tests/editor/support/EditorDriver.h"

#include <string>
#include <vector>

using TolvekEditor::ActionHistory;
using TolvekEditor::ActionRecord;
using TolvekEditor::Actions;

namespace
{

using Ids = std::vector<int>;
namespace VK = TolvekEngine::Platform::VK;

// The inspector inside the program started in the editor, on an empty scene.
class InspectorTest : public TolvekTest::EditorDriver
{
protected:
    // The inspector is looked up after the base class has started the editor. The undo history and
    // the edit flag are cleared, since tests compare record counts from zero and a flag left set
    // would make the first edit look like part of an older gesture.
    void SetUp() override
    {
        EditorDriver::SetUp();
        auto* inspector = dynamic_cast<TolvekEditor::Inspector*>(
            TolvekEditor::EditorManager::GetInstance().FindWindow("Inspector"));
        ASSERT_NE(inspector, nullptr) << "the editor has no inspector";
        mPanel = inspector;
        ActionHistory::GetInstance().mUndo.clear();
        ActionHistory::GetInstance().mRedo.clear();
        Actions::GetInstance().mEditing = false;
        Frame();
    }

    // The name and the transform are the parts the tests here rely on; further components are
    // added by each test.
    static int MakeEntity(const char* name)
    {
        const int entity = Registry().CreateEntity();
        Registry().AddComponent<EntityNameComponent>(entity);
        Registry().AddComponent<Transform>(entity);
        Registry().GetComponent<EntityNameComponent>(entity).mName = name;
        return entity;
    }

    // Selected, and adopted by the inspector one draw later.
    void Inspect(int entity)
    {
        // Adds to the selection and does not replace it, so call it with nothing else selected;
        // with two entities the inspector switches to its multi-selection panel.
        Registry().AddComponent<SelectedEntityComponent>(entity);
        Frames(2);
        ASSERT_EQ(mPanel->mInspected, entity);
    }

    // The index of a component type among the entity's types: the id the panels push.
    template <typename T> static int PanelIndex(int entity)
    {
        // Depends on the entity's whole list of types, so take it after the last component has
        // been added. A type the entity lacks gives the length of the list, an index no panel
        // uses.
        const auto types = Registry().GetComponentTypes(entity);
        const auto at = std::find(types.begin(), types.end(), std::type_index(typeid(T)));
        return static_cast<int>(at - types.begin());
    }

    // The centre of the item, the inspector scrolled by the wheel while it stands below the
    // window's visible part.
    ImVec2 At(std::initializer_list<IdPart> path)
    {
        ImRect rect = Locate("Inspector", path);
        ImGuiWindow* window = WindowNamed("Inspector");
        // The loop ends when the item is in view, when it isn't found, or after 20 turns of the
        // wheel, so a missing item can't hang the test. It scrolls down only, so an item above the
        // visible part isn't brought back.
        for (int wheel = 0; wheel < 20 && window != nullptr && rect.GetWidth() > 0.0f &&
                            rect.Max.y > window->InnerClipRect.Max.y;
             ++wheel)
        {
            // The wheel scrolls the window under the mouse, so the mouse is moved there first and
            // a frame run for ImGui to notice it.
            MoveTo(window->InnerClipRect.GetCenter());
            Frame();
            mHarness->Game().MouseWheel(-1);
            Frames(2);
            rect = Locate("Inspector", path);
        }
        // EXPECT rather than ASSERT, since gtest's ASSERT can't be used in a function that returns
        // a value; the centre is returned even if the check fails.
        EXPECT_GT(rect.GetWidth(), 0.0f);
        return Centre(rect);
    }

    // Says that the item was submitted, not that it can be seen: At relies on the same lookup for
    // items below the visible part.
    bool Drawn(std::initializer_list<IdPart> path)
    {
        return Locate("Inspector", path).GetWidth() > 0.0f;
    }

    // A click on an item of the popup opened last (by its id in the Inspector window).
    void ClickInPopup(const char* popupLabel, const char* item)
    {
        // ImGui names a popup's window after its id, in eight hex digits, and the id is hashed
        // from the label and the window that opened it. Hence the label is resolved in the
        // Inspector window first.
        char name[32];
        ImFormatString(name, sizeof(name), "##Popup_%08x",
                       IdIn(WindowNamed("Inspector"), {popupLabel}));
        ASSERT_NE(WindowNamed(name), nullptr) << popupLabel;
        const ImRect rect = Locate(name, {item});
        ASSERT_GT(rect.GetWidth(), 0.0f) << item;
        Click(Centre(rect));
    }

    // The labels of the popup's items as drawn this frame.
    std::vector<std::string> PopupItems(const char* popupLabel,
                                        const std::vector<std::string>& candidates)
    {
        char name[32];
        ImFormatString(name, sizeof(name), "##Popup_%08x",
                       IdIn(WindowNamed("Inspector"), {popupLabel}));
        std::vector<std::string> shown;
        ImGuiWindow* popup = WindowNamed(name);
        if (popup == nullptr)
            return shown;
        // Each candidate is looked up by id, so the result has the candidates' order, not the
        // order on screen, and an item that isn't among the candidates goes unnoticed. A popup
        // that isn't open gives an empty list.
        for (const std::string& candidate : candidates)
        {
            if (LocateId(popup, IdIn(popup, {candidate.c_str()})).GetWidth() > 0.0f)
                shown.push_back(candidate);
        }
        return shown;
    }

    // The name must be one the registry knows, such as those from AllComponentNames, because the
    // lookups are used without checking for a miss.
    static bool ListHas(const std::string& name, int entity)
    {
        const auto type = Registry().mComponentNames.find(name);
        return Registry().mComponentLists.find(type->second)->second->Has(entity);
    }

    static std::vector<std::string> AllComponentNames() { return Registry().GetComponentNames(); }

    // Found by the editor's window manager and not owned here.
    TolvekEditor::Inspector* mPanel = nullptr;
};

TEST_F(InspectorTest, FollowsTheSelectionOneDrawLate)
{
    const int a = MakeEntity("A");
    const int b = MakeEntity("B");
    Registry().AddComponent<SelectedEntityComponent>(a);
    Frame();
    EXPECT_EQ(mPanel->mInspected, a);
    // Set by hand, to show that moving the selection to another entity ends a rename that was
    // under way.
    mPanel->mRenaming = 1;
    Registry().RemoveComponentByName(a, "SelectedEntityComponent");
    Registry().AddComponent<SelectedEntityComponent>(b);
    Frames(2);
    EXPECT_EQ(mPanel->mInspected, b);
    EXPECT_EQ(mPanel->mRenaming, 0);

    Registry().AddComponent<SelectedEntityComponent>(a);
    Frame();
    EXPECT_TRUE(Drawn({"- Remove Component"}));
    // Renaming belongs to a single entity, so with two selected the button is missing while the
    // component buttons remain.
    EXPECT_FALSE(Drawn({"Rename##renameEntity"})) << "two selected: the multi-selection panel";

    Registry().RemoveComponentByName(a, "SelectedEntityComponent");
    Registry().RemoveComponentByName(b, "SelectedEntityComponent");
    Frames(2);
    // With the selection empty the inspector drops its entity; -1 stands for none.
    EXPECT_EQ(mPanel->mInspected, -1);
}

// Blanks are dropped as they are typed, so "a b" becomes "ab". The second case types 70 digits and
// keeps the first 63.
TEST_F(InspectorTest, RenameTakesNoBlanksAndAtMost63Characters)
{
    const int entity = MakeEntity("Old");
    Inspect(entity);
    const struct
    {
        const char* mTyped;
        std::string mName;
    } cases[] = {
        {"a b", "ab"},
        {"0123456789012345678901234567890123456789012345678901234567890123456789",
         "012345678901234567890123456789012345678901234567890123456789012"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mTyped);
        Click(At({"Rename##renameEntity"}));
        EXPECT_EQ(mPanel->mRenaming, 1);
        Click(At({"##renameEntity"}));
        // Ctrl+A selects the text already in the field, so that the typing replaces the old name
        // and isn't added to it.
        Key(VK::Control, true);
        TapKey('A');
        Key(VK::Control, false);
        Type(c.mTyped);
        TapKey(VK::Return);
        EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(entity).mName.View(), c.mName);
        // Enter both stores the name and leaves rename mode, so the next case has to click the
        // button again.
        EXPECT_EQ(mPanel->mRenaming, 0);
    }
}

// A position drag is passed on to direct children, one level deep, and a scale drag isn't passed
// on at all.
TEST_F(InspectorTest, DraggingAParentMovesItsChildrenNotItsGrandchildren)
{
    const int parent = MakeEntity("Parent");
    const int child = MakeEntity("Child");
    const int grandchild = MakeEntity("Grandchild");
    // The parent is the first argument and the child the second.
    Registry().SetParent(parent, child);
    Registry().SetParent(child, grandchild);
    // Apart along z, so that a ray across one box meets no other.
    Registry().GetComponent<Transform>(child).mPosition.z = 10.0f;
    Registry().GetComponent<Transform>(grandchild).mPosition.z = 20.0f;
    for (int entity : {parent, child, grandchild})
    {
        Registry().AddComponent<PickingComponent>(entity);
        Registry().GetComponent<PickingComponent>(entity).Create(
            Registry().GetComponent<Transform>(entity), float3{0.5f, 0.5f, 0.5f});
    }
    Inspect(parent);
    const int panel = PanelIndex<Transform>(parent);

    // The path follows the ids the panel pushes: the component's index, the field's name, then the
    // axis, 0 for x and 1 for y.
    const ImVec2 x = At({panel, "mPosition", 0});
    Drag(x, ImVec2(x.x + 40.0f, x.y));
    const float moved = Registry().GetComponent<Transform>(parent).mPosition.x;
    EXPECT_GT(moved, 1.0f);
    // Both entities began at the same x, so an equal x now means that the child moved by the same
    // amount.
    EXPECT_FLOAT_EQ(Registry().GetComponent<Transform>(child).mPosition.x, moved);
    EXPECT_FLOAT_EQ(Registry().GetComponent<Transform>(grandchild).mPosition.x, 0.0f);
    // The child's picking box went with it.
    auto& physics = TolvekEngine::PhysicsSystem::GetInstance();
    // The ray crosses the child's z of 10 at the new x. As the drag was over 1 unit, a 0.5 box
    // still standing at x 0 would be missed, so a hit proves that the box moved too.
    EXPECT_EQ(physics.RayTest(float3{moved, 0.2f, 13.0f}, float3{moved, 0.2f, 7.0f}, 1, 8), child);
    // The same ray at the grandchild's z of 20 would hit if its box had moved along; -1 means that
    // nothing was hit.
    EXPECT_EQ(physics.RayTest(float3{moved, 0.2f, 23.0f}, float3{moved, 0.2f, 17.0f}, 1, 8), -1)
        << "the grandchild stayed";

    const ImVec2 scale = At({panel, "mScale", 1});
    Drag(scale, ImVec2(scale.x + 40.0f, scale.y));
    EXPECT_GT(Registry().GetComponent<Transform>(parent).mScale.y, 1.5f);
    EXPECT_FLOAT_EQ(Registry().GetComponent<Transform>(child).mScale.y, 1.0f);
}

// A gesture is one drag, or one stretch of typing. Its first change makes the undo record and
// later changes add none, until a release, Tab or Enter ends it and the next change starts a new
// record.
TEST_F(InspectorTest, EditGesturesMakeOneRecordEach)
{
    Registry().CreateEntity();
    const int entity = MakeEntity("Edited");
    Inspect(entity);
    const int panel = PanelIndex<Transform>(entity);
    auto& undo = ActionHistory::GetInstance().mUndo;
    Actions& actions = Actions::GetInstance();

    const ImVec2 x = At({panel, "mPosition", 0});
    // Six steps, with the button still held at the end, so the state in the middle of the gesture
    // can be checked before the release.
    Drag(x, ImVec2(x.x + 30.0f, x.y), 6, false);
    ASSERT_EQ(undo.size(), 1u) << "one drag over several frames";
    EXPECT_EQ(undo[0], (ActionRecord{entity, 1, 2, ""}));
    EXPECT_TRUE(actions.mEditing);
    Button(0, false);
    Frame();
    EXPECT_FALSE(actions.mEditing) << "a release ends the gesture";
    // A new press is a new gesture, even on the same field, so the count goes to two.
    Drag(x, ImVec2(x.x - 30.0f, x.y));
    EXPECT_EQ(undo.size(), 2u);

    // Typing into the field: Ctrl and a click turn it into a text input.
    Key(VK::Control, true);
    Click(x);
    Key(VK::Control, false);
    Frame();
    Type("3");
    Type("4");
    // Two digits in two separate inputs still belong to one gesture: the third record.
    EXPECT_EQ(undo.size(), 3u) << "one record for the typing";
    TapKey(VK::Tab);
    EXPECT_FALSE(actions.mEditing) << "Tab ends the gesture";
    Type("5");
    // Typing after Tab counts as a fresh gesture and makes the fourth record.
    EXPECT_EQ(undo.size(), 4u);
    TapKey(VK::Return);
    EXPECT_FALSE(actions.mEditing) << "Enter ends the gesture";

    // Counted from here, so that the check concerns the double click alone and not the records
    // made above.
    const size_t before = undo.size();
    // Long enough after the last click that the next press starts a new double click.
    Frames(30);
    DoubleClick(At({"Rename##renameEntity"}));
    EXPECT_EQ(undo.size(), before + 1) << "a double click records";
    EXPECT_FALSE(actions.mEditing);
    EXPECT_TRUE(ActionHistory::GetInstance().mRedo.empty());
    EXPECT_EQ(ActionHistory::GetInstance().mMode, 0);
}

// Dragging a script's field changes the value just as for a component, but leaves the undo history
// as empty as SetUp made it. The script is added through its list, so no popup is involved.
TEST_F(InspectorTest, ScriptEditsMakeNoRecord)
{
    const int entity = MakeEntity("Gate");
    Registry().mScriptSection.GetList<GateScript>()->Add(entity);
    Inspect(entity);
    const ImVec2 speed = At({"mSpeed"});
    Drag(speed, ImVec2(speed.x + 40.0f, speed.y));
    EXPECT_GT(Registry().GetScript<GateScript>(entity).mSpeed, 2.5f);
    EXPECT_TRUE(ActionHistory::GetInstance().mUndo.empty());
}

TEST_F(InspectorTest, TagPanelMakesTagsAndMovesTheEntityBetweenSets)
{
    const int entity = MakeEntity("Tagged");
    Registry().AddComponent<Tags>(entity);
    auto& tags = Registry().mTagManager;
    // The entity begins in a known set, so the test can check both that it joins the new one and
    // that it leaves the old one.
    tags.SetTag(Registry().GetComponent<Tags>(entity), "Floor", entity);
    Frame();
    Inspect(entity);
    Click(At({"Tag##TAG"}));
    Click(At({"New Tag"}));
    Type("Enemy");
    TapKey(VK::Return);
    const int enemy = tags.FindTagId("Enemy");
    // A negative id would be used as an index into mSets below, so the test stops here if the tag
    // wasn't made.
    ASSERT_GE(enemy, 0);

    Click(At({"Current Tag##TAG"}));
    char name[32];
    // ImGui names a combo's window after its nesting depth, so one opened straight from a panel is
    // number 00.
    ImFormatString(name, sizeof(name), "##Combo_%02d", 0);
    const ImRect item = Locate(name, {"Enemy"});
    ASSERT_GT(item.GetWidth(), 0.0f);
    Click(Centre(item));
    Frame();
    EXPECT_EQ(tags.GetTagOfEntity(entity), enemy);
    // The tag's id and the sets are separate records of the same fact and must agree; an entity
    // left in the Floor set would carry two tags at once.
    EXPECT_TRUE(tags.mSets[enemy].Contains(entity));
    EXPECT_FALSE(tags.mSets[tags.FindTagId("Floor")].Contains(entity));
}

// The id is far beyond the tags that exist, as after a tag has gone. The panel must come through
// drawing it without looking the tag up by that index, and must still offer the list to choose
// another.
TEST_F(InspectorTest, AStaleTagIdShowsNoTag)
{
    const int entity = MakeEntity("Stale");
    Registry().AddComponent<Tags>(entity);
    Registry().GetComponent<Tags>(entity).mTagId = 9999;
    Inspect(entity);
    Click(At({"Tag##TAG"}));
    Frames(2);
    EXPECT_TRUE(Drawn({"Current Tag##TAG"}));
}

// Two headers appear: the entity's own Flock fields, found under the component's index, and
// FlockSys, found by its plain label, whose weights belong to the flocking system and so apply
// beyond this entity.
TEST_F(InspectorTest, FlockShowsBothHeadersAndEditsTheSystemsWeights)
{
    const int entity = MakeEntity("Cell");
    Registry().AddComponent<Flock>(entity);
    Inspect(entity);
    EXPECT_TRUE(Drawn({PanelIndex<Flock>(entity), "Flock"}));
    Click(At({"FlockSys"}));
    auto& flocking = TolvekEngine::FlockingSystem::GetInstance();
    const float before = flocking.mAvoidWeight;
    const ImVec2 avoid = At({"Avoid Weight"});
    Drag(avoid, ImVec2(avoid.x + 20.0f, avoid.y));
    EXPECT_GT(flocking.mAvoidWeight, before + 5.0f);
    // The system is shared with later tests, so the old weight is put back.
    flocking.mAvoidWeight = before;
}

// Generic panels have the component's index and type name as their id. Finding Transform and Flock
// that way shows that the lookup is right, which gives the misses below their meaning.
TEST_F(InspectorTest, GenericPanelsLeaveOutTheTypesWithPanelsOfTheirOwn)
{
    const int entity = MakeEntity("Panels");
    Registry().AddComponent<Tags>(entity);
    Registry().AddComponent<Audio>(entity);
    Registry().AddComponent<PickingComponent>(entity);
    Registry().AddComponent<Flock>(entity);
    Inspect(entity);
    EXPECT_TRUE(Drawn({PanelIndex<Transform>(entity), "Transform"}));
    EXPECT_TRUE(Drawn({PanelIndex<Flock>(entity), "Flock"}));
    EXPECT_FALSE(Drawn({PanelIndex<EntityNameComponent>(entity), "EntityNameComponent"}));
    EXPECT_FALSE(Drawn({PanelIndex<Tags>(entity), "Tags"}));
    EXPECT_FALSE(Drawn({PanelIndex<Audio>(entity), "Audio"}));
    EXPECT_FALSE(Drawn({PanelIndex<PickingComponent>(entity), "PickingComponent"}));
    EXPECT_FALSE(Drawn({PanelIndex<SelectedEntityComponent>(entity), "SelectedEntityComponent"}));
    // Their own panels instead.
    EXPECT_TRUE(Drawn({"Tag##TAG"}));
    EXPECT_TRUE(Drawn({"Audio"}));
}

// One row of the popup test: how many entities are selected, which button opens which popup, and
// the rule for what it must list.
struct PopupCase
{
    const char* mName;
    bool mTwoSelected;
    const char* mButton;
    const char* mPopup;
    // What the listing leaves out; for one entity also what it has (add) or lacks (remove).
    std::vector<std::string> mLeftOut;
    // Matters with one entity selected: true lists what the entity has, false what it lacks. With
    // two selected it is ignored.
    bool mOnlyWhatItHas;
};

// The expected list is worked out from the registry's names, so a newly registered component is
// covered without editing the table. The entity has a Flock: with one selected, Flock is missing
// from the add popup and present in the remove popup; with two selected it is in both.
TEST_F(InspectorTest, ComponentPopupTable)
{
    const PopupCase cases[] = {
        {"add, one entity",
         false,
         "+ Add Component",
         "Add component",
         {"PickingComponent", "ParticleComponent"},
         false},
        {"remove, one entity",
         false,
         "- Remove Component",
         "Remove component",
         {"SelectedEntityComponent", "Transform", "EntityNameComponent", "PickingComponent"},
         true},
        {"add, two entities",
         true,
         "+ Add Component",
         "Add component",
         {"Transform", "SelectedEntityComponent", "PickingComponent", "ParticleComponent"},
         false},
        {"remove, two entities",
         true,
         "- Remove Component",
         "Remove component",
         {"SelectedEntityComponent", "Transform", "EntityNameComponent", "PickingComponent"},
         false},
    };
    // Serves both as the source of the expected list and as the candidates for PopupItems, so the
    // two lists have the same order and the comparison is about content alone.
    const std::vector<std::string> all = AllComponentNames();
    for (const PopupCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Clearing the entities also clears the last case's selection, which would otherwise turn
        // a one-entity case into a multi-selection.
        Registry().ClearEntities();
        const int entity = MakeEntity("Box");
        Registry().AddComponent<PickingComponent>(entity);
        Registry().AddComponent<Flock>(entity);
        if (c.mTwoSelected)
        {
            Registry().AddComponent<SelectedEntityComponent>(MakeEntity("Other"));
            Registry().AddComponent<SelectedEntityComponent>(entity);
            Frames(2);
        }
        else
            Inspect(entity);
        std::vector<std::string> expected;
        for (const std::string& name : all)
        {
            const bool has = ListHas(name, entity);
            // The names left out go first, whether or not the entity has them: PickingComponent is
            // on the entity and still must not be offered for removal.
            if (std::find(c.mLeftOut.begin(), c.mLeftOut.end(), name) != c.mLeftOut.end())
                continue;
            if (!c.mTwoSelected && has != c.mOnlyWhatItHas)
                continue;
            expected.push_back(name);
        }
        Click(At({c.mButton}));
        EXPECT_EQ(PopupItems(c.mPopup, all), expected);
        // Closes the popup, so that the next case clicks its button with nothing in the way.
        TapKey(VK::Escape);
    }
}

// Adding through the popup must also build what the component needs: a body, a ghost. A
// Render2DComponent takes the PickingComponent away, and removing it brings back one that can be
// hit.
TEST_F(InspectorTest, AddedBodiesAreBuiltAndTwoDItemsLoseTheirPickingBox)
{
    const int entity = MakeEntity("Box");
    Registry().AddComponent<PickingComponent>(entity);
    Registry().GetComponent<PickingComponent>(entity).Create(
        Registry().GetComponent<Transform>(entity), float3{0.5f, 0.5f, 0.5f});
    Inspect(entity);
    auto& physics = TolvekEngine::PhysicsSystem::GetInstance();
    // A ray along z through the entity at the origin, used before and after, so that having the
    // component and being hit by a ray are checked separately.
    const auto picked = [&] {
        return physics.RayTest(float3{0.0f, 0.2f, 5.0f}, float3{0.0f, 0.2f, -5.0f}, 1, 8) == entity;
    };
    // Checked first, because the last line would mean little if the ray had missed from the start.
    ASSERT_TRUE(picked());

    for (const char* name : {"RigidBody", "GhostObject"})
    {
        Click(At({"+ Add Component"}));
        ClickInPopup("Add component", name);
        Frame();
    }
    EXPECT_TRUE(Registry().HasComponent<RigidBody>(entity));
    // The component alone isn't enough: a null pointer here would mean that it was added without
    // its physics object.
    EXPECT_NE(Registry().GetComponent<RigidBody>(entity).mBody, nullptr);
    EXPECT_TRUE(Registry().HasComponent<GhostObject>(entity));
    EXPECT_NE(Registry().GetComponent<GhostObject>(entity).mGhost, nullptr);

    Click(At({"+ Add Component"}));
    ClickInPopup("Add component", "Render2DComponent");
    Frame();
    EXPECT_TRUE(Registry().HasComponent<Render2DComponent>(entity));
    EXPECT_FALSE(Registry().HasComponent<PickingComponent>(entity));

    // The sprite's panel pushes the button below the window's edge: scrolled to with the
    // wheel, as a user reaches it.
    Click(At({"- Remove Component"}));
    ClickInPopup("Remove component", "Render2DComponent");
    Frame();
    EXPECT_FALSE(Registry().HasComponent<Render2DComponent>(entity));
    ASSERT_TRUE(Registry().HasComponent<PickingComponent>(entity));
    EXPECT_TRUE(picked()) << "pickable again";
}

TEST_F(InspectorTest, ScriptPopupsListOnlyTheTypesTheEntityLacksOrHas)
{
    const int entity = MakeEntity("Gate");
    Registry().mScriptSection.GetList<GateScript>()->Add(entity);
    Inspect(entity);
    std::vector<std::string> all;
    // Registered names carry a word in front, as in "class SwitchScript", and the popup shows what
    // follows the space. A name without a space stays whole, since npos + 1 wraps round to 0.
    for (const auto& [fullName, type] : Registry().mScriptSection.mScriptNames)
        all.push_back(fullName.substr(fullName.find(' ') + 1));

    Click(At({"+ Add Script"}));
    std::vector<std::string> lacking = all;
    // Erasing needs a valid position, so GateScript must be among the registered scripts.
    lacking.erase(std::find(lacking.begin(), lacking.end(), "GateScript"));
    EXPECT_EQ(PopupItems("Add script", all), lacking);
    ClickInPopup("Add script", "SwitchScript");
    Frame();
    // The registry is asked by the full name, with "class", unlike the popup.
    EXPECT_TRUE(Registry().HasScriptByName(entity, "class SwitchScript"));

    Click(At({"- Remove Script"}));
    // The script added a moment ago must be listed too, so the popup is filled from the entity's
    // present scripts.
    EXPECT_EQ(PopupItems("Remove script", all),
              (std::vector<std::string>{"GateScript", "SwitchScript"}));
    ClickInPopup("Remove script", "GateScript");
    Frame();
    EXPECT_FALSE(Registry().HasScriptByName(entity, "class GateScript"));
}

TEST_F(InspectorTest, MultiSelectionAddsToThoseWithoutIt)
{
    const int a = MakeEntity("A");
    const int b = MakeEntity("B");
    Registry().AddComponent<Flock>(a);
    // A mark on the component that is already there: adding Flock again over it would lose the 17.
    Registry().GetComponent<Flock>(a).mTarget = 17;
    Registry().AddComponent<SelectedEntityComponent>(a);
    Registry().AddComponent<SelectedEntityComponent>(b);
    Frames(2);
    Click(At({"+ Add Component"}));
    ClickInPopup("Add component", "Flock");
    Frame();
    EXPECT_TRUE(Registry().HasComponent<Flock>(b));
    EXPECT_EQ(Registry().GetComponent<Flock>(a).mTarget, 17) << "left unchanged";

    Click(At({"- Remove Component"}));
    ClickInPopup("Remove component", "Flock");
    Frame();
    // Removal applies to the whole selection, including the entity that had the component before.
    EXPECT_FALSE(Registry().HasComponent<Flock>(a));
    EXPECT_FALSE(Registry().HasComponent<Flock>(b));
}

// Puts one entity with an Audio component under inspection and opens its header, so the tests
// start with the sound controls in reach.
class AudioPanelTest : public InspectorTest
{
protected:
    void SetUp() override
    {
        InspectorTest::SetUp();
        mEntity = MakeEntity("Speaker");
        Registry().AddComponent<Audio>(mEntity);
        Inspect(mEntity);
        Click(At({"Audio"}));
    }

    // Looked up at each call and not kept, so it doesn't rely on the component staying at one
    // address.
    Audio& Sound() { return Registry().GetComponent<Audio>(mEntity); }

    int mEntity = -1;
};

TEST_F(AudioPanelTest, AddStopsAtTenAndNoSoundShowsOnlyTheButton)
{
    EXPECT_TRUE(Drawn({" + Add Sound##Audio"}));
    EXPECT_FALSE(Drawn({"- Remove Sound##Audio"}));
    EXPECT_FALSE(Drawn({"Sound"}));
    // Located once for all the clicks, so this counts on the button keeping its place while sounds
    // are added.
    const ImVec2 add = At({" + Add Sound##Audio"});
    for (int i = 0; i < 12; ++i)
        Click(add);
    // Twelve clicks, ten sounds: the last two must have no effect.
    EXPECT_EQ(Sound().mAudioUsed, 10);
    EXPECT_TRUE(Drawn({"- Remove Sound##Audio"}));

    Click(At({"Sound"}));
    Type("Assets\\Sounds\\x.wav");
    Frame();
    EXPECT_EQ(Sound().mSounds[0].View(), "Assets\\Sounds\\x.wav");
    EXPECT_EQ(Sound().mAudioUsed, 10) << "typing a path keeps the count";
}

// The values are put in directly, as a loaded scene might have them. Drawing the panel brings 12
// down to 10 and -3 up to 0, before they can be used as indices.
TEST_F(AudioPanelTest, CountsAndIndicesFromAFileAreClamped)
{
    Sound().mAudioUsed = 12;
    Sound().mSelectedSound = -3;
    Frames(2);
    EXPECT_EQ(Sound().mAudioUsed, 10);
    EXPECT_EQ(Sound().mSelectedSound, 0);
}

// Plays a real sound and checks after each control that the component's value and the channel's
// agree. On a machine without an audio device the test is skipped.
TEST_F(AudioPanelTest, ChannelFollowsThePanel)
{
    auto& system = TolvekEngine::AudioSystem::GetInstance();
    auto& sound = system.mSystem;
    if (!sound.IsRunning())
        GTEST_SKIP() << "no audio device";
    Click(At({" + Add Sound##Audio"}));
    Sound().mSounds[0] = "Assets\\Sounds\\EditorSine.wav";
    // Looping keeps the sound playing through all the checks below, however short the file is.
    Sound().mLoop[0] = true;
    // The row of channels given to this entity. It is used as an index below, so a negative value
    // must stop the test here.
    ASSERT_GE(Sound().mChannelSlotID, 0);
    Frame();

    Click(At({"Play##Audio"}));
    auto& channel = system.mChannels[Sound().mChannelSlotID][0];
    ASSERT_TRUE(sound.IsPlaying(channel));
    float level = -1.0f;
    ASSERT_TRUE(sound.Get3DLevel(channel, level));
    EXPECT_FLOAT_EQ(level, 0.0f);

    const ImVec2 volume = At({"Volume"});
    Click(ImVec2(volume.x - (volume.x - 0.0f) * 0.0f, volume.y));
    float value = -1.0f;
    ASSERT_TRUE(sound.GetVolume(channel, value));
    // The slider must set the component and the channel alike; the bound after it shows that the
    // click took effect.
    EXPECT_NEAR(value, Sound().mPersonalVol[0], 1e-4);
    EXPECT_LT(value, 0.9f);

    const ImVec2 pitch = At({"Pitch##Audio"});
    Drag(pitch, ImVec2(pitch.x + 50.0f, pitch.y));
    ASSERT_TRUE(sound.GetPitch(channel, value));
    EXPECT_NEAR(value, Sound().mPitch[0], 1e-4);
    EXPECT_GT(value, 1.2f);

    // Below 10000 the frequency is the channel's own, read back each draw.
    float frequency = 0.0f;
    // No drag has touched the frequency yet, so the component must follow the channel here, the
    // reverse of the other controls.
    ASSERT_TRUE(sound.GetFrequency(channel, frequency));
    EXPECT_FLOAT_EQ(Sound().mFrequency[0], frequency);

    const ImVec2 reverb = At({"Reverb##Audio"});
    Drag(reverb, ImVec2(reverb.x + 10.0f, reverb.y));
    ASSERT_TRUE(sound.GetReverbSend(channel, value));
    EXPECT_NEAR(value, Sound().mReverb[0], 1e-4);
    EXPECT_GT(value, 0.2f);

    // A frequency of 10000 or more is the panel's own: a drag sets it on the channel.
    const ImVec2 frequencyField = At({"Frequency##Audio"});
    Drag(frequencyField, ImVec2(frequencyField.x + 10.0f, frequencyField.y));
    ASSERT_TRUE(sound.GetFrequency(channel, value));
    EXPECT_GT(Sound().mFrequency[0], frequency);
    EXPECT_NEAR(value, Sound().mFrequency[0], 1.0f);

    Click(At({"Sound Type"}));
    const ImRect sfx = Locate("##Combo_00", {"SFX"});
    ASSERT_GT(sfx.GetWidth(), 0.0f);
    Click(Centre(sfx));
    TolvekEngine::Platform::Audio::ChannelGroup group;
    ASSERT_TRUE(sound.GetChannelGroup(channel, group));
    // The entry picked, SFX, has index 1 in the list, and the channel must move to the group with
    // that same index.
    EXPECT_EQ(group.mIndex, system.mChannelGroups[1].mIndex);
    EXPECT_EQ(Sound().mSoundType[0].GetSelectedIndex(), 1);

    const ImVec2 maximum = At({"Maximum Distance"});
    Drag(maximum, ImVec2(maximum.x + 20.0f, maximum.y));
    float low = 0.0f;
    float high = 0.0f;
    ASSERT_TRUE(sound.Get3DMinMaxDistance(channel, low, high));
    // The channel returns both distances at once, and the far one must match the component's
    // maximum.
    EXPECT_FLOAT_EQ(high, Sound().mMax[0]);
    EXPECT_GT(high, 60.0f);

    // Pause, Unpause and Stop act on the channel itself, so the sound system is asked, not the
    // component.
    Click(At({"Pause##Audio"}));
    bool paused = false;
    ASSERT_TRUE(sound.GetPaused(channel, paused));
    EXPECT_TRUE(paused);
    Click(At({"Unpause##Audio"}));
    ASSERT_TRUE(sound.GetPaused(channel, paused));
    EXPECT_FALSE(paused);
    Click(At({"Stop##Audio"}));
    EXPECT_FALSE(sound.IsPlaying(channel));

    Click(At({"PlayInGame##Audio"}));
    EXPECT_TRUE(sound.IsPlaying(channel));
    // The sound loops, so without this it would go on into the tests that follow.
    sound.Stop(channel);
}

// A row of -1 means that no channel was given, so it must not be used as an index. Moving the
// volume and pressing Play have to pass without touching a channel, and the button stays Play.
TEST_F(AudioPanelTest, NoChannelRowMeansNoChannelCall)
{
    Click(At({" + Add Sound##Audio"}));
    Sound().mChannelSlotID = -1;
    Sound().mSounds[0] = "missing.wav";
    Frame();
    const ImVec2 volume = At({"Volume"});
    Click(volume);
    Click(At({"Play##Audio"}));
    EXPECT_TRUE(Drawn({"Play##Audio"})) << "no channel counts as not playing";
}

} // namespace
