#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A level end: entering its volume changes to mNextScene.
struct Checkpoint
{
    explicit Checkpoint(int owner) : mOwner(owner) {}

    // Back to waiting for the player.
    void Init(TolvekEngine::EntityRegistry*) { mChanging = false; }
    // The player inside the volume starts the fade-out; once started, the change goes on
    // every frame until the scene is replaced.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    FixedString64 mNextScene;
    bool mChanging = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(Checkpoint, TOLVEK_MEMBER(Checkpoint, mNextScene))
