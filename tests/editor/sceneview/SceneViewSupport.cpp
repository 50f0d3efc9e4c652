/*
 * Prepares a known scene, camera and window for the scene view tests and turns world positions
 * into pointer input. SetUp brings the editor's shared singletons to fixed values before each
 * test, and TearDown returns the windows to their first places. Entities go into the one registry
 * of the world, and the camera used throughout is camera 0. ToScreen reads that camera and the
 * viewport rectangle the editor filled in its last frame, so a turn must follow a change of window
 * size before points are computed. DragLeft takes such points and plays them one event per turn.
 */
#include "tests/editor/sceneview/SceneViewSupport.h"

#include "editor/CameraControl.h"
#include "editor/EditorManager.h"
#include "editor/GizmoManager.h"
#include "editor/sceneview/CameraEditor.h"
#include "editor/sceneview/GameCamera.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace TolvekTest
{
namespace
{
const char* const kEmptyScene = R"({"Skybox": {}, "Prefabs": [], "Materials": [], "Models": [],
 "Instance_Models": [], "Animators": [], "ECS": {"AllEntities": []}})";

TolvekEngine::EntityRegistry& Registry()
{
    return TolvekEngine::ECSWorld::GetInstance().mRegistry;
}

// Full ambient and no specular leave the diffuse colour as it is on a cube that ignores light, so
// the tests can expect plain 255, 0, 0 or 0, 255, 0.
void AddUnlitMaterial(const char* name, const float3& colour)
{
    auto material = std::make_shared<TolvekEngine::BlinnMaterial>(name);
    material->mAmbient = {1.0f, 1.0f, 1.0f};
    material->mDiffuse = colour;
    material->mSpecular = {0.0f, 0.0f, 0.0f};
    // A second test finds the material in place: the duplicate is refused with a debug line.
    TolvekEngine::RenderEngine::GetInstance().mMaterialManager.AddMaterial(material);
}
} // namespace

::testing::AssertionResult PixelNear(const GamePixel& pixel, int r, int g, int b)
{
    // The limit is inclusive: 250 passes for 255 and 249 does not.
    if (std::abs(pixel.r - r) <= 5 && std::abs(pixel.g - g) <= 5 && std::abs(pixel.b - b) <= 5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b)
           << ") is not near (" << r << ", " << g << ", " << b << ")";
}

void SceneViewTest::SetUp()
{
    EditorTest::SetUp();
    mHarness->LoadScene("SceneView.scene", kEmptyScene);
    AddUnlitMaterial("sv-red", {1.0f, 0.0f, 0.0f});
    AddUnlitMaterial("sv-green", {0.0f, 1.0f, 0.0f});

    auto& editor = TolvekEditor::EditorManager::GetInstance();
    if (auto* game = editor.FindWindow("GameCamera"))
        game->mOpen = false;
    if (auto* view = editor.FindWindow("CameraEditor"))
        view->mOpen = true;
    // Static members and singletons outlive a test, so whatever the previous one left in them is
    // overwritten here.
    TolvekEditor::GameCamera::sShow = false;
    TolvekEditor::CameraEditor::sSceneCameraIndex = 0;
    auto& gizmos = TolvekEditor::GizmoManager::GetInstance();
    gizmos.mMode = TolvekEditor::GizmoManager::kTranslate;
    std::fill(std::begin(gizmos.mSnap), std::end(gizmos.mSnap), 0.0f);
    // An unfinished focus movement would carry the camera off in the next turn, so it is stopped
    // first. The reset moves the camera to its default place, hence PlaceCamera has to come after
    // it.
    TolvekEditor::CameraControl::GetInstance().mEasing = false;
    TolvekEditor::CameraControl::GetInstance().ResetCamera();
    // Looking along +z from a little above, the cubes ahead.
    PlaceCamera({0.0f, 0.0f, 0.0f}, 90.0f, 0.0f);
    SetWindowRect("Camera", kWindowX, kWindowY, kWindowWidth, kWindowHeight);
    // The pointer rests outside every window.
    mHarness->Game().MouseMotion(1275, 715);
    // The turns let the editor lay out the resized window and fill the viewport rectangle that
    // ToScreen needs.
    mHarness->Turns(2);
}

void SceneViewTest::TearDown()
{
    auto& editor = TolvekEditor::EditorManager::GetInstance();
    if (auto* game = editor.FindWindow("GameCamera"))
        game->mOpen = true;
    // Released here as well, so a test that ended with the key down does not turn the next one's
    // clicks into additions to the selection.
    mHarness->Game().KeyUp(TolvekEngine::Platform::VK::Control);
    // Every window back where it first appears: the tests move and resize some, and the
    // layout file would carry that into the next run.
    for (auto& [key, entry] : editor.mWindows)
        SetWindowRect(entry.mWindow->mTitle.c_str(), entry.mFirstUse[0], entry.mFirstUse[1],
                      entry.mFirstUse[2], entry.mFirstUse[3]);
    // A last frame with the restored rectangles, run while the editor is still up.
    mHarness->Turn();
    EditorTest::TearDown();
}

int SceneViewTest::AddEntity(const float3& position)
{
    const int entity = Registry().CreateEntity();
    Registry().AddComponent<Transform>(entity);
    Registry().GetComponent<Transform>(entity).mPosition = position;
    return entity;
}

int SceneViewTest::AddCube(const float3& position, const std::string& material, bool picking)
{
    const int entity = AddEntity(position);
    Registry().AddComponent<RenderComponent>(entity);
    RenderComponent& render = Registry().GetComponent<RenderComponent>(entity);
    render.mName = "cube";
    render.mMaterialName = material;
    render.mIsAffectedByLight = false;
    if (picking)
    {
        Registry().AddComponent<PickingComponent>(entity);
        // The box is made from the Transform as it stands now, so the position has to be set
        // beforehand, as AddEntity does.
        Registry().GetComponent<PickingComponent>(entity).Create(
            Registry().GetComponent<Transform>(entity), {0.5f, 0.5f, 0.5f});
    }
    return entity;
}

void SceneViewTest::PlaceCamera(const float3& position, float yaw, float pitch)
{
    TolvekEngine::Camera& camera = TolvekEngine::RenderEngine::GetInstance().GetCamera(0);
    camera.mPosition = position;
    camera.mYaw = yaw;
    camera.mPitch = pitch;
    camera.UpdateViewMatrix();
    camera.UpdatePerspective();
}

void SceneViewTest::SetWindowRect(const char* title, float x, float y, float width, float height)
{
    // Setting by name has no effect on a window ImGui has not yet seen, so a new window needs a
    // turn before this call.
    ImGui::SetWindowPos(title, ImVec2(x, y), ImGuiCond_Always);
    ImGui::SetWindowSize(title, ImVec2(width, height), ImGuiCond_Always);
}

float2 SceneViewTest::ToScreen(const float3& world)
{
    TolvekEngine::Camera& camera = TolvekEngine::RenderEngine::GetInstance().GetCamera(0);
    // The view matrix is refreshed in case a test wrote the camera's fields directly; the
    // projection is used as it stands.
    camera.UpdateViewMatrix();
    const float4x4 clipFrom = camera.mPerspectiveMatrix * camera.mViewMatrix;
    float4 clip;
    for (int row = 0; row < 4; ++row)
        clip[row] = clipFrom.At(row, 0) * world.x + clipFrom.At(row, 1) * world.y +
                    clipFrom.At(row, 2) * world.z + clipFrom.At(row, 3);
    const float* view = TolvekEditor::EditorManager::GetInstance().mSceneViewport;
    // Dividing by w gives -1 to 1 across the image, which becomes 0 to 1, with y turned round
    // because pixels count downwards. A result of (0.5, 0.5) lands at 0.75 of the width and 0.25
    // of the height. The point must be in front of the camera: behind it w is negative and the
    // place comes out mirrored.
    return {view[2] + (clip.x / clip.w * 0.5f + 0.5f) * view[0],
            view[3] + (0.5f - clip.y / clip.w * 0.5f) * view[1]};
}

void SceneViewTest::DragLeft(const float2& from, const float2& to)
{
    namespace VK = TolvekEngine::Platform::VK;
    const int x0 = static_cast<int>(std::lround(from.x));
    const int y0 = static_cast<int>(std::lround(from.y));
    // The pointer arrives one turn before the press, so the handle under it is already hovered
    // when the button goes down.
    mHarness->Game().MouseMotion(x0, y0);
    mHarness->Turn();
    mHarness->Game().MouseButton(VK::LButton, true, x0, y0);
    mHarness->Turn();
    const float dx = to.x - from.x, dy = to.y - from.y;
    // A drag of 50 px takes ceil(50 / 20) = 3 steps. At least one is made, so a drag of no length
    // does not divide by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 20.0f)));
    for (int i = 1; i <= steps; ++i)
    {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        mHarness->Game().MouseMotion(static_cast<int>(std::lround(from.x + dx * f)),
                                     static_cast<int>(std::lround(from.y + dy * f)));
        mHarness->Turn();
    }
    mHarness->Game().MouseButton(VK::LButton, false, static_cast<int>(std::lround(to.x)),
                                 static_cast<int>(std::lround(to.y)));
    mHarness->Turn();
}

} // namespace TolvekTest
