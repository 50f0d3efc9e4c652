/*
 * Edits the gizmo manager's three snap values through a local copy that is written back on each
 * draw.
 */
#include "editor/SettingsWindow.h"

#include "editor/EditorOperations.h"
#include "editor/GizmoManager.h"

#include <imgui.h>

namespace TolvekEditor
{

void SettingsWindow::Update()
{
    auto& gizmo = GizmoManager::GetInstance();
    ImGui::TextUnformatted("Gizmo Settings");
    float snap[3] = {gizmo.mSnap[0], gizmo.mSnap[1], gizmo.mSnap[2]};
    // Equal limits mean no clamping in ImGui, so negative values can be entered too.
    ImGui::DragFloat3("Snap amount##snapValue", snap, 0.1f, 0.0f, 0.0f, "%.3f");
    if (ImGui::Button("Set Default"))
    {
        snap[0] = 0.0f;
        snap[1] = 0.0f;
        snap[2] = 0.0f;
    }
    ItemTooltip("Default = no snapping");
    for (int i = 0; i < 3; ++i)
        gizmo.mSnap[i] = snap[i];
    ImGui::Separator();
}

} // namespace TolvekEditor
