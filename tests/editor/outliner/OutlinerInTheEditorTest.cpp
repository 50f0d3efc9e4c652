// The outliner and the inspector inside the program started in the editor: the same frame, the
// same windows of the window table, input pushed through the platform layer.

#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/inspector/Inspector.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/PhysicsSystem.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "tests/editor/support/EditorHarness.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace TolvekTest;
using TolvekEditor::ECSEditorHandler;

namespace
{

// Drives the running editor by clicks, drags and keys, then checks the outcome in the entity
// registry, the handler's entity list and the physics world. Buttons and fields are reached by
// window name and label, while outliner nodes have to be located by RootNode first and are then
// clicked or dragged by coordinates. RootNode takes a position in the entity list, which Position
// supplies, so a position has to be looked up again after the list changes. Pushed input is
// followed by a turn of the harness, in which the editor handles it. The registry and the list are
// the editor's own singletons.
class OutlinerInTheEditor : public EditorTest
{
protected:
    static TolvekEngine::EntityRegistry& Registry()
    {
        return TolvekEngine::ECSWorld::GetInstance().mRegistry;
    }
    // Returns a copy, so a list taken earlier does not follow later changes.
    static std::vector<int> List() { return ECSEditorHandler::GetInstance().mEntities.View(); }

    // The outliner's node of the root entity at that list position, found through the
    // interface's navigation in the outliner's child region.
    std::optional<ImRect> RootNode(int position)
    {
        ImGuiWindow* outliner = ImGui::FindWindowByName("World Outliner");
        if (outliner == nullptr)
            return std::nullopt;
        char name[128];
        // Rebuilds the name the interface gives a child region: parent name, child name, then the
        // child's id in eight hex digits, that id being hashed with the parent's id as seed.
        ImFormatString(name, sizeof(name), "%s/%s_%08X", outliner->Name, "WorldChild",
                       ImHashStr("WorldChild", 0, outliner->ID));
        ImGuiWindow* child = ImGui::FindWindowByName(name);
        if (child == nullptr)
            return std::nullopt;
        // The position itself serves as the pointer value and is never dereferenced; position 3
        // hashes the bytes of the address 3. The seed is the child region's id alone, so this
        // matches root nodes only: a nested node has its parent's id as seed.
        const void* pointer = reinterpret_cast<const void*>(static_cast<intptr_t>(position));
        const ImGuiID id = ImHashData(&pointer, sizeof(pointer), child->ID);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            ImGui::SetFocusID(id, child);
            // Cleared before each turn so that the rectangle read afterwards was written by a node
            // drawn in the last turn, not left over from an item focused earlier.
            child->NavRectRel[0] = ImRect();
            mHarness->Turn();
        }
        // The id counts as alive only if an item with it was submitted in the frame, so a position
        // without a drawn root node ends here.
        if (g.NavId != id || !g.NavIdIsAlive)
            return std::nullopt;
        return ImGui::WindowRectRelToAbs(child, child->NavRectRel[0]);
    }

    static int Position(int entity)
    {
        // Held in a local because both iterators must come from one vector; two calls of List
        // would give two copies. An entity that is not listed yields the list's size.
        const std::vector<int> list = List();
        return static_cast<int>(std::find(list.begin(), list.end(), entity) - list.begin());
    }
};

TEST_F(OutlinerInTheEditor, AddEntityThenDeleteItWithTheKey)
{
    const size_t before = List().size();
    ASSERT_TRUE(mHarness->Click("World Outliner", "Add Entity##addWorldEntity"));
    mHarness->Turn();
    ASSERT_EQ(List().size(), before + 1);
    const int entity = List().back();
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(entity).mName.View(),
              "Entity_" + std::to_string(entity));
    // A vertical ray from 5 above to 5 below the point in front of the camera must return the new
    // entity, which shows it was placed there with a body the physics can hit.
    const float3 at = TolvekEditor::CameraControl::GetInstance().GetPointInFront();
    EXPECT_EQ(TolvekEngine::PhysicsSystem::GetInstance().RayTest(
                  float3{at.x, at.y + 5.0f, at.z}, float3{at.x, at.y - 5.0f, at.z}, 1, 8),
              entity);

    const auto node = RootNode(Position(entity));
    ASSERT_TRUE(node);
    // The click selects the entity and also focuses the outliner, both of which the Delete key
    // depends on.
    mHarness->ClickAt(node->GetCenter().x, node->GetCenter().y);
    ASSERT_TRUE(Registry().HasComponent<SelectedEntityComponent>(entity));
    mHarness->TapKey(TolvekEngine::Platform::VK::Delete);
    mHarness->Turn();
    EXPECT_FALSE(Registry().IsAlive(entity));
    EXPECT_EQ(List().size(), before);
}

TEST_F(OutlinerInTheEditor, DragOneRootOntoAnother)
{
    ASSERT_TRUE(mHarness->Click("World Outliner", "Add Entity##addWorldEntity"));
    ASSERT_TRUE(mHarness->Click("World Outliner", "Add Entity##addWorldEntity"));
    mHarness->Turn();
    const int target = List()[List().size() - 2];
    const int dragged = List().back();
    // Both nodes are located before the button goes down, because RootNode changes the focus and
    // runs turns of its own.
    const auto from = RootNode(Position(dragged));
    const auto to = RootNode(Position(target));
    ASSERT_TRUE(from && to);

    const int x = static_cast<int>(from->GetCenter().x);
    const int y = static_cast<int>(from->GetCenter().y);
    const int toY = static_cast<int>(to->GetCenter().y);
    TolvekEngine::Platform::PushMouseMotion(x, y);
    mHarness->Turn();
    TolvekEngine::Platform::PushMouseButton(TolvekEngine::Platform::VK::LButton, true, x, y);
    mHarness->Turn();
    for (int i = 1; i <= 6; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target: from y 200
        // to 180 the first step gives 200 - 20 / 6 = 197 and the sixth gives 180. A turn per step
        // lets the interface see the held button travel and then hover the target before the
        // release.
        TolvekEngine::Platform::PushMouseMotion(x + i, y + (toY - y) * i / 6);
        mHarness->Turn();
    }
    TolvekEngine::Platform::PushMouseButton(TolvekEngine::Platform::VK::LButton, false, x + 6, toY);
    mHarness->Turn();
    mHarness->Turn();
    EXPECT_EQ(Registry().GetEntityRecord(dragged).mParent, target);

    // Both go with the selection's deletion at the frame's end.
    ECSEditorHandler::GetInstance().DeselectAll();
    // Only the target is selected, so the dragged entity can go only as its child.
    Registry().AddComponent<SelectedEntityComponent>(target);
    ECSEditorHandler::GetInstance().DeleteSelected();
    mHarness->Turn();
    EXPECT_FALSE(Registry().IsAlive(target));
    EXPECT_FALSE(Registry().IsAlive(dragged));
}

TEST_F(OutlinerInTheEditor, TypedRenameInTheInspector)
{
    ASSERT_TRUE(mHarness->Click("World Outliner", "Add Entity##addWorldEntity"));
    mHarness->Turn();
    const int entity = List().back();
    ECSEditorHandler::GetInstance().DeselectAll();
    Registry().AddComponent<SelectedEntityComponent>(entity);
    mHarness->Turns(2);
    ASSERT_TRUE(mHarness->Click("Inspector", "Rename##renameEntity"));
    // The text after ## is hidden but still part of the id, so the button and this field are two
    // different items.
    ASSERT_TRUE(mHarness->Click("Inspector", "##renameEntity"));
    // Everything selected, then replaced by the typed text; the blank is refused.
    TolvekEngine::Platform::PushKey(TolvekEngine::Platform::VK::Control, true);
    mHarness->Turn();
    mHarness->TapKey('A');
    // Released before the typing, since the text field ignores characters while Control is held.
    TolvekEngine::Platform::PushKey(TolvekEngine::Platform::VK::Control, false);
    mHarness->Turn();
    ASSERT_TRUE(TolvekEngine::Platform::PushTextInput("a b"));
    mHarness->Turn();
    mHarness->TapKey(TolvekEngine::Platform::VK::Return);
    EXPECT_EQ(Registry().GetComponent<EntityNameComponent>(entity).mName.View(), "ab");
    auto* inspector = dynamic_cast<TolvekEditor::Inspector*>(
        TolvekEditor::EditorManager::GetInstance().FindWindow("Inspector"));
    ASSERT_NE(inspector, nullptr);
    // Committing the name ends the renaming but leaves the same entity inspected.
    EXPECT_EQ(inspector->mRenaming, 0);
    EXPECT_EQ(inspector->mInspected, entity);
    Registry().DestroyEntity(entity);
}

} // namespace
