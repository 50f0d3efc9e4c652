#pragma once

#include "engine/meta/ReflectedTypes.h"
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

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PlayerCameraScript)
