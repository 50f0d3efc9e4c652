#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// An object that platelets repair; it swaps BrokenModel for FixedModel.
class BrokenObjectScript
{
public:
    explicit BrokenObjectScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    unsigned PlateletQuota = 0;
    FixedString128 BrokenModel;
    FixedString128 FixedModel;
    FixedString128 PrefabToSpawn{"Platelets.prefab"};
    bool broken = true;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BrokenObjectScript, TOLVEK_MEMBER(BrokenObjectScript, PlateletQuota),
                   TOLVEK_MEMBER(BrokenObjectScript, BrokenModel),
                   TOLVEK_MEMBER(BrokenObjectScript, FixedModel),
                   TOLVEK_MEMBER(BrokenObjectScript, PrefabToSpawn),
                   TOLVEK_MEMBER(BrokenObjectScript, broken))
