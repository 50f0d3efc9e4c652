#pragma once

#include "engine/core/components/Transform.h"
#include "engine/core/strings/EnumString.h"
#include "engine/meta/ReflectedTypes.h"

#include <utility>
#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine
struct ButtonComponent;
struct Render2DComponent;
struct UI_MenuKeyboardControl;

// A menu button; mButtonType says what activating it does. It highlights (scaled up with its
// children) under the mouse or under its menu's keyboard selection, and plays slot 0 on hover,
// 1 on press and 2 on activation. In a level it works only while the game is paused.
struct UI_ButtonChangeScene
{
    explicit UI_ButtonChangeScene(int owner) : mOwner(owner) {}

    // The scales of the button and its children, its alpha, its parent and the scene's pause
    // menu manager.
    void Init(TolvekEngine::EntityRegistry* registry);
    // A started scene change goes on; else the highlight, then activation by the keyboard's
    // confirm key on the selected button or by a release over the button.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // The button's action: slot 2, the cursor for what follows, then mButtonType's action.
    void Activate(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    bool mHovered = false;
    bool mWasHovered = false;
    bool mShowMouseNextScene = true;
    EnumString mButtonType = EnumString::Shared(
        []
        {
            return EnumString{"None",
                              "ChangeScene",
                              "Resume",
                              "BackToMenuConfirmation",
                              "ExitAppConfirmation",
                              "RestartLevelConfirmation",
                              "ExitApp",
                              "HowToPlay",
                              "PauseMenu",
                              "Options",
                              "MainMenu",
                              "RestartLevel",
                              "HowToPlay_MainMenu"};
        });
    FixedString64 mSceneToChangeTo;
    float mNormalAlpha = 1.0f;
    // The owner's and its children's transforms at Init; only their scale is used. Vectors,
    // not tree containers, keep the script standard-layout for its member list.
    std::vector<std::pair<int, Transform>> mScaleSnapshots;
    // The owner's children at Init, each once.
    std::vector<int> mChildren;
    int mPauseMenuManager = -1;
    int mParent = -1;
    int mButtonIndex = -1;
    bool mInLevel = false;
    // The fade-out scene change has been started.
    bool mChanging = false;

private:
    void ButtonVisualUpdate_K(TolvekEngine::EntityRegistry& registry, UI_MenuKeyboardControl& menu);
    // image is the owner's sprite, null when it has none.
    void ButtonVisualUpdate(TolvekEngine::EntityRegistry& registry, const ButtonComponent& button,
                            const Transform& transform, Render2DComponent* image);
    // The owner and its children at 1.07 times their Init scale on x and y, or back at it.
    void ScaleUp(TolvekEngine::EntityRegistry& registry);
    void ResetScale(TolvekEngine::EntityRegistry& registry);
    // ScaleUp when highlighted, else ResetScale.
    void ApplyScale(TolvekEngine::EntityRegistry& registry, bool highlighted);
    // The kept scale of the entity, recorded at Init; one not recorded starts at unit scale.
    float3& SnapshotScale(int entity);
    // The parent's keyboard selection, which drives this button while its mKeyboardMode is
    // set; null when the parent has none.
    UI_MenuKeyboardControl* KeyboardMenu(TolvekEngine::EntityRegistry& registry) const;
    void RestartSlot(TolvekEngine::EntityRegistry& registry, int slot);
    void SetManagerState(TolvekEngine::EntityRegistry& registry, int manager, int state);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_ButtonChangeScene, TOLVEK_MEMBER(UI_ButtonChangeScene, mButtonType),
                   TOLVEK_MEMBER(UI_ButtonChangeScene, mSceneToChangeTo),
                   TOLVEK_MEMBER(UI_ButtonChangeScene, mShowMouseNextScene),
                   TOLVEK_MEMBER(UI_ButtonChangeScene, mButtonIndex))
