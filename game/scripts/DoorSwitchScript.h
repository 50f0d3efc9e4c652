#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Data only: the door entity a switch belongs to; no game logic reads it.
class DoorSwitchScript
{
public:
    explicit DoorSwitchScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mDoor0 = 0;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(DoorSwitchScript, TOLVEK_MEMBER(DoorSwitchScript, mDoor0))
