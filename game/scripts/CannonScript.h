#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Places and launches an entity (the player by default) toward TargetPos.
class CannonScript
{
public:
    explicit CannonScript(int owner) : mOwner(owner) {}

    // When enabled: puts the launched entity (the player by default) at StartPos (the cannon's
    // centre when unset), stopped, and fills an unset TargetPos from its spawn point.
    void Init(TolvekEngine::EntityRegistry* registry);
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float3 StartPos;
    float3 TargetPos;
    int EntityToLaunch = -1;
    bool Enable = true;
    // The entity has been fired toward TargetPos.
    bool mLaunched = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(CannonScript, TOLVEK_MEMBER(CannonScript, Enable),
                   TOLVEK_MEMBER(CannonScript, StartPos), TOLVEK_MEMBER(CannonScript, TargetPos),
                   TOLVEK_MEMBER(CannonScript, EntityToLaunch))
