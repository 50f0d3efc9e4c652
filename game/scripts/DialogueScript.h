#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// One dialogue box of a conversation, typed out on the entity's TextComponent.
class DialogueScript
{
public:
    explicit DialogueScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mNextEntity = -1;
    int mBackgroundEntity = -1;
    int mTooltip = -1;
    int mControllerTooltip = -1;
    float mSpeed = 1.0f;
    bool mNoDelay = false;
    float mCountdown = 3.0f;
};
