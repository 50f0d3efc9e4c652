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

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    FixedString64 mNextScene;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(Checkpoint, TOLVEK_MEMBER(Checkpoint, mNextScene))
