#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Queues the assets of mNextScene while a loading text animates.
class PreloadSceneScript
{
public:
    explicit PreloadSceneScript(int owner) : mOwner(owner) {}

    // Queues the next scene's assets (no entity is made) for the scene manager to load one a
    // frame, and starts the loading text from no character.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Reveals one more character of the loading text every mSpeed seconds, from none again
    // after the last; an empty text stays as it is.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    FixedString128 mNextScene;
    int mLoadingEntity = -1;
    float mSpeed = 1.0f;
    float mCountdown = 1.0f;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PreloadSceneScript, TOLVEK_MEMBER(PreloadSceneScript, mNextScene),
                   TOLVEK_MEMBER(PreloadSceneScript, mLoadingEntity),
                   TOLVEK_MEMBER(PreloadSceneScript, mSpeed))
