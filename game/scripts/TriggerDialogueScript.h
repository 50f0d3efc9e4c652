#pragma once

#include "engine/core/strings/FixedString.h"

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
