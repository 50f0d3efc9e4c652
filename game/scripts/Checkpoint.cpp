/*
 * Looks through the overlaps of the owner's ghost volume for an entity tagged "Player" and then
 * drives the shared fade and scene change from its own update.
 */
#include "game/scripts/Checkpoint.h"

#include "engine/core/components/GhostObject.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "game/scripts/ChangeSceneAfterFade.h"

void Checkpoint::Update(TolvekEngine::EntityRegistry* registry)
{
    // The change advances only when it is called, so this comes before the overlap test and
    // continues even if the player has left the volume.
    if (mChanging)
    {
        ChangeSceneAfterFade(mChanging, mNextScene.c_str());
        return;
    }
    if (registry == nullptr || !registry->HasComponent<GhostObject>(mOwner))
        return;
    const int player = registry->GetTagId("Player");
    if (player < 0)
        return;
    for (const int entity : registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities())
    {
        if (registry->mTagManager.GetTagOfEntity(entity) != player)
            continue;
        ChangeSceneAfterFade(mChanging, mNextScene.c_str());
        return;
    }
}
