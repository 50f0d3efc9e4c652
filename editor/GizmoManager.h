#pragma once

#include "engine/core/Singleton.h"

#include <unordered_set>

namespace TolvekEditor
{

// The editor's selection and its manipulators.
class GizmoManager : public TolvekEngine::Singleton<GizmoManager>
{
public:
    // Scene clear: nothing selected, the render engine's gizmo instances reset.
    void ClearSelection();

    int mSelectedEntity = -1;
    std::unordered_set<int> mSelection;

private:
    friend class TolvekEngine::Singleton<GizmoManager>;
    GizmoManager() = default;
    ~GizmoManager() override = default;
};

} // namespace TolvekEditor
