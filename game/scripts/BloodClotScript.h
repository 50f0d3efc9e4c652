#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A clot that bursts into red cells when its hit points are gone.
class BloodClotScript
{
public:
    explicit BloodClotScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mRBCSpawnCount = 3;
    float mHP = 3.0f;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BloodClotScript, TOLVEK_MEMBER(BloodClotScript, mRBCSpawnCount),
                   TOLVEK_MEMBER(BloodClotScript, mHP))
