#pragma once

#include "engine/core/strings/EnumString.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Leaves the scene for mNextScene on a key, or by itself after mDelayTime.
struct UI_ChangeScene
{
    explicit UI_ChangeScene(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    EnumString mKey = EnumString::Shared(
        [] { return EnumString{"LMouse", "RMouse", "Spacebar", "Esc", "Enter", "Any"}; });
    FixedString64 mNextScene;
    bool mShowNextCursor = true;
    bool mAllowSkip = false;
    bool mAutoChangeScene = false;
    float mDelayTime = 0.0f;
};
