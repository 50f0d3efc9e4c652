#include "game/scripts/CellBehaviourScript.h"

#include "engine/core/Random.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "engine/systems/PhysicsSystem.h"

using TolvekEngine::EntityRegistry;

namespace
{

// The tag name the entity is filed under; empty without a Tags component.
std::string_view TagOf(EntityRegistry& registry, int entity)
{
    if (!registry.HasComponent<Tags>(entity))
        return {};
    return std::string_view(registry.GetComponent<Tags>(entity).mName.c_str());
}

} // namespace

bool CellBehaviourScript::IsInAir(EntityRegistry& registry, int entity)
{
    const RigidBody& body = registry.GetComponent<RigidBody>(entity);
    const float3 centre = body.GetPosition() + body.mOffset;
    float3 hit;
    const int ground = TolvekEngine::PhysicsSystem::GetInstance().RayCast(
        centre, centre - float3{0.0f, 100.0f, 0.0f}, hit);
    // A miss is a void under the entity, not ground at y = 0.
    if (ground < 0)
        return true;
    return centre.y - hit.y > body.GetHalfHeight() + 1.0f;
}

void CellBehaviourScript::WarpToPlayer(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const int r1 = TolvekEngine::Rand();
    const int r2 = TolvekEngine::Rand();
    const int r3 = TolvekEngine::Rand();
    const float max = static_cast<float>(TolvekEngine::kRandMax);

    // The player's facing from its model matrix, rebuilt when stale; a player without a
    // Transform is read from the shared default, which is never written.
    float4x4 model;
    float3 playerPosition;
    if (registry->HasComponent<Transform>(mPlayer))
    {
        Transform& player = registry->GetComponent<Transform>(mPlayer);
        if (player.mDirty)
        {
            ComputeModelMatrix(player.mPosition, player.mQuat, player.mScale, player.mModel);
            player.mDirty = false;
        }
        model = player.mModel;
        playerPosition = player.mPosition;
    }
    else
    {
        const Transform& fallback = registry->GetComponent<Transform>(mPlayer);
        ComputeModelMatrix(fallback.mPosition, fallback.mQuat, fallback.mScale, model);
        playerPosition = fallback.mPosition;
    }
    const float back = static_cast<float>(r3) / max * 2.0f + 1.0f;
    const float3 place{
        playerPosition.x + (static_cast<float>(r1) / max * 10.0f - 5.0f) - model[2].x * back,
        playerPosition.y,
        playerPosition.z + (static_cast<float>(r2) / max * 10.0f - 5.0f) - model[2].z * back};

    mFacingDirection = float3{0.0f, 0.0f, 1.0f};
    mMoveDirection = float3{0.0f, 0.0f, 1.0f};
    if (!registry->HasComponent<Transform>(mOwner))
        return;
    Transform& transform = registry->GetComponent<Transform>(mOwner);
    transform.mPosition = place;
    transform.mRotation = float3{};
    EulerDegreesToQuat(transform.mRotation, transform.mQuat);
    transform.mDirty = true;
    if (registry->HasComponent<RigidBody>(mOwner))
    {
        RigidBody& body = registry->GetComponent<RigidBody>(mOwner);
        body.SetWorldOrigin(place + body.mOffset);
        body.SetVelocity(body.GetVelocity());
    }
}

void CellBehaviourScript::Die(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    TolvekEngine::NavMeshSystem& nav = TolvekEngine::NavMeshSystem::GetInstance();
    const std::string_view tag = TagOf(*registry, mOwner);
    if (tag == "RBC")
        ++nav.mRBCCount;
    else if (tag == "WBC")
        ++nav.mWBCCount;
    else if (tag == "Platelet")
        ++nav.mPlateletCount;
    registry->DestroyEntityDeferred(mOwner);
}

void CellBehaviourScript::SpawnLandingBurst(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    float3 position = registry->GetComponent<Transform>(mOwner).mPosition;
    TolvekEngine::ParticleSystem& particles = TolvekEngine::ParticleSystem::GetInstance();
    if (registry->HasComponent<EmitterComponent>(mOwner))
    {
        // SpawnEmitter copies both before the new emitter's adds can move them.
        particles.SpawnEmitter(position, registry->GetComponent<EmitterComponent>(mOwner),
                               float3{});
        return;
    }
    EmitterComponent burst;
    burst.lifeTime = 0.9f;
    burst.lifeRemaining = 0.9f;
    burst.particleLifeTimeLow = 0.1f;
    burst.particleLifeTimeHigh = 0.2f;
    burst.spawnInterval = 1.0f;
    burst.particleName = "cube";
    burst.forceStr = 20.0f;
    burst.particleScaleStart = 0.5f;
    burst.particleScaleEnd = 0.01f;
    burst.isSphere = true;
    const std::string_view tag = TagOf(*registry, mOwner);
    if (tag == "Platelet")
    {
        burst.particleMaterialName = "PURPLE_PBR";
        burst.numOfParticlesPerInterval = 12;
    }
    else if (tag == "RBC")
    {
        burst.particleMaterialName = "RED_PBR";
        burst.numOfParticlesPerInterval = 10;
    }
    else
    {
        burst.particleMaterialName = "WHITE_PBR";
        burst.numOfParticlesPerInterval = 15;
        position.y -= 1.0f;
    }
    particles.SpawnEmitter(position, burst, float3{});
}

void CellBehaviourScript::Exit(EntityRegistry* registry)
{
    if (registry != nullptr && registry->HasComponent<AIStateComponent>(mOwner))
        registry->GetComponent<AIStateComponent>(mOwner).mAIState.mSelectedIndex = kCellIdle;
}
