#include "game/scripts/CannonScript.h"

#include "engine/core/Logger.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/MathFormat.h"
#include "engine/core/math/VectorOps.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/PlayerControllerScript.h"

#include <cmath>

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

void CannonScript::Launch(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const int entity = EntityToLaunch;
    const bool hasBody = registry->IsAlive(entity) && registry->HasComponent<RigidBody>(entity);
    if (hasBody)
    {
        RigidBody& body = registry->GetComponent<RigidBody>(entity);
        if (body.OwnBody() != nullptr)
            body.SetWorldOrigin(StartPos + body.mOffset);
        body.SetPosition(StartPos);
        body.SetVelocity(float3{});
    }
    if (registry->IsAlive(entity) && registry->HasComponent<Transform>(entity))
    {
        Transform& transform = registry->GetComponent<Transform>(entity);
        transform.mPosition = StartPos;
        transform.mDirty = true;
    }
    auto& audio = TolvekEngine::AudioSystem::GetInstance();
    if (registry->HasComponent<Audio>(mOwner))
        audio.PlaySlot(registry->GetComponent<Audio>(mOwner), 0);

    const float dx = TargetPos.x - StartPos.x;
    const float dz = TargetPos.z - StartPos.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    TV_ENGINE_LOG()->debug("{}", float3{dx, 0.0f, dz});
    TV_ENGINE_LOG()->debug("{}", d);
    const float speed = std::sqrt(4.9f * d);

    if (entity != -1 && entity == registry->mTagManager.FirstEntityWithTag("Player"))
    {
        if (registry->HasComponent<Audio>(entity))
            audio.PlaySlot(registry->GetComponent<Audio>(entity), 8);
        if (registry->HasScript<PlayerControllerScript>(entity))
            registry->GetScript<PlayerControllerScript>(entity).mWaitForLanding = true;
    }

    if (d == 0.0f)
        TV_CLIENT_LOG()->warn("CannonScript (entity {}): the target lies straight above or below "
                              "the start; the entity is placed but not launched",
                              mOwner);
    else if (hasBody)
    {
        RigidBody& body = registry->GetComponent<RigidBody>(entity);
        const float m = body.mMass;
        body.ApplyImpulse(float3{dx / d * speed * m, speed * m, dz / d * speed * m});
    }
    mLaunched = true;
}
