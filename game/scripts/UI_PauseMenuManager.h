#pragma once

#include "engine/core/ecs/ScriptTypeInfo.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The pause menu and its overlays; each entity member is the root of one overlay group. mState
// holds the number of the last button action sent to it (UI_ButtonChangeScene's mButtonType
// index); each state's action runs on every update while it lasts, and state 0 hides the
// overlays and then moves on to 12, which does nothing.
struct UI_PauseMenuManager
{
    explicit UI_PauseMenuManager(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    // The pause edge (state 8 when the game becomes paused, 0 when it resumes), the pause of
    // music and ambience with the cursor in a level (a menu scene is never paused), then the
    // action of mState.
    void Update(TolvekEngine::EntityRegistry* registry);
    // Play stopping leaves the game unpaused.
    void Exit(TolvekEngine::EntityRegistry* registry);

    // Sets the Render2DComponent's mIsActive, the ButtonComponent's mActive and the
    // TextComponent's isActive (a page's words are texts) of every descendant of the entity (not
    // the entity itself) that has one; each entity is visited once,
    // so a loop in a hand-edited hierarchy ends. Nothing for -1 or a dead entity.
    static void SetSubtreeActive(TolvekEngine::EntityRegistry& registry, int entity, bool on);

    int mOwner;
    int mPauseMenuOverlay = -1;
    int mAreYouSureOverlay_BTM = -1;
    int mAreYouSureOverlay_EXIT = -1;
    int mAreYouSureOverlay_RESTART = -1;
    int mHowToPlayOverlay = -1;
    int mOptionsOverlay = -1;
    int mMainMenu = -1;
    int mGui = -1;
    int mState = 0;
    bool mIsLevel = false;
    // SceneManager::mGamePaused as the previous update left it.
    bool mWasPaused = false;

private:
    void RunState(TolvekEngine::EntityRegistry& registry);
    // State 8: the pause menu alone, the options page closed, the HUD hidden.
    void ShowPauseMenu(TolvekEngine::EntityRegistry& registry);
    // mActive of the options page's UI_OptionsControl and of its three bars' UI_VolumeBar.
    void SetOptionsActive(TolvekEngine::EntityRegistry& registry, bool on);
    void SetGuiVisible(TolvekEngine::EntityRegistry& registry, bool visible);
};

// A re-saved prefab's refresh leaves this type alone: it keeps run-time state (the pause menu's own
// overlay entities) that a template copy would overwrite.
template <>
struct TolvekEngine::ScriptTraits<UI_PauseMenuManager> : TolvekEngine::DefaultScriptTraits
{
    static constexpr bool kKeepOnApplyArchetype = true;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_PauseMenuManager, TOLVEK_MEMBER(UI_PauseMenuManager, mPauseMenuOverlay),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mAreYouSureOverlay_BTM),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mAreYouSureOverlay_EXIT),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mAreYouSureOverlay_RESTART),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mHowToPlayOverlay),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mOptionsOverlay),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mMainMenu),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mGui),
                   TOLVEK_MEMBER(UI_PauseMenuManager, mIsLevel))
