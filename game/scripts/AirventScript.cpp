/*
 * Drives an air vent that pushes tagged bodies up through the owner's ghost volume and holds them
 * at a second ghost volume, airventTop. Switching the vent on or off sets a flag and starts or
 * ends the airflow emitter. Each update then handles sound first, even while the vent is off so
 * that the loop can fade out, and handles pushing only while it is on. The column marks the player
 * as launched, and the top volume reads that mark before it holds the player.
 */
#include "game/scripts/AirventScript.h"

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/ParticleComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "game/scripts/PlayerControllerScript.h"

#include <algorithm>
#include <utility>
#include <vector>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

constexpr int kFollow = 1;
// This slot plays beside the two crossfading loop slots; it starts and stops with the vent and its
// volume is not touched here.
constexpr int kThirdSound = 2;
// The airflow particles leave the vent along its up axis.
constexpr float3 kAirflowRotation{4.71f, 0.0f, 0.0f};

// Fallback airflow for a vent whose emitter field names no entity with an EmitterComponent. The
// low and high lifetimes are equal, as are the start and end scales, so neither varies.
EmitterComponent AirflowPreset()
{
    EmitterComponent preset;
    preset.infiniteLifeTime = true;
    preset.particleDist = 5.0f;
    preset.particleLifeTimeLow = 5.0f;
    preset.particleLifeTimeHigh = 5.0f;
    preset.spawnInterval = 0.5f;
    preset.particleName = "cube";
    preset.particleMaterialName = "WHITE_PBR";
    preset.numOfParticlesPerInterval = 10;
    preset.forceStr = 100.0f;
    preset.spawnWidth = 4.0f;
    preset.spawnLength = 4.0f;
    preset.particleScaleStart = 0.5f;
    preset.particleScaleEnd = 0.5f;
    preset.isSphere = false;
    preset.gravity = false;
    preset.typeEnum.Select(3);
    return preset;
}

// The emitter of the entity ends at the particle system's next update.
void EndEmitter(EntityRegistry* registry, int entity)
{
    if (entity < 0 || !registry->HasComponent<EmitterComponent>(entity))
        return;
    EmitterComponent& component = registry->GetComponent<EmitterComponent>(entity);
    component.lifeTime = 0.0f;
    component.lifeRemaining = 0.0f;
}

// The list is cleared first, so a negative id or an entity without a GhostObject gives an empty
// result, not the entities of an earlier call.
void Overlapping(EntityRegistry* registry, int entity, std::vector<int>& entities)
{
    entities.clear();
    if (entity >= 0 && registry->HasComponent<GhostObject>(entity))
        registry->GetComponent<GhostObject>(entity).GetOverlappingEntities(entities);
}

std::vector<int> Overlapping(EntityRegistry* registry, int entity)
{
    std::vector<int> entities;
    Overlapping(registry, entity, entities);
    return entities;
}

} // namespace

void AirventScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // The vent's own emitter component is dropped, so airflow comes only from what Activate
    // spawns.
    if (registry->HasComponent<EmitterComponent>(mOwner))
    {
        if (const auto list = registry->GetComponentList<EmitterComponent>())
            list->RemoveDeferred(mOwner);
    }
    // The first slot's volume becomes the full level that both loop slots fade towards.
    if (registry->HasComponent<Audio>(mOwner))
        mBaseVolume = registry->GetComponent<Audio>(mOwner).mPersonalVol[0];
    if (airventTop != -1 && !registry->HasComponent<GhostObject>(airventTop))
        TV_CLIENT_LOG()->warn("AirventScript (entity {0}): airventTop {1} names no entity with a "
                              "GhostObject; nothing is held at the top",
                              mOwner, airventTop);
    if (emitter != -1 && !registry->HasComponent<EmitterComponent>(emitter))
        TV_CLIENT_LOG()->warn("AirventScript (entity {0}): emitter {1} names no entity with an "
                              "EmitterComponent; the vent spawns its own airflow",
                              mOwner, emitter);
}

// The owner must have a Transform, since the airflow is spawned at its position.
void AirventScript::Activate(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mActive = true;
    const float3 position = registry->GetComponent<Transform>(mOwner).mPosition;
    TolvekEngine::ParticleSystem& particles = TolvekEngine::ParticleSystem::GetInstance();
    if (emitter >= 0 && registry->HasComponent<EmitterComponent>(emitter))
    {
        // A copy of the emitter entity's component: kept, so that it ends with the vent rather
        // than running for ever.
        EndEmitter(registry, mSpawnedEmitter);
        const EmitterComponent preset = registry->GetComponent<EmitterComponent>(emitter);
        mSpawnedEmitter = particles.SpawnEmitter(position, preset, kAirflowRotation);
        return;
    }
    // The new id goes into emitter itself, which is where Deactivate looks for it.
    emitter = particles.SpawnEmitter(position, AirflowPreset(), kAirflowRotation);
}

void AirventScript::Deactivate(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mActive = false;
    EndEmitter(registry, emitter);
    EndEmitter(registry, mSpawnedEmitter);
    mSpawnedEmitter = -1;
    // Particles already in flight are removed from both volumes. An unset airventTop adds nothing,
    // because a negative id yields an empty list.
    for (const int volume : {mOwner, airventTop})
    {
        for (const int entity : Overlapping(registry, volume))
        {
            if (registry->HasComponent<ParticleComponent>(entity))
                registry->DestroyEntityDeferred(entity);
        }
    }
}

void AirventScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    if (registry->HasComponent<Audio>(mOwner))
        UpdateSound(registry);
    if (mActive)
        UpdatePush(registry);
}

void AirventScript::UpdateSound(EntityRegistry* registry)
{
    AudioSystem& audio = AudioSystem::GetInstance();
    Audio& sounds = registry->GetComponent<Audio>(mOwner);
    if (mActive)
    {
        if (!audio.IsSlotPlaying(sounds, mLoopSlot))
            audio.PlaySlot(sounds, mLoopSlot);
        if (!audio.IsSlotPlaying(sounds, kThirdSound))
            audio.PlaySlot(sounds, kThirdSound);
        // Up by a frame at a time, never past the full level.
        mFade = mFade < mFadeTime ? std::min(mFade + kTick, mFadeTime) : mFadeTime;
        const float level = Level();
        // The current loop plays alone for kLoopHold, then the two slots trade volume over
        // kCrossfade. Their shares add up to the full level: halfway through, k is half of
        // kCrossfade and each slot gets half of level.
        mCrossfadeTimer += kTick;
        if (mCrossfadeTimer > kLoopHold)
        {
            audio.PlaySlot(sounds, mNextLoopSlot);
            const float k = mCrossfadeTimer - kLoopHold;
            audio.SetSlotVolume(sounds, mLoopSlot, (kCrossfade - k) / kCrossfade * level);
            audio.SetSlotVolume(sounds, mNextLoopSlot, k / kCrossfade * level);
            if (mCrossfadeTimer > kLoopHold + kCrossfade)
            {
                mCrossfadeTimer = 0.0f;
                // After the swap mNextLoopSlot names the slot that has just faded out, so the stop
                // below ends the old loop and leaves the new one playing.
                std::swap(mLoopSlot, mNextLoopSlot);
                audio.StopSlot(sounds, mNextLoopSlot);
            }
        }
        else
        {
            audio.SetSlotVolume(sounds, mLoopSlot, level);
        }
        return;
    }
    if (audio.IsSlotPlaying(sounds, mLoopSlot))
    {
        if (mFade > 0.0f)
        {
            mFade -= kTick;
            audio.SetSlotVolume(sounds, mLoopSlot, Level());
        }
        // Tested separately from the step above, so the update that brings the fade to zero also
        // stops the sound. With a fade time of zero mFade is already 0 and the loop stops at once.
        // Both loop slots are stopped because the vent may have been switched off during a
        // crossfade.
        if (mFade <= 0.0f)
        {
            mFade = 0.0f;
            audio.StopSlot(sounds, mLoopSlot);
            audio.StopSlot(sounds, mNextLoopSlot);
        }
    }
    if (audio.IsSlotPlaying(sounds, kThirdSound))
        audio.StopSlot(sounds, kThirdSound);
}

// The column must run before the top: a body in both volumes is pushed first, then has its forces
// cleared and its rise stopped.
void AirventScript::UpdatePush(EntityRegistry* registry)
{
    const auto& tagIds = mCarriedTags.Ids(registry->mTagManager);
    // The first tag in the list is the player's; -1 means it has no id, and then no entity counts
    // as the player.
    const int player = tagIds[0];
    // Tagged with one of the four and, for a cell, following the player.
    const auto carried = [&](int entity)
    {
        // Callers check for a Tags component first, as this reads it unconditionally. Skipping ids
        // of -1 keeps an unresolved tag from matching an entity.
        const int tag = registry->GetComponent<Tags>(entity).mTagId;
        bool tagged = false;
        for (const int id : tagIds)
            tagged = tagged || (id != -1 && tag == id);
        return tagged &&
               (!registry->HasComponent<AIStateComponent>(entity) ||
                registry->GetComponent<AIStateComponent>(entity).mAIState.GetSelectedIndex() ==
                    kFollow);
    };
    const auto isPlayer = [&](int entity)
    { return player != -1 && registry->GetComponent<Tags>(entity).mTagId == player; };

    // The column pushes.
    Overlapping(registry, mOwner, mInside);
    for (const int entity : mInside)
    {
        if (!registry->HasComponent<Tags>(entity) || !carried(entity) ||
            !registry->HasComponent<RigidBody>(entity))
            continue;
        RigidBody& body = registry->GetComponent<RigidBody>(entity);
        // Drawn anew for each body on each update. Scaling by mass gives light and heavy bodies
        // the same acceleration: with speed 10, f 1.2 and mass 2 the force is 24, an acceleration
        // of 12.
        const float f = TolvekEngine::RandomFloat(1.1f, 1.5f);
        body.ApplyForce(float3{0.0f, f * speed * body.mMass, 0.0f});
        if (isPlayer(entity) && registry->HasScript<PlayerControllerScript>(entity))
            registry->GetScript<PlayerControllerScript>(entity).mLaunched = true;
    }

    // The top holds: bodies float there; airflow particles end there.
    Overlapping(registry, airventTop, mInside);
    for (const int entity : mInside)
    {
        if (!registry->HasComponent<Tags>(entity))
        {
            if (registry->HasComponent<ParticleComponent>(entity))
                registry->DestroyEntity(entity);
            continue;
        }
        if (!carried(entity))
            continue;
        // A player who reaches the top without having been pushed by the column is left alone.
        if (isPlayer(entity) && !(registry->HasScript<PlayerControllerScript>(entity) &&
                                  registry->GetScript<PlayerControllerScript>(entity).mLaunched))
            continue;
        if (!registry->HasComponent<RigidBody>(entity))
            continue;
        RigidBody& body = registry->GetComponent<RigidBody>(entity);
        body.ClearForces();
        const float3 velocity = body.GetVelocity();
        // Only the vertical part is removed, so a held body can still drift sideways: (3, 5, -2)
        // becomes (3, 0, -2).
        body.SetVelocity(float3{velocity.x, 0.0f, velocity.z});
    }
}

// The fade fraction scales the base volume: mFade 0.5 of mFadeTime 2 with base 0.8 gives 0.2. A
// fade time of zero gives the full base volume and avoids dividing by zero.
float AirventScript::Level() const
{
    return mFadeTime > 0.0f ? mFade / mFadeTime * mBaseVolume : mBaseVolume;
}
