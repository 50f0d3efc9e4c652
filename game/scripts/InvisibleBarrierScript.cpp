/*
 * Polls the owner's ghost volume on each Update and stops the overlapping entities that have both
 * Tags and a RigidBody. The tag's value is not read, and a body without Tags is left alone.
 */
#include "game/scripts/InvisibleBarrierScript.h"

#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/ecs/EntityRegistry.h"

void InvisibleBarrierScript::Update(TolvekEngine::EntityRegistry* registry)
{
    if (registry == nullptr || !registry->HasComponent<GhostObject>(mOwner))
        return;
    for (const int entity : registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities())
    {
        if (registry->HasComponent<Tags>(entity) && registry->HasComponent<RigidBody>(entity))
            registry->GetComponent<RigidBody>(entity).Stop();
    }
}
