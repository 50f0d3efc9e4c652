/*
 * Lets platelets complete a bridge piece by piece, and lets the player undo the progress until it
 * is done. Init prepares the trigger volume and, while the bridge is broken, hides the parts the
 * quota covers and takes away their contact response. Update turns overlapping platelets into a
 * higher mRestored and reveals that many entries of mParts. Init has to run before Update, since
 * it fills mParts and caps the quota. Spawns and component adds may move the instance, so values
 * needed after them sit in locals or are fetched again.
 */
#include "game/scripts/BrokenBridgeScript.h"

#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/assets/ModelManager.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/BrokenObjectScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/NumberScript.h"

#include <algorithm>
#include <string>
#include <vector>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

// The two values are equal but go to different lookups: this one to IsActionPressed, the next to
// IsPadButtonPressed.
constexpr int kInteractAction = 9;
constexpr int kConfirmButton = 9;

bool HasTag(EntityRegistry& registry, int entity, int tag)
{
    // A tag of -1 matches nothing, not even an entity whose mTagId is itself -1.
    return tag != -1 && registry.HasComponent<Tags>(entity) &&
           registry.GetComponent<Tags>(entity).mTagId == tag;
}

// The entity's own physics body, or null.
RigidBody* BodyOf(EntityRegistry& registry, int entity)
{
    if (!registry.HasComponent<RigidBody>(entity))
        return nullptr;
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    // A component whose OwnBody is null is treated like a missing one, so callers need a single
    // null test.
    return body.OwnBody() != nullptr ? &body : nullptr;
}

void SetHidden(EntityRegistry& registry, int entity, bool hidden)
{
    if (registry.HasComponent<RenderComponent>(entity))
        registry.GetComponent<RenderComponent>(entity).mForceNotActive = hidden;
}

// The digit on the entity, when it has one.
void ShowNumber(EntityRegistry& registry, int entity, unsigned n)
{
    if (registry.HasScript<NumberScript>(entity))
        registry.GetScript<NumberScript>(entity).SetNumber(&registry, n);
}

// Update can pass the same entity frame after frame, so the search keeps it from being listed
// twice.
void AddObstacle(int entity)
{
    std::vector<int>& obstacles = TolvekEngine::NavMeshSystem::GetInstance().mDynamicObstacles;
    if (std::find(obstacles.begin(), obstacles.end(), entity) == obstacles.end())
        obstacles.push_back(entity);
}

} // namespace

void BrokenBridgeScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // A local copy, because the instance may have moved once AddComponent returns; after that only
    // owner and self are used.
    const int owner = mOwner;
    if (!registry->HasComponent<GhostObject>(owner))
    {
        registry->AddComponent<GhostObject>(owner);
        const Transform transform = registry->GetComponent<Transform>(owner);
        GhostObject& ghost = registry->GetComponent<GhostObject>(owner);
        // The whole scale is taken, not half of it: a scale of (4, 1, 2) gives half extents of (4,
        // 1, 2).
        ghost.HalfExtent = transform.mScale;
        ghost.Create(transform);
    }
    // The add may have moved this instance.
    BrokenBridgeScript& self = registry->GetScript<BrokenBridgeScript>(owner);
    // The hiding loop below indexes mParts up to the quota with no other bound, so the cap keeps
    // it inside the eight entries: a quota of 12 becomes 8.
    if (self.PlateletQuota > kMaxParts)
    {
        TV_CLIENT_LOG()->warn("BrokenBridgeScript of entity {}: a quota of {} counts as {} parts",
                              owner, self.PlateletQuota, kMaxParts);
        self.PlateletQuota = kMaxParts;
    }
    GhostObject& ghost = registry->GetComponent<GhostObject>(owner);
    if (self.broken)
    {
        self.mParts = {self.part1, self.part2, self.part3, self.part4,
                       self.part5, self.part6, self.part7, self.part8};
        // Parts beyond the quota stay as they are: with a quota of 5, part6 to part8 are neither
        // hidden nor made passable.
        for (unsigned i = 0; i < self.PlateletQuota; ++i)
        {
            const int part = self.mParts[i];
            if (part == -1)
                continue;
            SetHidden(*registry, part, true);
            if (RigidBody* body = BodyOf(*registry, part))
                body->SetNoContactResponse(true);
        }
        if (RigidBody* body = BodyOf(*registry, owner))
            body->SetNoContactResponse(true);
        ghost.ScriptFlag = false;
    }
    else
    {
        ghost.ScriptFlag = true;
    }
    TolvekEngine::MaterialManager::GetInstance().LoadMaterial(
        "Assets\\GameAssets\\Materials\\PURPLE_PBR.material");
    TolvekEngine::ModelManager::GetInstance().LoadModelByName("Vox_Sphere");
    // Last: the digit's adds may move this instance.
    ShowNumber(*registry, owner, self.PlateletQuota);
}

void BrokenBridgeScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || !broken || !registry->HasComponent<GhostObject>(mOwner))
        return;
    const int owner = mOwner;
    const std::vector<int> overlapping =
        registry->GetComponent<GhostObject>(owner).GetOverlappingEntities();
    const int player = registry->GetTagId("Player");
    const int platelet = registry->GetTagId("Platelet");
    TolvekEngine::CharacterControllerSystem& controls =
        TolvekEngine::CharacterControllerSystem::GetInstance();
    for (const int entity : overlapping)
    {
        // This test comes before the quota test, so a press also takes back platelets counted
        // earlier in this same pass. With nothing restored it spawns nothing, but Update still
        // ends here for this frame.
        if (HasTag(*registry, entity, player) && (controls.IsActionPressed(kInteractAction) ||
                                                  controls.IsPadButtonPressed(kConfirmButton)))
        {
            // Has to run before mRestored is cleared, since that is the number of platelets it
            // gives back.
            RespawnPlatelets(registry);
            // The spawns may have moved this instance.
            BrokenBridgeScript& self = registry->GetScript<BrokenBridgeScript>(owner);
            if (self.mRestored > 0)
            {
                AddObstacle(owner);
                for (unsigned i = 0; i < self.mRestored && i < kMaxParts; ++i)
                {
                    const int part = self.mParts[i];
                    if (part == -1)
                        continue;
                    SetHidden(*registry, part, true);
                    RigidBody* body = BodyOf(*registry, part);
                    // Only a part that is solid now is switched to passable and listed as an
                    // obstacle; one that already lets things through is just hidden.
                    if (body != nullptr && !body->HasNoContactResponse())
                    {
                        AddObstacle(part);
                        body->SetNoContactResponse(true);
                    }
                }
            }
            // Cleared after the loop, which uses it as its bound. Update then returns because the
            // code further down reads members through an instance that may have moved.
            self.mRestored = 0;
            return;
        }
        // With a quota of 3 and 2 restored, the first of two thrown platelets is used up and the
        // second ends the loop here untouched.
        if (mRestored >= PlateletQuota)
            break;
        // A platelet that is already queued for destruction has been counted, so it is passed over
        // instead of restoring a second part.
        if (!HasTag(*registry, entity, platelet) ||
            !registry->HasComponent<AIStateComponent>(entity) ||
            std::find(registry->mPendingDestroy.begin(), registry->mPendingDestroy.end(), entity) !=
                registry->mPendingDestroy.end())
            continue;
        RigidBody* body = BodyOf(*registry, entity);
        const int state =
            registry->GetComponent<AIStateComponent>(entity).mAIState.GetSelectedIndex();
        if (body == nullptr || body->HasNoContactResponse() ||
            (state != kCellThrown && state != kCellDeployed))
            continue;
        // The platelet is used up, so the count is kept from frame to frame instead of being taken
        // anew from the overlaps.
        ++mRestored;
        registry->DestroyEntityDeferred(entity);
    }

    AudioSystem& audio = AudioSystem::GetInstance();
    const bool hasAudio = registry->HasComponent<Audio>(owner);
    if (hasAudio)
    {
        Audio& sounds = registry->GetComponent<Audio>(owner);
        if (mRestored > 0)
            audio.PlaySlot(sounds, 0);
        else
            audio.StopSlot(sounds, 0);
    }
    // Runs over all restored parts each frame, not just the new ones. The contact test limits the
    // switch to solid to the first pass; a part without a body gets here every time, and
    // AddObstacle drops the repeats.
    for (unsigned i = 0; i < mRestored && i < kMaxParts; ++i)
    {
        const int part = mParts[i];
        if (part == -1)
            continue;
        SetHidden(*registry, part, false);
        RigidBody* body = BodyOf(*registry, part);
        if (body == nullptr || body->HasNoContactResponse())
        {
            AddObstacle(part);
            if (body != nullptr)
                body->SetNoContactResponse(false);
        }
    }
    // A quota of 0 passes this test with no platelets at all. Clearing broken makes later Updates
    // return at once.
    if (mRestored >= PlateletQuota)
    {
        broken = false;
        if (hasAudio)
        {
            Audio& sounds = registry->GetComponent<Audio>(owner);
            audio.StopSlot(sounds, 0);
            audio.PlaySlot(sounds, 1);
        }
    }
    // The difference is unsigned, so it is taken only below the quota: a quota of 5 with 2
    // restored shows 3.
    ShowNumber(*registry, owner, mRestored >= PlateletQuota ? 0u : PlateletQuota - mRestored);
}

// Leaves mRestored alone; the caller hides the parts by that count and then clears it.
void BrokenBridgeScript::RespawnPlatelets(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // Copies: each spawn may move this instance.
    const std::string prefab = PrefabToSpawn.c_str();
    const unsigned count = mRestored;
    const float3 at = registry->GetComponent<Transform>(mOwner).mPosition;
    // All spawns use the same prefab, so the first failure ends the loop.
    for (unsigned i = 0; i < count; ++i)
        if (BrokenObjectScript::SpawnPlatelet(*registry, prefab, at) == -1)
            break;
}
