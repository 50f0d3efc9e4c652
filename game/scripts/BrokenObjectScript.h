#pragma once

#include "engine/core/strings/FixedString.h"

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
