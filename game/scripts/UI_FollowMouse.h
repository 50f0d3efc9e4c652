#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Keeps a 2D element under the cursor; no members.
struct UI_FollowMouse
{
    explicit UI_FollowMouse(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    // Shown at the cursor while the cursor is visible, hidden otherwise.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(UI_FollowMouse)
