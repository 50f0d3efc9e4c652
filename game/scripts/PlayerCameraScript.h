#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Marks the camera entity that carries the sound listener; no members.
class PlayerCameraScript
{
public:
    explicit PlayerCameraScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
};
