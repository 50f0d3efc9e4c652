#pragma once

#include "engine/core/ecs/ScriptTypeInfo.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The pause menu and its overlays; each entity member is the root of one overlay group.
struct UI_PauseMenuManager
{
    explicit UI_PauseMenuManager(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mPauseMenuOverlay = -1;
    int mAreYouSureOverlay_BTM = -1;
    int mAreYouSureOverlay_EXIT = -1;
    int mAreYouSureOverlay_RESTART = -1;
    int mHowToPlayOverlay = -1;
    int mOptionsOverlay = -1;
    int mMainMenu = -1;
    int mGui = -1;
    bool mIsLevel = false;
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
