#pragma once

#include "engine/meta/ReflectedTypes.h"

#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A clot that bursts into red cells when its hit points are gone.
class BloodClotScript
{
public:
    explicit BloodClotScript(int owner) : mOwner(owner) {}

    // The clot's scale becomes its hit points; the value 64 is toggled in its body's filter
    // mask (a clot without a body is warned about and keeps no mask).
    void Init(TolvekEngine::EntityRegistry* registry);
    // Holds the cells thrown onto it, loses 1/60 of a hit point per held cell a frame and
    // shrinks; below 0 it bursts: cells freed, red cells made, its volume re-baked, gone.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mRBCSpawnCount = 3;
    float mHP = 3.0f;

private:
    void Burst(TolvekEngine::EntityRegistry& registry, const std::vector<int>& overlapping);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BloodClotScript, TOLVEK_MEMBER(BloodClotScript, mRBCSpawnCount),
                   TOLVEK_MEMBER(BloodClotScript, mHP))
