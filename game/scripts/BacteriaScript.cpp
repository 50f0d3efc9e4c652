/*
 * Drives a boss through a cycle of idling, walking to a switch, jumping and landing, with the two
 * switches taking turns. Each Update refreshes the arena flag first, then runs the timers and the
 * landing test, then movement, hits and size, all of which meet in mState. Overlapping white cells
 * lower health at once, while mSize follows slowly and ends the entity when it reaches zero.
 * Spawning can move script instances in their storage, so code that runs after a spawn works on
 * local copies or fetches the instance again.
 */
#include "game/scripts/BacteriaScript.h"

#include "engine/core/Random.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/BGMScript.h"
#include "game/scripts/BrokenObjectScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/Effects.h"
#include "game/scripts/SwitchScript.h"

#include <algorithm>
#include <cmath>
#include <vector>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

// The timers step by this much per Update whatever the frame took, so their seconds are true only
// at 60 updates a second.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPulseGrowth = 1.2f;
constexpr float kShakeTime = 5.0f;

void RequestTrack(EntityRegistry& registry, int bgm, int track)
{
    // An unset music entity is skipped quietly; one that is set but has no BGMScript gets the
    // warning in Find.
    if (bgm == -1)
        return;
    if (BGMScript* music = BGMScript::Find(registry, bgm))
        music->RequestCrossFade(track);
}

void PlaySlot(EntityRegistry& registry, int entity, int slot)
{
    if (registry.HasComponent<Audio>(entity))
        AudioSystem::GetInstance().PlaySlot(registry.GetComponent<Audio>(entity), slot);
}

// A hit's burst; the death's and the slam's differ only in count, force and size.
constexpr BurstLook kHitBurst{"WHITE_PBR", 10, 0.2f, 0.3f, 50.0f, 0.5f, 0.5f};

} // namespace

void BacteriaScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mIdleTimer = delaytime;
    mState = 0;
    mNextState = 1;
    mSize = static_cast<float>(health);
    // The added 1 is used wherever the size is applied: health 3 gives scale 4, and the last point
    // still shrinks from 2 to 1 rather than to nothing.
    const float scale = static_cast<float>(health) + 1.0f;
    SetUniformScale(*registry, mOwner, scale);
    if (registry->HasComponent<RigidBody>(mOwner))
        registry->GetComponent<RigidBody>(mOwner).SetShapeScaling(float3{scale, scale, scale});
}

void BacteriaScript::Update(EntityRegistry* registry)
{
    // Destruction is deferred, so Update can run again after death; this keeps the death sound,
    // burst and music request from repeating.
    if (registry == nullptr || mSize <= 0.0f)
        return;
    const int owner = mOwner;
    // Runs before the landing test and Move, which both read mPlayerInArena to decide on sounds
    // and effects.
    UpdateArenaMusic(registry);
    const bool hasBody = registry->HasComponent<RigidBody>(owner);
    if (mState == 4 && hasBody)
        registry->GetComponent<RigidBody>(owner).Stop();

    if (mState == 0)
        mIdleTimer -= kFrame;
    else if (mState == 3)
    {
        mSlamTimer -= kFrame;
        // The timer stays below zero until a landing is found, so the test repeats every frame
        // while the body is in the air.
        if (mSlamTimer < 0.0f)
            Slam(registry);
    }
    // A landing may spawn platelets, which can move this instance: it is fetched again.
    registry->GetScript<BacteriaScript>(owner).Move(*registry);
    registry->GetScript<BacteriaScript>(owner).TakeHits(*registry);
    registry->GetScript<BacteriaScript>(owner).Resize(*registry);
}

void BacteriaScript::Move(EntityRegistry& registry)
{
    // The timer falls only in state 0, so a negative value means the idle is over. Refilling it
    // here makes this run once per idle and leaves a full pause ready for after the landing. The
    // first idle leads to state 1 with 2 next, the following one to 2 with 1 next.
    if (mIdleTimer < 0.0f)
    {
        mState = mNextState;
        mNextState = mState == 1 ? 2 : 1;
        mIdleTimer = delaytime;
    }
    if (mState != 1 && mState != 2)
        return;
    mTarget = mState == 1 ? switch1 : switch2;
    if (mTarget == -1)
        return;
    const float3 here = registry.GetComponent<Transform>(mOwner).mPosition;
    const float3 there = registry.GetComponent<Transform>(mTarget).mPosition;
    const float dx = there.x - here.x;
    const float dz = there.z - here.z;
    // Measured on the ground plane, so a switch at another height can still be reached.
    const float dist = std::sqrt(dx * dx + dz * dz);
    if (!registry.HasComponent<RigidBody>(mOwner))
        return;
    RigidBody& body = registry.GetComponent<RigidBody>(mOwner);
    if (dist > 3.0f)
    {
        // The division is by more than 3 here. With dx 6, dz 8 and speed 10 the distance is 10 and
        // the velocity (6, 0, 8).
        body.SetVelocity(float3{dx / dist * speed, 0.0f, dz / dist * speed});
        return;
    }
    // Clears the walking velocity first, so the jump goes straight up.
    body.Stop();
    mState = 3;
    // The delay lets the body leave the ground; tested at once, it would count as landed where it
    // stands.
    mSlamTimer = mSlamDelay;
    body.ApplyImpulse(float3{0.0f, 20.0f, 0.0f});
    if (mPlayerInArena)
        PlaySlot(registry, mOwner, 5);
}

void BacteriaScript::TakeHits(EntityRegistry& registry)
{
    if (!registry.HasComponent<GhostObject>(mOwner))
        return;
    const int owner = mOwner;
    const int white = registry.GetTagId("WBC");
    const std::vector<int> overlapping =
        registry.GetComponent<GhostObject>(owner).GetOverlappingEntities();
    std::vector<float3> hits;
    for (const int cell : overlapping)
    {
        // health is unsigned and would wrap below zero. With 1 health and three cells inside, the
        // first is spent and the other two are left alone.
        if (health == 0)
            break;
        // Cells that are following do no damage, and an unknown tag id (-1) means that no cell
        // does.
        if (white == -1 || !registry.HasComponent<Tags>(cell) ||
            registry.GetComponent<Tags>(cell).mTagId != white ||
            registry.GetComponent<AIStateComponent>(cell).mAIState.GetSelectedIndex() ==
                kCellFollow)
            continue;
        // A white cell already spent this frame (on another bacterium) hits once.
        if (std::find(registry.mPendingDestroy.begin(), registry.mPendingDestroy.end(), cell) !=
            registry.mPendingDestroy.end())
            continue;
        --health;
        mShrinking = true;
        hits.push_back(registry.GetComponent<Transform>(cell).mPosition);
        registry.DestroyEntityDeferred(cell);
        // The cast drops the fraction, which gives slot 0, 1 or 2.
        PlaySlot(registry, owner, static_cast<int>(TolvekEngine::RandomFloat(0.0f, 2.99f)));
    }
    // Stops the cycle: neither the idle timer nor the landing test runs in state 4, and Update
    // holds the body still while the size runs down.
    if (health == 0)
        mState = 4;
    // The bursts last: their adds may move this instance.
    for (const float3& at : hits)
        TolvekEngine::ParticleSystem::GetInstance().SpawnEmitter(at, SphereBurst(kHitBurst),
                                                                 float3{});
}

void BacteriaScript::Resize(EntityRegistry& registry)
{
    const float healthSize = static_cast<float>(health);
    if (mShrinking && mSize > healthSize)
    {
        // One unit per 60 frames: a hit from 3 to 2 takes about a second and brings the scale from
        // 4 to 3. Further hits meanwhile only lower the goal.
        mSize -= kFrame;
        SetUniformScale(registry, mOwner, mSize + 1.0f);
        if (registry.HasComponent<RigidBody>(mOwner) && mSize + 1.0f > 0.0f)
            registry.GetComponent<RigidBody>(mOwner).SetShapeScaling(
                float3{mSize + 1.0f, mSize + 1.0f, mSize + 1.0f});
        if (healthSize >= mSize)
            mShrinking = false;
    }
    // The pulse waits until shrinking is done, as both set the same scale.
    if (!mShrinking)
    {
        if (mPulseTimer > 0.0f)
            mPulseTimer -= kFrame;
        else if (mPulseUp)
        {
            SetUniformScale(registry, mOwner, mSize + 1.0f);
            mPulseTimer = timebtwpulse;
            mPulseUp = false;
        }
        else
        {
            // Only the visible scale grows; the body shape keeps its size. At mSize 3 the scale is
            // 4.8 for pulsetime, then 4 for timebtwpulse.
            SetUniformScale(registry, mOwner, (mSize + 1.0f) * kPulseGrowth);
            mPulseTimer = pulsetime;
            mPulseUp = true;
        }
    }
    // Death follows the shown size, not health, so the last hit is followed by the shrinking
    // before the entity goes.
    if (mSize > 0.0f)
        return;
    const int owner = mOwner;
    const int bgm = bgm_id;
    // Deferred, so the Audio and Transform used below are still there.
    registry.DestroyEntityDeferred(owner);
    PlaySlot(registry, owner, 3);
    RequestTrack(registry, bgm, 0);
    BurstLook look = kHitBurst;
    look.mCount = 30;
    look.mScaleStart = look.mScaleEnd = 0.7f;
    const EmitterComponent burst = SphereBurst(look);
    const float3 at = registry.GetComponent<Transform>(owner).mPosition;
    TolvekEngine::ParticleSystem::GetInstance().SpawnEmitter(at, burst, float3{});
}

void BacteriaScript::UpdateArenaMusic(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    bool inArena = false;
    if (ghostobject_id != -1 && registry->HasComponent<GhostObject>(ghostobject_id))
    {
        const int player = registry->GetTagId("Player");
        for (const int entity :
             registry->GetComponent<GhostObject>(ghostobject_id).GetOverlappingEntities())
        {
            if (player != -1 && registry->HasComponent<Tags>(entity) &&
                registry->GetComponent<Tags>(entity).mTagId == player)
            {
                inArena = true;
                break;
            }
        }
        // Compared with last frame's flag, so crossing the border sends one request instead of one
        // per frame.
        if (inArena && !mPlayerInArena)
            RequestTrack(*registry, bgm_id, 1);
    }
    if (mPlayerInArena && !inArena)
        RequestTrack(*registry, bgm_id, 0);
    mPlayerInArena = inArena;
}

// Casts a ray down from the body's centre and counts as landed when the ground is less than the
// half height plus 1 below it. With half height 2, a gap of 2.5 is a landing and a gap of 4 is
// not. Without a landing nothing changes and Update asks again next frame.
void BacteriaScript::Slam(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const int owner = mOwner;
    float3 centre;
    float halfHeight = 0.0f;
    if (registry->HasComponent<RigidBody>(owner))
    {
        const RigidBody& body = registry->GetComponent<RigidBody>(owner);
        centre = body.GetPosition() + body.mOffset;
        halfHeight = body.GetHalfHeight();
    }
    float3 hit;
    const int ground = TolvekEngine::PhysicsSystem::GetInstance().RayCast(
        centre, centre - float3{0.0f, 100.0f, 0.0f}, hit);
    // A miss is no landing: there is no ground under the bacterium.
    if (ground < 0 || halfHeight + 1.0f <= centre.y - hit.y)
        return;

    // With the player elsewhere the landing still ends the jump, but the switch and its object are
    // left untouched.
    if (mPlayerInArena)
    {
        PlaySlot(*registry, owner, 4);
        TolvekEngine::PostProcessing& post =
            TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
        post.mTime = kShakeTime;
        post.mShake = true;
        post.mPending = true;
        SpawnSlamEmitter(registry);
        const int target = mTarget;
        if (registry->HasScript<BrokenObjectScript>(target))
        {
            // The switch is deactivated only while its object is unbroken; Break is called in
            // either case.
            if (!registry->GetScript<BrokenObjectScript>(target).broken &&
                registry->HasScript<SwitchScript>(target))
                registry->GetScript<SwitchScript>(target).Deactivate(registry);
            registry->GetScript<BrokenObjectScript>(target).Break(registry);
        }
    }
    // The breaking may have moved this instance.
    BacteriaScript& self = registry->GetScript<BacteriaScript>(owner);
    if (registry->HasComponent<RigidBody>(owner))
        registry->GetComponent<RigidBody>(owner).Stop();
    self.mSlamTimer = 0.0f;
    self.mState = 0;
}

void BacteriaScript::SpawnSlamEmitter(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // mTarget is set here: the jump state is entered only after Move has walked to a switch.
    const float3 at = registry->GetComponent<Transform>(mTarget).mPosition;
    TolvekEngine::ParticleSystem& particles = TolvekEngine::ParticleSystem::GetInstance();
    if (registry->HasComponent<EmitterComponent>(mOwner))
    {
        // SpawnEmitter copies its arguments before its adds.
        particles.SpawnEmitter(at, registry->GetComponent<EmitterComponent>(mOwner), float3{});
        return;
    }
    // Count, lifetime and the other values stay those of a hit's burst.
    BurstLook look = kHitBurst;
    look.mMaterial = "cyanDecos";
    look.mForce = 20.0f;
    look.mScaleStart = look.mScaleEnd = 1.0f;
    particles.SpawnEmitter(at, SphereBurst(look), float3{});
}
