/*
 * Runs the scene view once per frame: it records the window rectangle, handles keys, draws the
 * scene into a texture and shows that as a 16:9 image. It then publishes the image rectangle
 * through EditorManager before the camera steering and the gizmo pass run, so both find this
 * frame's values. Drawing comes before steering, so a mouse move shows in the next frame's image.
 */
#include "editor/sceneview/CameraEditor.h"

#include "editor/ArchetypeHandler.h"
#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/GizmoManager.h"
#include "editor/gizmo/Manipulator.h"
#include "editor/sceneview/SceneViewCamera.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"

#include <cstdint>
#include <imgui_internal.h>
#include <string>

namespace TolvekEditor
{
namespace
{
constexpr int kKeyNine = 0x39;
constexpr int kKeyW = 0x57;
constexpr int kKeyE = 0x45;
constexpr int kKeyR = 0x52;
} // namespace

void CameraEditor::SceneViewKeys()
{
    // During play these keys are left to the game: neither the camera index nor the gizmo mode
    // changes.
    if (GUITool::GetInstance().mPlaying)
        return;
    auto& input = TolvekEngine::InputSystem::GetInstance();
    auto& gizmos = GizmoManager::GetInstance();
    if (input.IsKeyPressed(kKeyNine))
    {
        // Camera 1 exists only when something added it; the editor camera alone keeps 0.
        const bool second = TolvekEngine::RenderEngine::GetInstance().mCameras.size() > 1;
        // From 1 the toggle goes back to 0 even when the second camera has gone; from 0 it moves
        // only if there is one.
        sSceneCameraIndex = sSceneCameraIndex == 0 && second ? 1 : 0;
    }
    if (input.IsKeyPressed(kKeyW))
        gizmos.mMode = GizmoManager::kTranslate;
    if (input.IsKeyPressed(kKeyE))
        gizmos.mMode = GizmoManager::kRotate;
    if (input.IsKeyPressed(kKeyR))
        gizmos.mMode = GizmoManager::kScale;
}

void CameraEditor::Update()
{
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    mPosition[0] = position.x;
    mPosition[1] = position.y;
    mSize[0] = size.x;
    mSize[1] = size.y;

    // Keys count only while ImGui's focus is on this window, so typing a W into another window's
    // text field doesn't switch the gizmo mode.
    if (GImGui->NavWindow == ImGui::GetCurrentWindow())
        SceneViewKeys();

    FitSixteenByNine(size.x, size.y, mImageSize.x, mImageSize.y);
    // Centres the image sideways: a 2000 x 900 window gets a 1600 x 900 image starting at x = 200.
    ImGui::SetCursorPosX((size.x - mImageSize.x) * 0.5f);
    // Taken after the centring and before the image moves the cursor on; both later resets return
    // to this corner.
    const ImVec2 cursor = ImGui::GetCursorPos();

    auto& render = TolvekEngine::RenderEngine::GetInstance();
    TolvekEngine::Camera& camera = render.GetCamera(static_cast<unsigned>(sSceneCameraIndex));
    camera.UpdateOrthographic();
    // The result is ignored on purpose of drawing: with unusable lens values the scene is still
    // rendered, with the last good matrix.
    UpdateSceneViewProjection(camera);
    camera.UpdateViewMatrix();
    render.RenderEditorScene(camera, camera.mPosition, camera.mFramebuffer);

    // Texture rows run bottom up: the image is shown flipped.
    const auto texture = static_cast<std::uintptr_t>(render.mPostProcessing.mColorTextures[0]);
    ImGui::Image(reinterpret_cast<ImTextureID>(texture), mImageSize, ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f),
                 ImVec4(1.0f, 1.0f, 1.0f, 1.0f));

    ImGui::SetCursorPos(cursor);
    const ImVec2 topLeft = ImGui::GetCursorScreenPos();
    // A press on the bare image would move the window instead of steering the camera: the
    // image is covered by an item that lets the window keep counting as hovered while held.
    if (mImageSize.x >= 1.0f && mImageSize.y >= 1.0f)
    {
        // ImGui asserts on an invisible button of zero size, hence the one-pixel minimum for a
        // collapsed window.
        ImGui::InvisibleButton("##sceneview", mImageSize);
        ImGui::SetItemAllowOverlap();
    }
    ImGui::SetCursorPos(cursor);
    // Order is width, height, then left and top in screen coordinates, not window coordinates.
    float* viewport = EditorManager::GetInstance().mSceneViewport;
    viewport[0] = mImageSize.x;
    viewport[1] = mImageSize.y;
    viewport[2] = topLeft.x;
    viewport[3] = topLeft.y;

    // Skipping the call also pauses a running ease and leaves the wheel delta unread until the
    // drag ends.
    if (!Manipulator::GetInstance().IsUsing())
        CameraControl::GetInstance().Update(ImGui::IsWindowHovered());
    GizmoManager::GetInstance().Update();
}

bool CameraEditor::AcceptDrop()
{
    if (!ImGui::BeginDragDropTarget())
        return false;
    bool taken = false;
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("FILE"))
    {
        if (payload->Data != nullptr && payload->DataSize > 0)
        {
            const char* text = static_cast<const char*>(payload->Data);
            // The payload is a string; it may or may not carry its terminator.
            std::string path(text, static_cast<std::size_t>(payload->DataSize));
            // Cuts at the first terminator: nine bytes holding "a.prefab" and a zero become eight
            // characters.
            if (const auto end = path.find('\0'); end != std::string::npos)
                path.resize(end);
            ArchetypeHandler::GetInstance().InstantiatePrefabFile(path);
            taken = true;
        }
    }
    // ImGui requires this call only after a successful begin, which is why the early return above
    // skips it.
    ImGui::EndDragDropTarget();
    return taken;
}

} // namespace TolvekEditor
