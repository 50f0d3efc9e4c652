/*
 * Draws the editor camera's settings as ImGui widgets bound straight to the fields of the camera
 * that CameraControl hands out, so an edit takes effect without an apply step. The camera-type
 * combo keeps its choice in a static shared by all instances of the window, seeded once from the
 * control's index. Only the reset goes back through the control.
 */
#include "editor/sceneview/CameraControlGUI.h"

#include "editor/CameraControl.h"
#include "editor/EditorOperations.h"
#include "engine/graphics/Camera.h"

#include <imgui.h>

namespace TolvekEditor
{
namespace
{
constexpr const char* kCameraTypes[] = {"Editor"};
constexpr int kColourRgbDisplay = 0x100000;
} // namespace

void CameraControlGUI::Update()
{
    auto& control = CameraControl::GetInstance();
    TolvekEngine::Camera& camera = control.GetCamera();
    // The index is read once: after this the combo's own value rules, and later changes of
    // mCameraIndex elsewhere don't show here.
    if (sCameraType < 0)
        sCameraType = control.mCameraIndex;
    // Guards the array lookup: an index of 1 shows entry 0, yet no row is marked as chosen.
    const int shown = sCameraType >= 0 && sCameraType < 1 ? sCameraType : 0;
    if (ImGui::BeginCombo("Type##selcam", kCameraTypes[shown]))
    {
        for (int i = 0; i < 1; ++i)
        {
            const bool chosen = i == sCameraType;
            if (ImGui::Selectable(kCameraTypes[i], chosen))
            {
                sCameraType = i;
                control.mCameraIndex = 0;
            }
            if (chosen)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::DragFloat3("Position##campos", &camera.mPosition.x, 0.05f);
    // Equal limits of 0 mean no limits in ImGui, so 0 or 200 can be entered here;
    // UpdateSceneViewProjection refuses such values when the scene view draws.
    ImGui::DragFloat("FOV##camfov", &camera.mFov, 0.05f, 0.0f, 0.0f, "%.3f");
    ItemTooltip("Field of View (in degrees)");
    ImGui::DragFloat("Near##camnear", &camera.mNear, 0.05f, 0.1f, 0.0f, "%.3f");
    ItemTooltip("Camera near");
    ImGui::DragFloat("Far##camfar", &camera.mFar, 0.5f, 0.0f, 0.0f, "%.3f");
    ItemTooltip("Camera far");
    ImGui::DragFloat("Pitch##campitch", &camera.mPitch, 0.05f, 0.0f, 0.0f, "%.3f");
    ImGui::DragFloat("Yaw##camyaw", &camera.mYaw, 0.05f, 0.0f, 0.0f, "%.3f");
    ImGui::DragFloat("Roll##camroll", &camera.mRoll, 0.05f, 0.0f, 0.0f, "%.3f");
    if (ImGui::Button("Reset Camera to Default"))
        control.ResetCamera();

    ImGui::NewLine();
    ImGui::Separator();
    ImGui::Text("Fog Settings");
    ImGui::Separator();
    ImGui::ColorEdit4("mFogColor##camguifog", &camera.mFogColor.x, kColourRgbDisplay);
    ImGui::DragFloat("mFogDensity##camguifog", &camera.mFogDensity, 0.001f, 0.0f, 0.1f, "%.3f");
    ImGui::Checkbox("mFogIsCalcPerVertex##camguifog", &camera.mFogPerVertex);
    ImGui::Checkbox("mFogIsActive##camguifog", &camera.mFogActive);
}

} // namespace TolvekEditor
