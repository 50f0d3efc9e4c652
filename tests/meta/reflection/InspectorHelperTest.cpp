/*
 * Checks that the inspector helpers, looked up in the dispatcher by type, edit the value the
 * registry holds and keep its changed flag in step. A test creates an entity, finds a helper and
 * draws it in ImGui frames, where a shared routine plays a click on the first checkbox. One test
 * edits a component, one a script, and one uses an entity that has neither.
 */
#include "ImGuiHarness.h"
#include "ReflectionTestSupport.h"

#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/scripting/RegisterScripts.h"
#include "game/scripts/Scripts.h"

using ReflectionTest::ImGuiHarness;
using TolvekEditor::InspectorDispatcher;
using TolvekEngine::ECSWorld;
using TolvekEngine::EntityRegistry;

namespace
{

class InspectorHelperTest : public ReflectionTest::RegisteredWorldTest
{
protected:
    // Plays a click on the box of the first widget the helper draws (a checkbox here).
    static void ClickFirstCheckbox(ImGuiHarness& imgui, const std::function<void()>& draw)
    {
        ImVec2 box;
        // The spot is worked out from the cursor before drawing, so it exists even when the helper
        // draws nothing. A checkbox's box is a square of one frame height, and screen coordinates
        // are used because the mouse position is given in them.
        auto measured = [&]
        {
            const ImVec2 start = ImGui::GetCursorScreenPos();
            const float size = ImGui::GetFrameHeight();
            box = ImVec2(start.x + size * 0.5f, start.y + size * 0.5f);
            draw();
        };
        // Four frames in all: measure, hover, press, release.
        imgui.Frame(measured);
        ImGuiHarness::Mouse(box, false);
        imgui.Frame(draw);
        ImGuiHarness::Mouse(box, true);
        imgui.Frame(draw);
        ImGuiHarness::Mouse(box, false);
        imgui.Frame(draw);
    }
};

} // namespace

// The helper clears the changed flag before it draws and sets it when the user edits.
TEST_F(InspectorHelperTest, ComponentHelperMarksAnEditedValueChanged)
{
    const int entity = Registry().CreateEntityWithId(0);
    Registry().AddComponent<Transform>(entity);
    auto buttons = Registry().GetComponentList<ButtonComponent>();
    buttons->Add(entity);
    // Set by hand first, so that finding it false after a plain draw proves the helper cleared it.
    Registry().SetDirty<ButtonComponent>(entity, true);

    TolvekEditor::IInspectorHelper* helper =
        InspectorDispatcher::GetInstance().FindComponentHelper(typeid(ButtonComponent));
    ASSERT_NE(helper, nullptr);

    ImGuiHarness imgui;
    imgui.Frame([&] { helper->Inspect(entity, Registry()); });
    EXPECT_FALSE(Registry().IsDirty<ButtonComponent>(entity));
    EXPECT_TRUE(Registry().GetComponent<ButtonComponent>(entity).mActive);

    // The click ends with the release, the draw that makes the edit. One more draw would clear the
    // flag again before it could be checked.
    ClickFirstCheckbox(imgui, [&] { helper->Inspect(entity, Registry()); });
    EXPECT_FALSE(Registry().GetComponent<ButtonComponent>(entity).mActive);
    EXPECT_TRUE(Registry().IsDirty<ButtonComponent>(entity));
}

// An entity without the type gets nothing drawn, so the list's shared default is never edited.
TEST_F(InspectorHelperTest, AnEntityWithoutTheTypeLeavesTheDefaultAlone)
{
    const int entity = Registry().CreateEntityWithId(0);
    TolvekEditor::IInspectorHelper* helper =
        InspectorDispatcher::GetInstance().FindComponentHelper(typeid(ButtonComponent));
    TolvekEditor::IInspectorHelper* scriptHelper =
        InspectorDispatcher::GetInstance().FindScriptHelper(typeid(CannonScript));
    ASSERT_NE(scriptHelper, nullptr);
    ImGuiHarness imgui;
    // Starts at a value the check rejects, so the test cannot pass without the drawing code having
    // run.
    float height = -1.0f;
    ClickFirstCheckbox(imgui,
                       [&]
                       {
                           const float before = ImGui::GetCursorPosY();
                           helper->Inspect(entity, Registry());
                           scriptHelper->Inspect(entity, Registry());
                           // An id of -1 must draw nothing either.
                           helper->Inspect(-1, Registry());
                           height = ImGui::GetCursorPosY() - before;
                       });
    EXPECT_FLOAT_EQ(height, 0.0f);
    // The click landed where a checkbox would have been. These flags start true, so an edit that
    // reached a default would show as false.
    EXPECT_TRUE(Registry().GetComponent<ButtonComponent>(entity).mActive);
    EXPECT_TRUE(Registry().GetComponentList<ButtonComponent>()->mDefault.mActive);
    EXPECT_TRUE(Registry().mScriptSection.GetList<CannonScript>()->mDefault.Enable);
}

// The script helper edits the instance in the list that the frame and the scene reader use.
TEST_F(InspectorHelperTest, ScriptHelperEditsTheSectionsInstance)
{
    const int entity = Registry().CreateEntityWithId(0);
    auto cannons = Registry().mScriptSection.GetList<CannonScript>();
    cannons->Add(entity);
    // Raised beforehand for the same reason as with the component: the first draw has to be seen
    // lowering it.
    cannons->SetDirty(entity, true);

    TolvekEditor::IInspectorHelper* helper =
        InspectorDispatcher::GetInstance().FindScriptHelper(typeid(CannonScript));
    ASSERT_NE(helper, nullptr);
    ImGuiHarness imgui;
    imgui.Frame([&] { helper->Inspect(entity, Registry()); });
    EXPECT_FALSE(cannons->IsDirty(entity));

    // "Enable" is the record's first member, drawn as a checkbox.
    ClickFirstCheckbox(imgui, [&] { helper->Inspect(entity, Registry()); });
    EXPECT_FALSE(cannons->Get(entity).Enable);
    EXPECT_TRUE(cannons->IsDirty(entity));
    // The edit changes the instance in place, so its owner is still this entity.
    EXPECT_EQ(cannons->Get(entity).mOwner, entity);
}
