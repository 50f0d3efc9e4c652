#include "editor/GizmoManager.h"

#include "engine/graphics/RenderEngine.h"

namespace TolvekEditor
{

void GizmoManager::ClearSelection()
{
    mSelectedEntity = -1;
    TolvekEngine::RenderEngine::GetInstance().mGizmoInstances.clear();
    mSelection.clear();
}

} // namespace TolvekEditor
