#pragma once

#include "engine/meta/ReflectedTypes.h"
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

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(DialogueScript, TOLVEK_MEMBER(DialogueScript, mNextEntity),
                   TOLVEK_MEMBER(DialogueScript, mBackgroundEntity),
                   TOLVEK_MEMBER(DialogueScript, mTooltip),
                   TOLVEK_MEMBER(DialogueScript, mControllerTooltip),
                   TOLVEK_MEMBER(DialogueScript, mSpeed), TOLVEK_MEMBER(DialogueScript, mNoDelay),
                   TOLVEK_MEMBER(DialogueScript, mCountdown))
