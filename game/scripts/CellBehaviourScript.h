#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A blood cell that follows the player and can be thrown, recalled and deployed.
class CellBehaviourScript
{
public:
    explicit CellBehaviourScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float Speed = 10.0f;
    float SprintSpeed = 20.0f;
};
