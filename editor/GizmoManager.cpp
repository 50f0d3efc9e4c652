/*
 * Resets the gizmo's own state and reads the selection out of the SelectedEntityComponent list.
 * ClearSelection leaves those components on their entities; removing them is up to the callers of
 * GetSelectedEntities.
 */
#include "editor/GizmoManager.h"

#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

#include <algorithm>

namespace TolvekEditor
{

void GizmoManager::ClearSelection()
{
    mSelectedEntity = -1;
    auto& gizmos = TolvekEngine::RenderEngine::GetInstance().mInstanceGizmos;
    if (!gizmos.empty() && gizmos.front())
        gizmos.front()->ResetInstances();
    // The map goes together with the instances, since its slot numbers mean nothing once those are
    // reset.
    mMarkerSlots.clear();
}

std::vector<int> GizmoManager::GetSelectedEntities() const
{
    std::vector<int> selected;
    const auto list =
        TolvekEngine::ECSWorld::GetInstance().mRegistry.GetComponentList<SelectedEntityComponent>();
    if (!list)
        return selected;
    // A list of 7000 markers is read only up to slot 5999.
    const int count = std::min(list->mCount, kMaxSelected);
    for (int slot = 0; slot < count; ++slot)
    {
        const int entity = list->mDense[slot];
        if (list->Has(entity))
            selected.push_back(entity);
    }
    return selected;
}

} // namespace TolvekEditor
