// The editor's selection operations of the entity list handler.

#include "editor/GizmoManager.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"

#include <imgui.h>

namespace TolvekEditor
{
namespace
{
bool CtrlHeld()
{
    // GetIO needs a current context, so that is tested first. Without one, Ctrl counts as not
    // held.
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().KeyCtrl;
}
} // namespace

void ECSEditorHandler::SelectByIndex(int position)
{
    // This runs before the range check, so a position such as -1 without Ctrl clears the selection
    // and selects nothing. With Ctrl held it changes nothing.
    if (!CtrlHeld())
        DeselectAll();
    const std::vector<int>& entities = mEntities.View();
    if (position < 0 || static_cast<std::size_t>(position) >= entities.size())
        return;
    const int entity = entities[static_cast<std::size_t>(position)];
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    const auto list = registry.GetComponentList<SelectedEntityComponent>();
    // An entity that already has the marker is toggled off, and then no entity counts as the last
    // selected.
    if (list && list->Has(entity))
    {
        list->RemoveDeferred(entity);
        mLastSelected = -1;
    }
    else
    {
        registry.AddComponent<SelectedEntityComponent>(entity);
        mLastSelected = entity;
    }
}

void ECSEditorHandler::DeselectAll()
{
    // The list can be null, in which case only mLastSelected needs resetting.
    const auto list =
        TolvekEngine::ECSWorld::GetInstance().mRegistry.GetComponentList<SelectedEntityComponent>();
    if (list)
    {
        for (int entity : GizmoManager::GetInstance().GetSelectedEntities())
            list->RemoveDeferred(entity);
    }
    mLastSelected = -1;
}

} // namespace TolvekEditor
