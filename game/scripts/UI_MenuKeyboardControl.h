#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Keyboard and pad selection among the buttons below this entity.
struct UI_MenuKeyboardControl
{
    explicit UI_MenuKeyboardControl(int owner) : mOwner(owner) {}

    // The scene's pause menu manager and whether it belongs to a level.
    void Init(TolvekEngine::EntityRegistry* registry);
    // A navigation key switches keyboard selection on (not while a level plays unpaused) and
    // moves the selection, wrapping at both ends, in the same frame.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    bool mKeyboardMode = false;
    int mTotalMenuItems = 6;
    int mCurrentIndex = 0;
    // mCurrentIndex at the start of this frame's update: the buttons see the selection move.
    int mPreviousIndex = -1;
    int mPauseMenuManager = -1;
    bool mInLevel = false;
    // A menu without items has been warned about.
    bool mWarnedEmpty = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_MenuKeyboardControl, TOLVEK_MEMBER(UI_MenuKeyboardControl, mTotalMenuItems))
