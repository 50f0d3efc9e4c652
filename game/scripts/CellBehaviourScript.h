#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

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
    // The way the navigation mesh found for the last request (empty when none was found), and
    // whether that request has been answered.
    std::vector<float3> mPath;
    bool mPathReady = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(CellBehaviourScript, TOLVEK_MEMBER(CellBehaviourScript, Speed),
                   TOLVEK_MEMBER(CellBehaviourScript, SprintSpeed))
