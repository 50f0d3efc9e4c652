#include "game/scripts/UI_ButtonChangeScene.h"

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/UIButton.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/ChangeSceneAfterFade.h"
#include "game/scripts/UI_MenuKeyboardControl.h"
#include "game/scripts/UI_PauseMenuManager.h"

#include <algorithm>

using TolvekEngine::EntityRegistry;

namespace
{

constexpr float kPressedAlpha = 0.75f;
constexpr float kHighlightScale = 1.07f;

// The options of mButtonType that do more than send their index to the pause menu manager.
enum ButtonAction : int
{
    kChangeScene = 1,
    kResume = 2,
    kExitApp = 6,
    kHowToPlayMainMenu = 12
};

// The size to highlight from. A scale that is neither the kept one nor its highlight was set by
// someone else (the window anchoring of a sprite sized in shares of the window, after a resize
// or a placement that came after Init): it becomes the kept one, else the button would snap
// back to the size it had when the scene started.
float3 FollowResize(float3& kept, const float3& current)
{
    const float3 highlighted{kept.x * kHighlightScale, kept.y * kHighlightScale, kept.z};
    const bool ours = (current.x == kept.x && current.y == kept.y) ||
                      (current.x == highlighted.x && current.y == highlighted.y);
    if (!ours)
        kept = current;
    return kept;
}

int FindPauseMenuManager(EntityRegistry& registry)
{
    return registry.mTagManager.FirstEntityWithTag("PauseMenuManager");
}

} // namespace

void UI_ButtonChangeScene::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mScaleSnapshots.clear();
    mScaleSnapshots.emplace_back(mOwner, registry->GetComponent<Transform>(mOwner));
    const auto& children = registry->GetEntityRecord(mOwner).mChildren;
    mChildren.assign(children.begin(), children.end());
    std::sort(mChildren.begin(), mChildren.end());
    mChildren.erase(std::unique(mChildren.begin(), mChildren.end()), mChildren.end());
    for (int child : mChildren)
        mScaleSnapshots.emplace_back(child, registry->GetComponent<Transform>(child));
    mNormalAlpha = registry->GetComponent<Render2DComponent>(mOwner).mAlpha;
    mChanging = false;
    mPauseMenuManager = FindPauseMenuManager(*registry);
    mParent = registry->GetEntityRecord(mOwner).mParent;
    mInLevel = registry->HasScript<UI_PauseMenuManager>(mPauseMenuManager) &&
               registry->GetScript<UI_PauseMenuManager>(mPauseMenuManager).mIsLevel;
}

void UI_ButtonChangeScene::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    if (!TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mGamePaused && mInLevel)
        return;
    if (mChanging)
    {
        ChangeSceneAfterFade(mChanging, mSceneToChangeTo.c_str());
        return;
    }
    if (!registry->HasComponent<ButtonComponent>(mOwner) ||
        !registry->HasComponent<Transform>(mOwner))
    {
        TV_CLIENT_LOG()->warn("[BUTTON_SCRIPT] Add ButtonComponent to use UI_ButtonChangeScene "
                              "script!");
        return;
    }
    const Transform& transform = registry->GetComponent<Transform>(mOwner);
    const ButtonComponent& button = registry->GetComponent<ButtonComponent>(mOwner);
    const bool hasImage = registry->HasComponent<Render2DComponent>(mOwner);

    if (KeyboardMode(*registry))
        ButtonVisualUpdate_K(*registry);
    else
        ButtonVisualUpdate(*registry);

    if (hasImage && !registry->GetComponent<Render2DComponent>(mOwner).mIsActive)
        return;

    if (KeyboardMode(*registry))
    {
        const UI_MenuKeyboardControl& menu = registry->GetScript<UI_MenuKeyboardControl>(mParent);
        if (TolvekEngine::InputSystem::GetInstance().mConfirm)
        {
            if (menu.mCurrentIndex == mButtonIndex)
                Activate(registry);
            RestartSlot(*registry, 1);
            if (hasImage)
                registry->GetComponent<Render2DComponent>(mOwner).mAlpha = kPressedAlpha;
        }
        else if (hasImage)
        {
            registry->GetComponent<Render2DComponent>(mOwner).mAlpha = mNormalAlpha;
        }
    }

    if (TolvekEngine::IsReleased(button, transform) ||
        TolvekEngine::IsPadReleased(button, transform))
        Activate(registry);
}

void UI_ButtonChangeScene::Activate(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    RestartSlot(*registry, 2);
    SetNextCursor(mShowMouseNextScene);
    const int action = mButtonType.GetSelectedIndex();
    switch (action)
    {
    case kChangeScene:
        ChangeSceneAfterFade(mChanging, mSceneToChangeTo.c_str());
        break;
    case kResume:
        // The manager is looked up again: a resume may come from a button made before it.
        TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mGamePaused = false;
        SetManagerState(*registry, FindPauseMenuManager(*registry), 0);
        break;
    case kExitApp:
        TolvekEngine::TolvekApplication::GetInstance().mRunning = false;
        break;
    case kHowToPlayMainMenu:
        SetManagerState(*registry, mPauseMenuManager, 0);
        break;
    default:
        SetManagerState(*registry, mPauseMenuManager, action);
        break;
    }
}

void UI_ButtonChangeScene::ButtonVisualUpdate_K(EntityRegistry& registry)
{
    UI_MenuKeyboardControl& menu = registry.GetScript<UI_MenuKeyboardControl>(mParent);
    if (mButtonIndex == -1)
        TV_CLIENT_LOG()->warn("[UI_ButtonChangeScene::ButtonVisualUpdate_K] Please set button "
                              "index");
    if (menu.mCurrentIndex != menu.mPreviousIndex)
    {
        if (menu.mCurrentIndex == mButtonIndex)
        {
            RestartSlot(registry, 0);
            ScaleUp(registry);
        }
        else
        {
            ResetScale(registry);
        }
    }
    if (TolvekEngine::IsHovered(registry.GetComponent<ButtonComponent>(mOwner),
                                registry.GetComponent<Transform>(mOwner)))
    {
        menu.mCurrentIndex = 0;
        menu.mKeyboardMode = false;
    }
}

void UI_ButtonChangeScene::ButtonVisualUpdate(EntityRegistry& registry)
{
    const ButtonComponent& button = registry.GetComponent<ButtonComponent>(mOwner);
    const Transform& transform = registry.GetComponent<Transform>(mOwner);
    mWasHovered = mHovered;
    mHovered = TolvekEngine::IsHovered(button, transform);
    if (mHovered)
        ScaleUp(registry);
    else
        ResetScale(registry);
    if (registry.HasComponent<Render2DComponent>(mOwner))
        registry.GetComponent<Render2DComponent>(mOwner).mAlpha =
            TolvekEngine::IsHeld(button, transform) ? kPressedAlpha : mNormalAlpha;
    if (mHovered && !mWasHovered)
        RestartSlot(registry, 0);
    if (TolvekEngine::IsClicked(button, transform))
        RestartSlot(registry, 1);
}

void UI_ButtonChangeScene::ScaleUp(EntityRegistry& registry)
{
    auto scale = [&](int entity)
    {
        if (!registry.IsAlive(entity) || !registry.HasComponent<Transform>(entity))
            return;
        Transform& transform = registry.GetComponent<Transform>(entity);
        const float3 saved = FollowResize(SnapshotScale(entity), transform.mScale);
        transform.mScale = float3{saved.x * kHighlightScale, saved.y * kHighlightScale, saved.z};
        transform.mDirty = true;
    };
    scale(mOwner);
    for (int child : mChildren)
        scale(child);
}

void UI_ButtonChangeScene::ResetScale(EntityRegistry& registry)
{
    auto reset = [&](int entity)
    {
        if (!registry.IsAlive(entity) || !registry.HasComponent<Transform>(entity))
            return;
        Transform& transform = registry.GetComponent<Transform>(entity);
        transform.mScale = FollowResize(SnapshotScale(entity), transform.mScale);
        transform.mDirty = true;
    };
    reset(mOwner);
    for (int child : mChildren)
        reset(child);
}

float3& UI_ButtonChangeScene::SnapshotScale(int entity)
{
    for (auto& [recorded, transform] : mScaleSnapshots)
        if (recorded == entity)
            return transform.mScale;
    return mScaleSnapshots.emplace_back(entity, Transform{}).second.mScale;
}

bool UI_ButtonChangeScene::KeyboardMode(EntityRegistry& registry) const
{
    return mParent != -1 && registry.HasScript<UI_MenuKeyboardControl>(mParent) &&
           registry.GetScript<UI_MenuKeyboardControl>(mParent).mKeyboardMode;
}

void UI_ButtonChangeScene::RestartSlot(EntityRegistry& registry, int slot)
{
    if (registry.HasComponent<Audio>(mOwner))
        TolvekEngine::AudioSystem::GetInstance().RestartSlot(registry.GetComponent<Audio>(mOwner),
                                                             slot);
}

void UI_ButtonChangeScene::SetManagerState(EntityRegistry& registry, int manager, int state)
{
    if (manager != -1 && registry.HasScript<UI_PauseMenuManager>(manager))
        registry.GetScript<UI_PauseMenuManager>(manager).mState = state;
}
