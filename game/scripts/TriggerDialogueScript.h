#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Starts a dialogue when one of the listed entities enters its volume.
class TriggerDialogueScript
{
public:
    explicit TriggerDialogueScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mDialogueEntity = -1;
    FixedString128 mEntitiesString;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(TriggerDialogueScript, TOLVEK_MEMBER(TriggerDialogueScript, mDialogueEntity),
                   TOLVEK_MEMBER(TriggerDialogueScript, mEntitiesString))
