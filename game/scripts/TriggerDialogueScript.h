#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Starts a dialogue when one of the listed entities enters its volume.
class TriggerDialogueScript
{
public:
    explicit TriggerDialogueScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) { ParseEntities(); }
    // Starts the dialogue, once, when a listed entity is inside the volume.
    void Update(TolvekEngine::EntityRegistry* registry);
    // Appends the decimal ids of mEntitiesString (comma separated; leading blanks skipped,
    // digits read up to the first other character) to mTriggerEntities. Pieces that start
    // with no number, or whose number does not fit an int, are skipped.
    void ParseEntities();
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int mDialogueEntity = -1;
    FixedString128 mEntitiesString;
    std::vector<int> mTriggerEntities;
    bool mTriggered = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(TriggerDialogueScript, TOLVEK_MEMBER(TriggerDialogueScript, mDialogueEntity),
                   TOLVEK_MEMBER(TriggerDialogueScript, mEntitiesString))
