#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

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
    // Finds a path to the current end when one is needed (again every frame until one is
    // found), then pushes the body toward the next point; past the last one it turns round.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    float3 Point1;
    float3 Point2;
    float Speed = 1.0f;
    // A new path is to be found.
    bool mNeedPath = true;
    // The current goal is Point2 (else Point1).
    bool mToPoint2 = true;
    std::vector<float3> mPatrolPath;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PathfindingMoveScript, TOLVEK_MEMBER(PathfindingMoveScript, Point1),
                   TOLVEK_MEMBER(PathfindingMoveScript, Point2),
                   TOLVEK_MEMBER(PathfindingMoveScript, Speed))
