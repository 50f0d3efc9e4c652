/*
 * Fills in the emitter settings for a burst whose look the caller chooses, and resizes entities
 * evenly. The two functions share no state.
 */
#include "game/scripts/Effects.h"

#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"

EmitterComponent SphereBurst(const BurstLook& look)
{
    EmitterComponent burst;
    burst.lifeTime = 0.9f;
    // Starts equal to lifeTime. Raising both to 1.0 or more would let spawnInterval come round
    // again, so the burst would no longer be limited to one spawn.
    burst.lifeRemaining = 0.9f;
    burst.particleLifeTimeLow = look.mLifeLow;
    burst.particleLifeTimeHigh = look.mLifeHigh;
    // Longer than the emitter lives: it spawns once, at its start.
    burst.spawnInterval = 1.0f;
    burst.particleName = "cube";
    burst.particleMaterialName = look.mMaterial;
    burst.numOfParticlesPerInterval = look.mCount;
    burst.forceStr = look.mForce;
    burst.particleScaleStart = look.mScaleStart;
    burst.particleScaleEnd = look.mScaleEnd;
    burst.isSphere = true;
    return burst;
}

void SetUniformScale(TolvekEngine::EntityRegistry& registry, int entity, float scale)
{
    if (!registry.HasComponent<Transform>(entity))
        return;
    Transform& transform = registry.GetComponent<Transform>(entity);
    transform.mScale = float3{scale, scale, scale};
    transform.mDirty = true;
}
