#pragma once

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
