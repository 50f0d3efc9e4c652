#include "game/scripts/GenericCutsceneScript.h"

#include "engine/core/InputSystem.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/CameraMovementScript.h"
#include "game/scripts/ChangeSceneAfterFade.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/InputMapTests.h"
#include "game/scripts/PlayerControllerScript.h"
#include "platform/KeyCodes.h"

#include <string>

using TolvekEngine::EntityRegistry;

namespace
{

constexpr float kDelayStep = 0.016666668f;
constexpr const char* kCutsceneFolder = "Assets\\GameAssets\\Cutscene\\";

TolvekEngine::CameraManager& Cameras()
{
    return TolvekEngine::RenderEngine::GetInstance().mCameraManager;
}

// Escape, Space, Return, the left or right mouse button, or the pad's Start, A or B.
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

// Puts the camera at key `key` of the camera manager's current path, when there is one.
void ShowKey(EntityRegistry& registry, int camera, int key)
{
    auto& cameras = Cameras();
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
    lens.mFrontFromTransform = false;
}

void Activate(EntityRegistry& registry, int camera)
{
    if (camera != -1 && registry.IsAlive(camera) && registry.HasComponent<CameraComponent>(camera))
        Cameras().SetActiveCamera(camera);
}

} // namespace

void GenericCutsceneScript::Init(EntityRegistry*)
{
    // A missing or malformed file is logged by the camera manager and leaves no paths: every
    // shot then finishes at once.
    if (!TolvekEngine::CameraManager::LoadCameraMovement(
            kCutsceneFolder + std::string(cutsceneFile.c_str()), Cameras().mPaths))
        Cameras().mPaths.clear();
    mSequence = {camIndex1, camIndex2, camIndex3, camIndex4, camIndex5,
                 camIndex6, camIndex7, camIndex8, camIndex9};
    mFinished = false;
}

void GenericCutsceneScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || mFinished)
        return;
    if (!mHudHidden)
    {
        SetHudVisible(*registry, false);
        mHudHidden = true;
    }
    if (!mSequenceDone && SkipInputFired())
    {
        Cameras().mPlaying = false;
        mSequenceDone = true;
        EndShots(*registry);
    }

    if (!mSequenceDone)
    {
        const int camera = mSequence[static_cast<std::size_t>(mStep)];
        if (camera == -1)
        {
            mSequenceDone = true;
            EndShots(*registry);
        }
        else if (registry->HasScript<CameraMovementScript>(camera))
        {
            CameraMovementScript& shot = registry->GetScript<CameraMovementScript>(camera);
            if (shot.mFinished)
            {
                ++mStep;
                if (mStep == 9 || mSequence[static_cast<std::size_t>(mStep)] == -1)
                {
                    mSequenceDone = true;
                    EndShots(*registry);
                }
                else
                {
                    const int next = mSequence[static_cast<std::size_t>(mStep)];
                    Activate(*registry, next);
                    ShowKey(*registry, next, mStep);
                    if (Cameras().mPlaying)
                        Cameras().PlayCameraMovement();
                }
            }
            else if (!shot.mPlaying)
            {
                Activate(*registry, camera);
                ShowKey(*registry, camera, mStep);
                registry->GetComponent<CameraComponent>(camera).mIsActive = true;
                shot.mStartRequested = true;
                SetPlayerFrozen(*registry, true);
            }
        }
        else
        {
            // A shot camera without its movement has nothing to play: the next shot.
            ++mStep;
            if (mStep == 9)
            {
                mSequenceDone = true;
                EndShots(*registry);
            }
        }
        if (!mSequenceDone)
            return;
    }

    if (transitionToNextScene)
    {
        transitionDelay -= kDelayStep;
        if (transitionDelay <= 0.0f)
        {
            const bool show = nextSceneShowMouse;
            ChangeSceneAfterFade(mFadeStarted, mNextScene.c_str(),
                                 [show]
                                 { TolvekEngine::InputSystem::GetInstance().mMenuCursor = show; });
        }
        return;
    }
    SetPlayerFrozen(*registry, false);
    mFinished = true;
    SetHudVisible(*registry, true);
    auto& post = TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
    post.mBorderTime = 1.0f;
    post.mBorderType = 4;
    post.mPending = true;
}

void GenericCutsceneScript::EndShots(EntityRegistry& registry)
{
    Activate(registry, camPlayerIndex);
    if (playerIndex != -1)
        SetPlayerFrozen(registry, false);
}

void GenericCutsceneScript::SetPlayerFrozen(EntityRegistry& registry, bool frozen)
{
    if (playerIndex != -1 && registry.IsAlive(playerIndex) &&
        registry.HasScript<PlayerControllerScript>(playerIndex))
        registry.GetScript<PlayerControllerScript>(playerIndex).mFrozen = frozen;
}

void GenericCutsceneScript::SetHudVisible(EntityRegistry& registry, bool visible)
{
    if (hudIndex != -1 && registry.IsAlive(hudIndex) && registry.HasScript<GUIScript>(hudIndex))
        registry.GetScript<GUIScript>(hudIndex).SetVisible(&registry, visible);
}
