/*
 * Lets cells wear a clot down: every deployed or thrown cell in its ghost volume is pinned to it
 * and drains mHP, which is also the clot's scale. When mHP falls below zero, Update hands its
 * overlap list to Burst. Burst recalls the held cells, throws out new red cells copied from an
 * existing one, queues the navigation volume around the clot and only then has the clot destroyed.
 */
#include "game/scripts/BloodClotScript.h"

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/BrokenObjectScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/Effects.h"

#include <algorithm>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

constexpr float kFrame = 1.0f / 60.0f;
// Bullet's activation state that takes a body out of the simulation.
constexpr int kDisableSimulation = 5;
constexpr int kClotMaskBit = 64;

// One of the three cell tags, by id.
bool IsCellTag(int tag, int red, int white, int platelet)
{
    // An unknown tag name also has id -1, so without the first test an entity with tag id -1 would
    // match it.
    return tag != -1 && (tag == red || tag == white || tag == platelet);
}

} // namespace

void BloodClotScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // Done before the filter, so the clot gets its size even when it has no physics body.
    SetUniformScale(*registry, mOwner, mHP);
    int group = 0;
    int mask = 0;
    if (!registry->HasComponent<RigidBody>(mOwner) ||
        !registry->GetComponent<RigidBody>(mOwner).GetCollisionFilter(group, mask))
    {
        TV_CLIENT_LOG()->warn("BloodClotScript: entity {} has no physics body; its filter is left "
                              "as it is",
                              mOwner);
        return;
    }
    // The XOR flips the bit: mask 65 becomes 1, and 1 becomes 65. A second Init would therefore
    // undo the first.
    registry->GetComponent<RigidBody>(mOwner).SetCollisionFilter(group, mask ^ kClotMaskBit);
}

void BloodClotScript::Update(EntityRegistry* registry)
{
    // mHP below zero means the clot has burst and waits for its deferred destruction; going on
    // would burst it again.
    if (registry == nullptr || mHP < 0.0f || !registry->HasComponent<GhostObject>(mOwner))
        return;
    const std::vector<int> overlapping =
        registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities();
    const int red = registry->GetTagId("RBC");
    const int white = registry->GetTagId("WBC");
    const int platelet = registry->GetTagId("Platelet");
    AudioSystem& audio = AudioSystem::GetInstance();
    const bool hasAudio = registry->HasComponent<Audio>(mOwner);

    int held = 0;
    for (const int cell : overlapping)
    {
        if (!registry->HasComponent<Tags>(cell) ||
            !IsCellTag(registry->GetComponent<Tags>(cell).mTagId, red, white, platelet) ||
            !registry->HasComponent<AIStateComponent>(cell))
            continue;
        AIStateComponent& state = registry->GetComponent<AIStateComponent>(cell);
        const int now = state.mAIState.GetSelectedIndex();
        // Cells in other states, such as following ones, can cross the clot without being caught
        // or doing damage.
        if (now != kCellDeployed && now != kCellThrown)
            continue;
        // Uses the state read before Select changes it, so a thrown cell sounds once, on the frame
        // it is caught.
        if (now == kCellThrown && hasAudio)
            audio.RestartSlot(registry->GetComponent<Audio>(mOwner), 2);
        state.mDeployedSwitchID = mOwner;
        state.mAIState.Select(kCellDeployed);
        if (registry->HasComponent<RigidBody>(cell))
        {
            RigidBody& body = registry->GetComponent<RigidBody>(cell);
            // Records where the body was caught, offset included, before it leaves the simulation.
            state.mSavedPosition = body.GetPosition() + body.mOffset;
            body.SetActivationState(kDisableSimulation);
        }
        else
        {
            state.mSavedPosition = float3{};
        }
        ++held;
    }
    // Damage is kept: a clot without cells neither heals nor grows back.
    if (held == 0)
        return;
    if (hasAudio)
        audio.PlaySlot(registry->GetComponent<Audio>(mOwner), 0);
    // Each cell takes 1 per 60 frames. With mHP 3, two cells need about 90 frames and three about
    // 60.
    mHP -= static_cast<float>(held) / 60.0f;
    SetUniformScale(*registry, mOwner, mHP);
    if (mHP < 0.0f)
        Burst(*registry, overlapping);
}

void BloodClotScript::Burst(EntityRegistry& registry, const std::vector<int>& overlapping)
{
    // Copies: the duplicates below may move this instance.
    const int owner = mOwner;
    const int spawnCount = mRBCSpawnCount;
    AudioSystem& audio = AudioSystem::GetInstance();
    if (registry.HasComponent<Audio>(owner))
    {
        Audio& sounds = registry.GetComponent<Audio>(owner);
        // Slot 0 is the sound Update plays while cells are held; it has to end before the burst
        // sound takes over.
        audio.StopSlot(sounds, 0);
        audio.PlaySlot(sounds, 1);
    }
    const int red = registry.GetTagId("RBC");
    const int white = registry.GetTagId("WBC");
    const int platelet = registry.GetTagId("Platelet");
    for (const int cell : overlapping)
    {
        // Only deployed cells are recalled. This comes before the clot's destruction because their
        // mDeployedSwitchID still names it.
        if (registry.HasComponent<Tags>(cell) &&
            IsCellTag(registry.GetComponent<Tags>(cell).mTagId, red, white, platelet) &&
            registry.HasComponent<AIStateComponent>(cell) &&
            registry.GetComponent<AIStateComponent>(cell).mAIState.GetSelectedIndex() ==
                kCellDeployed)
            BrokenObjectScript::RecallCell(registry, cell);
    }

    // Taken by value before the loop, as adding entities may move the stored transforms.
    const float3 origin = registry.GetComponent<Transform>(owner).mPosition;
    // The first red cell found is the model for all new ones; if the level has none, the clot
    // bursts without spawning.
    const int model = registry.mTagManager.FirstEntityWithTag("RBC");
    for (int i = 0; model != -1 && i < spawnCount; ++i)
    {
        const int cell = registry.DuplicateEntity(model);
        if (cell == -1)
        {
            TV_CLIENT_LOG()->error("BloodClotScript: no entity left for a red cell of clot {}",
                                   owner);
            break;
        }
        if (registry.HasComponent<Transform>(cell))
        {
            Transform& transform = registry.GetComponent<Transform>(cell);
            transform.mPosition = origin + float3{0.0f, 1.0f, 0.0f};
            transform.mDirty = true;
        }
        if (registry.HasComponent<RigidBody>(cell))
        {
            const Transform transform = registry.GetComponent<Transform>(cell);
            // Created after the position is set, so the body starts above the clot, and before the
            // impulse, which needs a body to act on.
            registry.GetComponent<RigidBody>(cell).Create(transform, float3{}, float3{});
            const float r1 = TolvekEngine::RandomFloat(0.5f, 3.0f);
            const float r2 = TolvekEngine::RandomFloat(0.5f, 3.0f);
            RigidBody& body = registry.GetComponent<RigidBody>(cell);
            // Always 5 upward, with 0.5 to 3 along x and z drawn per cell, so the new cells do not
            // all take the same path.
            body.ApplyImpulse(float3{r2, 5.0f, r1});
            if (registry.HasComponent<PickingComponent>(cell))
            {
                // The picking box takes its size from the physics shape, so it can only be made
                // once the body exists.
                const float3 halfExtents = body.GetShapeHalfExtents();
                registry.GetComponent<PickingComponent>(cell).Create(transform, halfExtents);
            }
        }
        if (registry.HasComponent<Tags>(cell))
            registry.mTagManager.SetTag(registry.GetComponent<Tags>(cell), "RBC", cell);
        if (registry.HasScript<CellBehaviourScript>(cell))
        {
            registry.GetScript<CellBehaviourScript>(cell).Init(&registry);
            // Set after Init, so the new cell begins idle whatever its model was doing.
            if (registry.HasComponent<AIStateComponent>(cell))
                registry.GetComponent<AIStateComponent>(cell).mAIState.mSelectedIndex = kCellIdle;
        }
    }

    TolvekEngine::NavMeshSystem& nav = TolvekEngine::NavMeshSystem::GetInstance();
    if (nav.mData && nav.mData->mVolumes.Count() > 0)
    {
        for (int slot = 0; slot < nav.mData->mVolumes.Count(); ++slot)
        {
            const int volume = nav.mData->mVolumes.Key(slot);
            if (!registry.HasComponent<GhostObject>(volume))
                continue;
            const std::vector<int> inside =
                registry.GetComponent<GhostObject>(volume).GetOverlappingEntities();
            // Looks for a volume that contains the clot; the search ends at the first one, even if
            // others overlap it too.
            if (std::find(inside.begin(), inside.end(), owner) == inside.end())
                continue;
            std::vector<int>& pending = nav.mData->mPendingVolumes;
            // Two clots bursting in one volume queue it once.
            if (std::find(pending.begin(), pending.end(), volume) == pending.end())
                pending.push_back(volume);
            break;
        }
    }
    // Comes last, since the steps above still read the clot's transform and look for it among the
    // overlaps.
    registry.DestroyEntityDeferred(owner);
}
