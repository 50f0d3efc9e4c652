#pragma once

#include "engine/meta/ReflectedTypes.h"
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

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(BGMScript, TOLVEK_MEMBER(BGMScript, mPlayRandom),
                   TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying),
                   TOLVEK_MEMBER(BGMScript, mCurrentlyPlaying2))
