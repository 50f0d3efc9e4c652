#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Plays one camera path on its camera entity.
class CameraMovementScript
{
public:
    explicit CameraMovementScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int pathIndex = -1;
    int dialogueEntity = -1;
};
