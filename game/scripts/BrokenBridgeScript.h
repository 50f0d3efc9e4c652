#pragma once

#include "engine/core/strings/FixedString.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A bridge that platelets restore part by part.
class BrokenBridgeScript
{
public:
    explicit BrokenBridgeScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    unsigned PlateletQuota = 0;
    bool broken = true;
    int part1 = -1;
    int part2 = -1;
    int part3 = -1;
    int part4 = -1;
    int part5 = -1;
    int part6 = -1;
    int part7 = -1;
    int part8 = -1;
    FixedString128 PrefabToSpawn{"Platelets.prefab"};
};
