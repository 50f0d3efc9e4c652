#pragma once

#include "engine/core/strings/FixedString.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Queues the assets of mNextScene while a loading text animates.
class PreloadSceneScript
{
public:
    explicit PreloadSceneScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    FixedString128 mNextScene;
    int mLoadingEntity = -1;
    float mSpeed = 1.0f;
};
