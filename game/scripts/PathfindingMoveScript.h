#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Patrols between Point1 and Point2 along navigation paths.
class PathfindingMoveScript
{
public:
    explicit PathfindingMoveScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float3 Point1;
    float3 Point2;
    float Speed = 1.0f;
};
