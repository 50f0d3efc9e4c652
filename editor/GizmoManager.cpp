#include "editor/GizmoManager.h"

#include "engine/graphics/RenderEngine.h"

namespace TolvekEditor
{

void GizmoManager::ClearSelection()
{
    mSelectedEntity = -1;
    // The first gizmo, the selection's translate gizmo, loses its places; the others keep
    // theirs.
    auto& gizmos = TolvekEngine::RenderEngine::GetInstance().mInstanceGizmos;
    if (!gizmos.empty())
        gizmos.front()->ResetInstances();
    mSelection.clear();
}

} // namespace TolvekEditor
