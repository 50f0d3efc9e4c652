/*
 * Takes cells in and gives them back one at a time through three counters in the navigation
 * system, which all pipes share. Cells that reach a pipe, and strays gathered while the player
 * overlaps one, are counted by tag and queued for destruction; a spawn takes one off a counter and
 * instantiates that kind's prefab. Update first runs the sound and light timers, then walks the
 * overlapping entities. Spawning can move this script in memory, so code after it works with
 * locals or fetches the instance again.
 */
#include "game/scripts/PipeScript.h"

#include "engine/core/Logger.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/Effects.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;
using TolvekEngine::NavMeshSystem;

namespace
{

// The timers count a fixed sixtieth of a second per Update instead of measured time, so an effect
// of 2 seconds lasts about 120 updates.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFlashIntensity = 100.0f;
// Bit of the broadphase mask that lets a cell taken into a pipe drop out of its volume.
constexpr int kPipeIntakeMaskBit = 64;

// Destruction is deferred, so a counted cell can still be met in an overlap list or a view. This
// test keeps it from being counted twice.
bool QueuedForDestruction(const EntityRegistry& registry, int entity)
{
    return std::find(registry.mPendingDestroy.begin(), registry.mPendingDestroy.end(), entity) !=
           registry.mPendingDestroy.end();
}

// The counter of the navigation system that a cell of this tag is counted in, else null.
int* CounterFor(std::string_view tag)
{
    // The pointer leads into the shared system itself, so an increment through it is seen by every
    // pipe.
    NavMeshSystem& nav = NavMeshSystem::GetInstance();
    if (tag == "RBC")
        return &nav.mRBCCount;
    if (tag == "WBC")
        return &nav.mWBCCount;
    if (tag == "Platelet")
        return &nav.mPlateletCount;
    return nullptr;
}

// A prefab that did not instantiate is reported once per name for the life of the program.
void ReportPrefabOnce(const std::string& prefab)
{
    static std::set<std::string> reported;
    // insert reports true only when the name was not in the set yet, which limits the message to
    // the first failure.
    if (reported.insert(prefab).second)
        TV_CLIENT_LOG()->error("PipeScript: prefab \"{}\" did not instantiate; no cell of it "
                               "comes out of a pipe",
                               prefab);
}

// Ties together what a spawn needs: the counter to draw from, the prefab to build and the tag to
// give it.
struct CellKind
{
    // A pointer to member lets the table be constant; it is applied to the live navigation system
    // at spawn time.
    int NavMeshSystem::*mCounter;
    const char* mPrefab;
    const char* mTag;
};

// The order is the priority of spawning: with 2 RBC and 1 WBC counted, two RBC come out before the
// WBC. The tags must match those in CounterFor, or a returned cell could not be counted again.
constexpr CellKind kKinds[] = {
    {&NavMeshSystem::mRBCCount, "RBC_Baby.prefab", "RBC"},
    {&NavMeshSystem::mWBCCount, "WBC.prefab", "WBC"},
    {&NavMeshSystem::mPlateletCount, "Platelets.prefab", "Platelet"},
};

} // namespace

void PipeScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mRBCSnapshot = mWBCSnapshot = mPlateletSnapshot = 0;

    NavMeshSystem& nav = NavMeshSystem::GetInstance();
    const float3 position = registry->GetComponent<GhostObject>(mOwner).GetOrigin();
    // Coordinates are compared exactly. Pipes at the same position share one entry, so
    // mPipePositions and mPipeEntities need not line up by index.
    const bool listed =
        std::any_of(nav.mPipePositions.begin(), nav.mPipePositions.end(),
                    [&](const float3& p)
                    { return p.x == position.x && p.y == position.y && p.z == position.z; });
    if (!listed)
        nav.mPipePositions.push_back(position);
    nav.mPipeEntities.push_back(mOwner);

    // Taken from ForwardVec before it is turned further down. Only one axis is enlarged, x first:
    // (1, 0, 0) becomes (5, 0, 0), and z is scaled only when x is 0.
    mExitPush = ForwardVec;
    if (ForwardVec.x != 0.0f)
        mExitPush.x *= 5.0f;
    else if (ForwardVec.z != 0.0f)
        mExitPush.z *= 5.0f;

    const float yaw = registry->GetComponent<Transform>(mOwner).mRotation.y;
    // Outside 0 to 90 degrees the whole push is reversed: at a yaw of 180, (5, 0, 0) becomes (-5,
    // 0, 0).
    if (yaw < 0.0f || yaw > 90.0f)
        mExitPush = mExitPush * -1.0f;

    // ForwardVec is turned in the horizontal plane by 90 degrees minus the yaw. A yaw of 90 leaves
    // it as it is; a yaw of 0 turns (1, 0, 0) into (0, 0, 1).
    const float b = (90.0f - yaw) * 3.14159265358979f / 180.0f;
    // Both components are copied first, because ForwardVec.x is overwritten before z is worked out
    // from it.
    const float x = ForwardVec.x;
    const float z = ForwardVec.z;
    ForwardVec.x = x * std::cos(b) - z * std::sin(b);
    ForwardVec.z = z * std::cos(b) + x * std::sin(b);

    // This volume is the full level that the fade in Update scales down from.
    if (registry->HasComponent<Audio>(mOwner))
        mPipeVolume = registry->GetComponent<Audio>(mOwner).mPersonalVol[0];
    if (registry->HasComponent<LightComponent>(mOwner))
    {
        LightComponent& light = registry->GetComponent<LightComponent>(mOwner);
        light.intensity = kFlashIntensity;
        light.isActive = false;
    }
}

void PipeScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    AudioSystem& audio = AudioSystem::GetInstance();
    if (registry->HasComponent<Audio>(mOwner))
    {
        Audio& sounds = registry->GetComponent<Audio>(mOwner);
        if (mSoundTimer > 0.0f)
        {
            mSoundTimer -= kFrame;
            // Linear fade over the last mFadeTime seconds: with a fade of 1 and 0.25 left, the
            // slot plays at a quarter of mPipeVolume.
            if (mSoundTimer < mFadeTime && audio.IsSlotPlaying(sounds, 0))
                audio.SetSlotVolume(sounds, 0, mSoundTimer / mFadeTime * mPipeVolume);
        }
        // Tested apart from the countdown, so the slot stops in the same update in which the timer
        // reaches 0.
        if (mSoundTimer <= 0.0f && audio.IsSlotPlaying(sounds, 0))
            audio.StopSlot(sounds, 0);
    }
    if (registry->HasComponent<LightComponent>(mOwner))
    {
        LightComponent& light = registry->GetComponent<LightComponent>(mOwner);
        if (mLightTimer > 0.0f)
        {
            mLightTimer -= kFrame;
            // The light fades by the same rule as the sound, down from kFlashIntensity.
            if (mLightTimer < mFadeTime && light.isActive)
                light.intensity = mLightTimer / mFadeTime * kFlashIntensity;
        }
        else
        {
            light.intensity = 0.0f;
            light.isActive = false;
        }
    }

    if (!registry->HasComponent<GhostObject>(mOwner))
        return;
    // The entity number is held in a local because a spawn may move this instance, after which
    // reading mOwner through it would be invalid.
    const int owner = mOwner;
    // A copy of the list, so the loop does not depend on the component staying in place while
    // cells are added.
    const std::vector<int> overlapping =
        registry->GetComponent<GhostObject>(owner).GetOverlappingEntities();
    for (const int entity : overlapping)
    {
        if (!registry->HasComponent<Tags>(entity) || QueuedForDestruction(*registry, entity))
            continue;
        const std::string tag(registry->GetComponent<Tags>(entity).mName.c_str());
        if (tag == "Player")
        {
            // A spawn may add to this script's list: the instance is fetched again after it.
            PipeScript& before = registry->GetScript<PipeScript>(owner);
            // Strays are counted before the spawn, so one gathered now can already come out in
            // this same update.
            before.CollectStrays(*registry);
            const bool spawned = before.SpawnOneCell(*registry);
            PipeScript& self = registry->GetScript<PipeScript>(owner);
            if (!spawned || !registry->HasComponent<Audio>(owner))
                continue;
            // Each spawn sets both timers to the full length again, so repeated spawns prolong the
            // sound and the flash.
            self.mSoundTimer = self.mLightTimer = self.mEffectTime;
            Audio& sounds = registry->GetComponent<Audio>(owner);
            if (!audio.IsSlotPlaying(sounds, 0))
            {
                audio.PlaySlot(sounds, 0);
                audio.SetSlotVolume(sounds, 0, self.mPipeVolume);
            }
            if (registry->HasComponent<LightComponent>(owner))
            {
                LightComponent& light = registry->GetComponent<LightComponent>(owner);
                light.intensity = kFlashIntensity;
                light.isActive = true;
            }
            self.SpawnBurst(*registry);
            continue;
        }
        int* counter = CounterFor(tag);
        // A cell is taken in only in the state kCellToThePipes; cells merely passing through the
        // volume keep going.
        if (counter == nullptr || !registry->HasComponent<AIStateComponent>(entity) ||
            registry->GetComponent<AIStateComponent>(entity).mAIState.GetSelectedIndex() !=
                kCellToThePipes)
            continue;
        ++*counter;
        if (registry->HasComponent<RigidBody>(entity))
        {
            RigidBody& body = registry->GetComponent<RigidBody>(entity);
            // The present filter is read first so that the group and the other mask bits survive:
            // a mask of 3 becomes 67. If it cannot be read, the filter stays unchanged.
            int group = 0;
            int mask = 0;
            if (body.GetCollisionFilter(group, mask))
                body.SetCollisionFilter(group, mask | kPipeIntakeMaskBit);
            body.SetNoContactResponse(true);
        }
        // The tag entry goes at once, while the entity stays until the deferred destruction; its
        // components can still be read here.
        registry->mTagManager.RemoveEntity(registry->GetComponent<Tags>(entity), entity);
        registry->DestroyEntityDeferred(entity);
    }
}

void PipeScript::CollectStrays(EntityRegistry& registry)
{
    // If either list is null, no entity can have both components, and there is nothing to gather.
    if (registry.GetComponentList<Tags>() == nullptr ||
        registry.GetComponentList<AIStateComponent>() == nullptr)
        return;
    const auto view = registry.GetView<Tags, AIStateComponent>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const AIStateComponent& state = it.Get<AIStateComponent>();
        const int now = state.mAIState.GetSelectedIndex();
        // Most cells are neither: their previous state is not read.
        if (now != kCellOrphan && now != kCellRecall)
            continue;
        // The two states must be the pair in either order. An orphan whose previous state was
        // kCellFollow, for example, is not a stray and stays.
        const int before = state.mAIPrevState.GetSelectedIndex();
        if (before != (now == kCellOrphan ? kCellRecall : kCellOrphan))
            continue;
        const int entity = it.GetEntity();
        if (QueuedForDestruction(registry, entity))
            continue;
        Tags& tags = it.Get<Tags>();
        // A stray with none of the three tags is removed too but not counted, so no pipe gives it
        // back.
        if (int* counter = CounterFor(std::string_view(tags.mName.c_str())))
            ++*counter;
        registry.mTagManager.RemoveEntity(tags, entity);
        registry.DestroyEntityDeferred(entity);
    }
}

bool PipeScript::SpawnOneCell(EntityRegistry& registry)
{
    NavMeshSystem& nav = NavMeshSystem::GetInstance();
    // The snapshots hold the counts before this spawn takes one; when all three are 0 nothing is
    // owed.
    mRBCSnapshot = nav.mRBCCount;
    mWBCSnapshot = nav.mWBCCount;
    mPlateletSnapshot = nav.mPlateletCount;
    if (mRBCSnapshot == 0 && mWBCSnapshot == 0 && mPlateletSnapshot == 0)
        return false;

    // Without a spawn point entity the cell appears at the pipe itself. The yaw comes from the
    // pipe in both cases.
    const int spawnEntity = SpawnPointEntity == -1 ? mOwner : SpawnPointEntity;
    const float3 spawnPoint = registry.GetComponent<Transform>(spawnEntity).mPosition;
    const float yaw = registry.GetComponent<Transform>(mOwner).mRotation.y;
    // Copied out of the instance now, because it is needed after the prefab has been created.
    const float3 exitPush = mExitPush;

    int cell = -1;
    const CellKind* kind = nullptr;
    for (const CellKind& candidate : kKinds)
    {
        int& counter = nav.*candidate.mCounter;
        if (counter < 1)
            continue;
        // Taken off before the prefab is built and put back on failure, so the count drops only
        // for a cell that came out.
        --counter;
        cell = registry.InstantiateArchetype(candidate.mPrefab);
        if (cell != -1)
        {
            // Points into the constant table, not into this instance, so it stays valid when the
            // script moves.
            kind = &candidate;
            break;
        }
        // The cell is still owed: the count goes back and the next kind is tried.
        ++counter;
        ReportPrefabOnce(candidate.mPrefab);
    }
    if (cell == -1)
        return false;

    // From here on nothing of this instance is used: the adds may have moved it.
    if (registry.HasComponent<Transform>(cell))
    {
        Transform& transform = registry.GetComponent<Transform>(cell);
        transform.mPosition = spawnPoint;
        transform.mRotation = float3{0.0f, yaw, 0.0f};
        // The quaternion is rebuilt from the angles, so that the prefab's own orientation does not
        // remain in it.
        EulerDegreesToQuat(transform.mRotation, transform.mQuat);
        transform.mDirty = true;
    }
    if (registry.HasComponent<RigidBody>(cell))
    {
        // The body is built after the transform has been placed, and from a copy, so creating it
        // relies on no reference into the component list.
        const Transform transform = registry.GetComponent<Transform>(cell);
        registry.GetComponent<RigidBody>(cell).Create(transform, float3{}, float3{});
        RigidBody& body = registry.GetComponent<RigidBody>(cell);
        // The body's origin differs from the entity's position by mOffset, which has to be added
        // here.
        body.SetWorldOrigin(spawnPoint + body.mOffset);
        if (registry.HasComponent<PickingComponent>(cell))
        {
            // The picking box takes its size from the body's shape, so it can only be made once
            // the body exists.
            const float3 halfExtents = body.GetShapeHalfExtents();
            registry.GetComponent<PickingComponent>(cell).Create(transform, halfExtents);
        }
    }
    // kind is set whenever cell is not -1, so it is not null here. The tag comes from the table,
    // whatever the prefab carries, and lets CounterFor recognise the cell later.
    if (registry.HasComponent<Tags>(cell))
        registry.mTagManager.SetTag(registry.GetComponent<Tags>(cell), kind->mTag, cell);
    if (registry.HasScript<CellBehaviourScript>(cell))
    {
        // Init runs first so that the push and the states set below stand whatever it writes. The
        // script is fetched again after it.
        registry.GetScript<CellBehaviourScript>(cell).Init(&registry);
        registry.GetScript<CellBehaviourScript>(cell).mPipeExitVelocity = exitPush;
        if (registry.HasComponent<AIStateComponent>(cell))
        {
            AIStateComponent& state = registry.GetComponent<AIStateComponent>(cell);
            // With this pair of states the new cell is neither a stray nor on its way to the
            // pipes, so it is not taken back while it still overlaps the volume.
            state.mAIPrevState.Select(kCellFollow);
            state.mAIState.Select(kCellOutOfPipe);
        }
    }
    return true;
}

void PipeScript::SpawnBurst(EntityRegistry& registry)
{
    // The burst appears at the pipe's own position, even when the cell came out at a separate
    // spawn point.
    const Transform& transform = registry.GetComponent<Transform>(mOwner);
    const EmitterComponent burst = SphereBurst({"WHITE_PBR", 10, 0.2f, 0.4f, 50.0f, 0.5f, 0.5f});
    // SpawnEmitter copies its arguments before its adds.
    TolvekEngine::ParticleSystem::GetInstance().SpawnEmitter(transform.mPosition, burst,
                                                             transform.mRotation);
}
