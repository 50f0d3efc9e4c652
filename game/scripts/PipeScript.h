#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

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

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PipeScript, TOLVEK_MEMBER(PipeScript, SpawnPointEntity),
                   TOLVEK_MEMBER(PipeScript, ForwardVec))
