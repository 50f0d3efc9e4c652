#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The heartbeat sound of a level; no members.
class HeartBeatScript
{
public:
    explicit HeartBeatScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
};
