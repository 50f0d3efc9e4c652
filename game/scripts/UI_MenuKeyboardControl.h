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

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mTotalMenuItems = 6;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_MenuKeyboardControl, TOLVEK_MEMBER(UI_MenuKeyboardControl, mTotalMenuItems))
