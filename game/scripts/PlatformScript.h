#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A moving platform driven by a switch.
class PlatformScript
{
public:
    explicit PlatformScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float3 movementspeed;
    float3 startpos;
    float minMovementThreshold = 0.0f;
    float maxMovementThreshold = 0.0f;
    float delayTime = 3.0f;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PlatformScript, TOLVEK_MEMBER(PlatformScript, movementspeed),
                   TOLVEK_MEMBER(PlatformScript, startpos),
                   TOLVEK_MEMBER(PlatformScript, minMovementThreshold),
                   TOLVEK_MEMBER(PlatformScript, maxMovementThreshold),
                   TOLVEK_MEMBER(PlatformScript, delayTime))
