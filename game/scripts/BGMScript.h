#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Background music: the tracks are the slots of the entity's Audio component.
class BGMScript
{
public:
    explicit BGMScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    bool mPlayRandom = true;
    int mCurrentlyPlaying = 0;
    int mCurrentlyPlaying2 = 1;
};
