/*
 * Settles where the launched entity starts and where it is headed, then puts it there at rest. The
 * steps depend on each other: the entity is found first, StartPos is settled before the body and
 * the Transform are placed from it, and TargetPos is filled last from the entity's player script.
 */
#include "game/scripts/CannonScript.h"

#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "game/scripts/PlayerControllerScript.h"

using TolvekEngine::EntityRegistry;

namespace
{

bool IsZero(const float3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

} // namespace

void CannonScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr || !Enable)
        return;
    if (EntityToLaunch == -1)
        EntityToLaunch = registry->mTagManager.FirstEntityWithTag("Player");

    if (registry->HasComponent<RigidBody>(mOwner))
        registry->GetComponent<RigidBody>(mOwner).SetNoContactResponse(true);
    // Only an exact (0, 0, 0) counts as unset, so a StartPos saved as the world origin is replaced
    // by the cannon's centre. TargetPos is judged in the same way below.
    if (IsZero(StartPos))
    {
        const RigidBody& own = registry->GetComponent<RigidBody>(mOwner);
        StartPos = own.GetPosition() + own.mOffset;
    }

    // A launched entity that is missing or lacks a part is placed as far as it can be; the
    // shared defaults are never written.
    if (registry->HasComponent<RigidBody>(EntityToLaunch))
    {
        RigidBody& body = registry->GetComponent<RigidBody>(EntityToLaunch);
        body.SetWorldOrigin(StartPos + body.mOffset);
        body.SetPosition(StartPos);
        body.SetVelocity(float3{});
    }
    if (registry->HasComponent<Transform>(EntityToLaunch))
    {
        Transform& transform = registry->GetComponent<Transform>(EntityToLaunch);
        transform.mPosition = StartPos;
        transform.mDirty = true;
    }
    if (IsZero(TargetPos) && registry->HasScript<PlayerControllerScript>(EntityToLaunch))
        TargetPos = registry->GetScript<PlayerControllerScript>(EntityToLaunch).mSpawnPoint;
}
