/*
 * Plays a cutscene as a row of cameras with one movement each, and holds the steps around it:
 * loading paths, reading the skip input, freezing the player, switching the HUD and showing the
 * border. PlayShots keeps no state of its own: the caller owns the step, and each camera's
 * CameraMovementScript tells through mPlaying and mFinished how far its shot has come. LoadPaths
 * has to run before the shots, because their starting keys are read from the camera manager's
 * current path.
 */
#include "game/scripts/CutsceneShots.h"

#include "engine/core/InputSystem.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/CameraMovementScript.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/InputMapTests.h"
#include "game/scripts/PlayerControllerScript.h"
#include "platform/KeyCodes.h"

#include <cstddef>
#include <string>

using TolvekEngine::EntityRegistry;

namespace Cutscene
{
namespace
{

constexpr const char* kCutsceneFolder = "Assets\\GameAssets\\Cutscene\\";

// Puts the camera at key `key` of the camera manager's current path, when there is one.
void ShowKey(EntityRegistry& registry, int camera, int key)
{
    auto& cameras = Cameras();
    // Without a valid current path, or with a step beyond its last key, the camera stays where it
    // is.
    if (cameras.mPathIndex < 0 ||
        static_cast<std::size_t>(cameras.mPathIndex) >= cameras.mPaths.size())
        return;
    const auto& path = cameras.mPaths[static_cast<std::size_t>(cameras.mPathIndex)];
    if (key < 0 || static_cast<std::size_t>(key) >= path.size() || !registry.IsAlive(camera) ||
        !registry.HasComponent<Transform>(camera) ||
        !registry.HasComponent<CameraComponent>(camera))
        return;
    Transform& transform = registry.GetComponent<Transform>(camera);
    transform.mPosition = path[static_cast<std::size_t>(key)].mPosition;
    transform.mDirty = true;
    CameraComponent& lens = registry.GetComponent<CameraComponent>(camera);
    lens.mFront = path[static_cast<std::size_t>(key)].mLook;
    // Cleared so that the look direction taken from the key stands, rather than one derived from
    // the Transform.
    lens.mFrontFromTransform = false;
}

bool IsShotCamera(EntityRegistry& registry, int camera)
{
    return registry.IsAlive(camera) && registry.HasScript<CameraMovementScript>(camera);
}

} // namespace

TolvekEngine::CameraManager& Cameras()
{
    return TolvekEngine::RenderEngine::GetInstance().mCameraManager;
}

void LoadPaths(const FixedString256& file)
{
    // Clearing on failure keeps the paths of an earlier cutscene from being played in place of the
    // ones that did not load.
    if (!TolvekEngine::CameraManager::LoadCameraMovement(
            kCutsceneFolder + std::string(file.c_str()), Cameras().mPaths))
        Cameras().mPaths.clear();
}

bool SkipInputFired()
{
    namespace VK = TolvekEngine::Platform::VK;
    auto& input = TolvekEngine::InputSystem::GetInstance();
    for (int key : {VK::Escape, VK::Space, VK::Return, VK::LButton, VK::RButton})
        if (input.IsKeyPressed(key))
            return true;
    return GameInput::PadButtonPressed(GameInput::kPadStart) ||
           GameInput::PadButtonPressed(GameInput::kPadConfirm);
}

void Activate(EntityRegistry& registry, int camera)
{
    if (camera != -1 && registry.IsAlive(camera) && registry.HasComponent<CameraComponent>(camera))
        Cameras().SetActiveCamera(camera);
}

void SetPlayerFrozen(EntityRegistry& registry, int player, bool frozen)
{
    if (player != -1 && registry.IsAlive(player) &&
        registry.HasScript<PlayerControllerScript>(player))
        registry.GetScript<PlayerControllerScript>(player).mFrozen = frozen;
}

void SetHudVisible(EntityRegistry& registry, int hud, bool visible)
{
    if (hud != -1 && registry.IsAlive(hud) && registry.HasScript<GUIScript>(hud))
        registry.GetScript<GUIScript>(hud).SetVisible(&registry, visible);
}

void ShowControlBorder()
{
    auto& post = TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
    post.mBorderTime = 1.0f;
    post.mBorderType = 4;
    post.mPending = true;
}

// Moves on by at most one place per call. With {5, 7, -1, ...} and step 0, the idle camera 5 is
// started and left alone while it plays. Its finish sets step to 1 and activates 7, whose movement
// is requested on the next call. When 7 finishes, step 2 holds -1 and the result is Over.
ShotsState PlayShots(EntityRegistry& registry, const std::array<int, 9>& sequence, int& step)
{
    if (step < 0 || step >= static_cast<int>(sequence.size()))
        return ShotsState::Over;
    const int camera = sequence[static_cast<std::size_t>(step)];
    if (camera == -1)
        return ShotsState::Over;
    // A skipped place uses up one update without starting anything; skipping the last one, index
    // 8, makes step 9 and ends the run.
    if (!IsShotCamera(registry, camera))
    {
        ++step;
        return step == static_cast<int>(sequence.size()) ? ShotsState::Over : ShotsState::Running;
    }
    CameraMovementScript& shot = registry.GetScript<CameraMovementScript>(camera);
    if (shot.mFinished)
    {
        // The step moves before the end is tested, so after Over it rests on the -1 or on 9 and a
        // further call returns Over again.
        ++step;
        if (step == static_cast<int>(sequence.size()) ||
            sequence[static_cast<std::size_t>(step)] == -1)
            return ShotsState::Over;
        const int next = sequence[static_cast<std::size_t>(step)];
        Activate(registry, next);
        ShowKey(registry, next, step);
        if (Cameras().mPlaying)
            Cameras().PlayCameraMovement();
        return ShotsState::Running;
    }
    if (shot.mPlaying)
        return ShotsState::Running;
    Activate(registry, camera);
    ShowKey(registry, camera, step);
    if (registry.HasComponent<CameraComponent>(camera))
        registry.GetComponent<CameraComponent>(camera).mIsActive = true;
    // This is only a request: until the movement script reports mPlaying or mFinished, each
    // further call comes through here and returns ShotStarted again.
    shot.mStartRequested = true;
    return ShotsState::ShotStarted;
}

} // namespace Cutscene
