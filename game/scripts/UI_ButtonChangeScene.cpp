/*
 * Runs a menu button from highlight to action. Init records the scales, the alpha and whether the
 * scene is a level; Update first passes two gates, the level's pause state and a scene change
 * under way, then draws the highlight and last tests for activation. The parent's keyboard script
 * is shared with the sibling buttons: while its mKeyboardMode is set it drives the highlight, else
 * the mouse does. Activate turns the index of mButtonType into a fade, an application flag or a
 * state number for the pause menu manager.
 */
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
// FollowResize and ApplyScale must both use this factor, since the first recognises a highlighted
// scale by an exact comparison with what the second wrote.
constexpr float kHighlightScale = 1.07f;

// The options of mButtonType that do more than send their index to the pause menu manager.
enum ButtonAction : int
{
    // The values are positions in the string list of mButtonType, counted from 0 for "None", so
    // reordering that list means changing them too.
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
    // With a kept scale of 100 by 40 the highlight is 107 by 42.8, and either is left alone. If a
    // resize sets 150 by 60, that matches neither and is kept, so the next highlight is 160.5 by
    // 64.2.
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
    // The owner goes in at position 0 and the children follow in the order of mChildren;
    // ApplyScale relies on these positions to find a record without a search.
    mScaleSnapshots.clear();
    mScaleSnapshots.emplace_back(mOwner, registry->GetComponent<Transform>(mOwner));
    const auto& children = registry->GetEntityRecord(mOwner).mChildren;
    mChildren.assign(children.begin(), children.end());
    // Sorting brings equal entries together, which std::unique needs to drop them.
    std::sort(mChildren.begin(), mChildren.end());
    mChildren.erase(std::unique(mChildren.begin(), mChildren.end()), mChildren.end());
    for (int child : mChildren)
        mScaleSnapshots.emplace_back(child, registry->GetComponent<Transform>(child));
    // The alpha to return to after a press, which lowers it to kPressedAlpha.
    mNormalAlpha = registry->GetComponent<Render2DComponent>(mOwner).mAlpha;
    mChanging = false;
    mPauseMenuManager = FindPauseMenuManager(*registry);
    mParent = registry->GetEntityRecord(mOwner).mParent;
    // Decided once here, so mPauseMenuManager has to be looked up before it.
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
        // The fade is carried on by repeating the call on each update; returning here keeps a
        // second activation from starting meanwhile.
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
    Render2DComponent* image = registry->HasComponent<Render2DComponent>(mOwner)
                                   ? &registry->GetComponent<Render2DComponent>(mOwner)
                                   : nullptr;
    // Looked up once: nothing below adds or removes scripts, and only the selection's
    // mKeyboardMode can change on the way (a hover leaves keyboard mode).
    UI_MenuKeyboardControl* menu = KeyboardMenu(*registry);

    if (menu != nullptr && menu->mKeyboardMode)
        ButtonVisualUpdate_K(*registry, *menu);
    else
        ButtonVisualUpdate(*registry, button, transform, image);

    // A hidden sprite stops activation by key, mouse and pad, but its scale has already been
    // brought up to date above. A button without a sprite goes on.
    if (image != nullptr && !image->mIsActive)
        return;

    // The mode is read again because a hover in ButtonVisualUpdate_K may just have cleared it; the
    // confirm key is then ignored for this update.
    if (menu != nullptr && menu->mKeyboardMode)
    {
        if (TolvekEngine::InputSystem::GetInstance().mConfirm)
        {
            // A button left at index -1 cannot match, as the menu steps from 0 to its item count
            // less one.
            if (menu->mCurrentIndex == mButtonIndex)
                Activate(registry);
            RestartSlot(*registry, 1);
            if (registry->HasComponent<Render2DComponent>(mOwner))
                registry->GetComponent<Render2DComponent>(mOwner).mAlpha = kPressedAlpha;
        }
        else if (image != nullptr)
        {
            // ButtonVisualUpdate, which restores the alpha for the mouse, does not run in keyboard
            // mode, so it is done here.
            image->mAlpha = mNormalAlpha;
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
        // mChanging is handed over so that Update can tell a change is under way and repeat this
        // call.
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
        // Sends 0, the same state as a resume; without this case the default would send 12.
        SetManagerState(*registry, mPauseMenuManager, 0);
        break;
    default:
        // The option's index is itself the state number: "Options" sends 9 and "None" sends 0. The
        // order of the option list is thus tied to the manager's states.
        SetManagerState(*registry, mPauseMenuManager, action);
        break;
    }
}

void UI_ButtonChangeScene::ButtonVisualUpdate_K(EntityRegistry& registry,
                                                UI_MenuKeyboardControl& menu)
{
    if (mButtonIndex == -1)
        TV_CLIENT_LOG()->warn("[UI_ButtonChangeScene::ButtonVisualUpdate_K] Please set button "
                              "index");
    // The two indices differ only in an update where the selection moved. Going from 2 to 3,
    // button 3 grows and plays slot 0 while the others shrink; afterwards nothing is rescaled
    // until the next move.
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
        // The menu belongs to the parent, so siblings updated after this button already see
        // keyboard mode off and follow the mouse in the same frame.
        menu.mCurrentIndex = 0;
        menu.mKeyboardMode = false;
    }
}

void UI_ButtonChangeScene::ButtonVisualUpdate(EntityRegistry& registry,
                                              const ButtonComponent& button,
                                              const Transform& transform, Render2DComponent* image)
{
    // The old value must be saved before the new test: slot 0 plays on the change from not hovered
    // to hovered, not on each update spent over the button.
    mWasHovered = mHovered;
    mHovered = TolvekEngine::IsHovered(button, transform);
    if (mHovered)
        ScaleUp(registry);
    else
        ResetScale(registry);
    if (image != nullptr)
        image->mAlpha = TolvekEngine::IsHeld(button, transform) ? kPressedAlpha : mNormalAlpha;
    if (mHovered && !mWasHovered)
        RestartSlot(registry, 0);
    if (TolvekEngine::IsClicked(button, transform))
        RestartSlot(registry, 1);
}

void UI_ButtonChangeScene::ScaleUp(EntityRegistry& registry)
{
    ApplyScale(registry, true);
}

void UI_ButtonChangeScene::ResetScale(EntityRegistry& registry)
{
    ApplyScale(registry, false);
}

void UI_ButtonChangeScene::ApplyScale(EntityRegistry& registry, bool highlighted)
{
    // Runs on every update of every button: a scale that is already the asked one is not
    // written again, so its transform is not marked for a matrix rebuild that would give the
    // same matrix.
    auto apply = [&](int entity, std::size_t order)
    {
        // The child list dates from Init, so a child may have been destroyed since.
        if (!registry.IsAlive(entity) || !registry.HasComponent<Transform>(entity))
            return;
        Transform& transform = registry.GetComponent<Transform>(entity);
        // Init records the owner first and then mChildren in their order.
        float3& snapshot = order < mScaleSnapshots.size() && mScaleSnapshots[order].first == entity
                               ? mScaleSnapshots[order].second.mScale
                               : SnapshotScale(entity);
        // The record is passed by reference, so a size set from outside is stored for later
        // updates as well as used now.
        const float3 kept = FollowResize(snapshot, transform.mScale);
        const float3 target =
            highlighted ? float3{kept.x * kHighlightScale, kept.y * kHighlightScale, kept.z} : kept;
        if (transform.mScale.x == target.x && transform.mScale.y == target.y &&
            transform.mScale.z == target.z)
            return;
        transform.mScale = target;
        transform.mDirty = true;
    };
    apply(mOwner, 0);
    // Position 0 is the owner's, hence the shift by one.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        apply(mChildren[i], i + 1);
}

// The slower way, by search, for an entity whose record is not at the expected position. The
// reference points into a vector that may move when a record is added, so use it before the next
// call. A new record's unit scale gives way to the entity's real one in FollowResize, unless that
// is already 1 or 1.07.
float3& UI_ButtonChangeScene::SnapshotScale(int entity)
{
    for (auto& [recorded, transform] : mScaleSnapshots)
        if (recorded == entity)
            return transform.mScale;
    return mScaleSnapshots.emplace_back(entity, Transform{}).second.mScale;
}

// Looked up afresh rather than stored, so no pointer into the registry is held between updates.
UI_MenuKeyboardControl* UI_ButtonChangeScene::KeyboardMenu(EntityRegistry& registry) const
{
    if (mParent == -1 || !registry.HasScript<UI_MenuKeyboardControl>(mParent))
        return nullptr;
    return &registry.GetScript<UI_MenuKeyboardControl>(mParent);
}

// A button without an Audio component is simply silent.
void UI_ButtonChangeScene::RestartSlot(EntityRegistry& registry, int slot)
{
    if (registry.HasComponent<Audio>(mOwner))
        TolvekEngine::AudioSystem::GetInstance().RestartSlot(registry.GetComponent<Audio>(mOwner),
                                                             slot);
}

// Without a manager, or with one lacking the script, the request is dropped.
void UI_ButtonChangeScene::SetManagerState(EntityRegistry& registry, int manager, int state)
{
    if (manager != -1 && registry.HasScript<UI_PauseMenuManager>(manager))
        registry.GetScript<UI_PauseMenuManager>(manager).mState = state;
}
