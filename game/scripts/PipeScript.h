#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A pipe that gives lost cells back at its spawn point.
class PipeScript
{
public:
    explicit PipeScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int SpawnPointEntity = -1;
    float3 ForwardVec;
};
