#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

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

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PathfindingMoveScript, TOLVEK_MEMBER(PathfindingMoveScript, Point1),
                   TOLVEK_MEMBER(PathfindingMoveScript, Point2),
                   TOLVEK_MEMBER(PathfindingMoveScript, Speed))
