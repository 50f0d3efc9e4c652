/*
 * Shows what the game's active camera sees, as a second view beside the scene view. Each draw
 * reads the active entity from the camera manager, checks it against the registry, renders through
 * its camera component into a post-processing target of its own, and displays that target's
 * texture.
 */
#include "editor/sceneview/GameCamera.h"

#include "editor/sceneview/SceneViewCamera.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

#include <cstdint>

namespace TolvekEditor
{
namespace
{
// The post-processing target of the editor's game view.
constexpr int kGameViewTarget = 1;
} // namespace

void GameCamera::Update()
{
    ImGui::Checkbox("Show?##displaygamecam", &sShow);
    // While unticked nothing is rendered, which saves a whole scene pass; the base fields and
    // image size keep their last values.
    if (!sShow)
        return;
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    mPosition[0] = position.x;
    mPosition[1] = position.y;
    mSize[0] = size.x;
    mSize[1] = size.y;
    FitSixteenByNine(size.x, size.y, mImageSize.x, mImageSize.y);

    auto& render = TolvekEngine::RenderEngine::GetInstance();
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    // This is an entity id, not a list position, and -1 means none is set.
    const int active = render.mCameraManager.mActiveCamera;
    // A stale index (an entity gone or without its camera) is shown as no camera.
    if (active == -1 || !registry.IsAlive(active) ||
        !registry.HasComponent<CameraComponent>(active) ||
        !registry.HasComponent<Transform>(active))
    {
        ImGui::Text("<No active camera> To view, add camera component to an entity and set active");
        return;
    }
    const CameraComponent& camera = registry.GetComponent<CameraComponent>(active);
    const Transform& transform = registry.GetComponent<Transform>(active);
    // The viewpoint comes from the entity's Transform, not from the camera component. Target 1
    // keeps this picture apart from the scene view, which shows texture 0.
    render.RenderGameScene(camera, transform.mPosition, camera.mFramebuffer, kGameViewTarget);
    const auto texture =
        static_cast<std::uintptr_t>(render.mPostProcessing.mColorTextures[kGameViewTarget]);
    ImGui::Image(reinterpret_cast<ImTextureID>(texture), mImageSize, ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f),
                 ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace TolvekEditor
