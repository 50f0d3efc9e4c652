#pragma once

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
