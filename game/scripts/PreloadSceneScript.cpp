/*
 * Init asks the serializer for the next scene's assets and clears the loading text, then Update
 * steps that text's mEnd each time mCountdown runs out, both leaving the text alone unless
 * mLoadingEntity has a TextComponent.
 */
#include "game/scripts/PreloadSceneScript.h"

#include "engine/core/Application.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/meta/Serializer.h"
#include "game/scripts/FrameDelta.h"

#include <string>

void PreloadSceneScript::Init(TolvekEngine::EntityRegistry* registry)
{
    auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
    scenes.mIncrementalLoad = true;
    // A mNextScene of "Level.json" gives "Assets\Scene\Level.json".
    scenes.mPreloadScenePath = std::string("Assets\\Scene\\") + mNextScene.c_str();
    if (registry != nullptr)
        TolvekEngine::Serializer::GetInstance().LoadScene(*registry, scenes.mPreloadScenePath,
                                                          false, false);

    if (mLoadingEntity == -1 || registry == nullptr ||
        !registry->HasComponent<TextComponent>(mLoadingEntity))
        return;
    registry->GetComponent<TextComponent>(mLoadingEntity).mEnd = 0;
    mCountdown = mSpeed;
}

void PreloadSceneScript::Update(TolvekEngine::EntityRegistry* registry)
{
    if (mLoadingEntity == -1 || registry == nullptr ||
        !registry->HasComponent<TextComponent>(mLoadingEntity))
        return;
    // The overrun is dropped, since the countdown restarts at the full mSpeed.
    if (mCountdown < 0.0f)
    {
        TextComponent& text = registry->GetComponent<TextComponent>(mLoadingEntity);
        const int length = static_cast<int>(text.text.size());
        // With length 3, mEnd runs 0, 1, 2, 0; the length test avoids a modulo by zero.
        if (length > 0)
            text.mEnd = (text.mEnd + 1) % length;
        mCountdown = mSpeed;
        return;
    }
    mCountdown -= FrameDeltaSeconds();
}
