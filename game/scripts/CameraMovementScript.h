#pragma once

#include "engine/meta/ReflectedTypes.h"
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

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(CameraMovementScript, TOLVEK_MEMBER(CameraMovementScript, pathIndex),
                   TOLVEK_MEMBER(CameraMovementScript, dialogueEntity))
