#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A barrier volume (the entity carries a GhostObject); no members of its own.
class InvisibleBarrierScript
{
public:
    explicit InvisibleBarrierScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    // Stops every tagged body inside the volume: velocities, force and torque cleared.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(InvisibleBarrierScript)
