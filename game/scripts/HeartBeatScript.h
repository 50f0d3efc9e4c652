#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The heartbeat sound of a level; no members.
class HeartBeatScript
{
public:
    explicit HeartBeatScript(int owner) : mOwner(owner) {}

    // At the start of play: sound slot 0 of the entity's Audio (a looping heartbeat when the
    // slot loops); nothing while that slot is already playing.
    void Init(TolvekEngine::EntityRegistry* registry);
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(HeartBeatScript)
