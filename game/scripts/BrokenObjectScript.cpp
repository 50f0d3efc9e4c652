/*
 * Runs an object that platelets repair and that can be broken again, and holds the recall and
 * spawn helpers the bridge and the clots share. Init sets up the volume, the model and a ring of
 * places; while broken, Update counts the platelets held in the volume and calls Repair once the
 * quota is met. Break reverses this and gives out a new set of platelets, after which Update
 * starts counting again. The broken flag decides which half is at work. Spawns and component adds
 * may move the instance, so the code after them works from locals or a fresh reference.
 */
#include "game/scripts/BrokenObjectScript.h"

#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/ModelManager.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/SwitchScript.h"

#include <algorithm>
#include <cmath>
#include <set>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

// The interact key's action and the pad's confirm button.
constexpr int kInteractAction = 9;
constexpr int kConfirmButton = 9;
// These three are activation states for RigidBody: Update puts a held platelet into
// kDisableSimulation and RecallCell brings it back with kActive.
constexpr int kActive = 1;
constexpr int kSleeping = 2;
constexpr int kDisableSimulation = 5;
// Bounds both the ring that Init builds and the number of platelets that Break spawns. At this
// limit the places are 0.06 degrees apart.
constexpr unsigned kMaxQuota = 6000;
// A float slightly below pi / 180, as the switches' ring uses.
constexpr float kDegree = 0.017453279f;
// Distance from the object's position to each place; it does not grow with the object's scale.
constexpr float kRingRadius = 3.0f;

// The digit on the entity, when it has one.
void ShowNumber(EntityRegistry& registry, int entity, unsigned n)
{
    if (registry.HasScript<NumberScript>(entity))
        registry.GetScript<NumberScript>(entity).SetNumber(&registry, n);
}

bool InteractPressed()
{
    TolvekEngine::CharacterControllerSystem& controls =
        TolvekEngine::CharacterControllerSystem::GetInstance();
    return controls.IsActionPressed(kInteractAction) || controls.IsPadButtonPressed(kConfirmButton);
}

bool HasTag(EntityRegistry& registry, int entity, int tag)
{
    return tag != -1 && registry.HasComponent<Tags>(entity) &&
           registry.GetComponent<Tags>(entity).mTagId == tag;
}

// The caller must have checked for an AIStateComponent; there is no test here.
int StateOf(EntityRegistry& registry, int entity)
{
    return registry.GetComponent<AIStateComponent>(entity).mAIState.GetSelectedIndex();
}

void ShowModel(EntityRegistry& registry, int entity, const FixedString128& model)
{
    if (registry.HasComponent<RenderComponent>(entity))
        TolvekEngine::RenderEngine::GetInstance().UpdateModel(
            registry.GetComponent<RenderComponent>(entity), model.c_str());
}

// Only ScriptFlag changes. Update keeps reading the overlaps while the flag is off, since
// platelets are counted while the object is broken.
void SetVolumeOn(EntityRegistry& registry, int entity, bool on)
{
    if (registry.HasComponent<GhostObject>(entity))
        registry.GetComponent<GhostObject>(entity).ScriptFlag = on;
}

// Slot 3 is played on repair and slot 2 on breaking; slot 1, for a landing platelet, is restarted
// directly in Update.
void PlaySlot(EntityRegistry& registry, int entity, int slot)
{
    if (registry.HasComponent<Audio>(entity))
        AudioSystem::GetInstance().PlaySlot(registry.GetComponent<Audio>(entity), slot);
}

// The volume's overlaps; none without a volume.
std::vector<int> Overlapping(EntityRegistry& registry, int entity)
{
    if (!registry.HasComponent<GhostObject>(entity))
        return {};
    return registry.GetComponent<GhostObject>(entity).GetOverlappingEntities();
}

} // namespace

void BrokenObjectScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    TolvekEngine::ModelManager& models = TolvekEngine::ModelManager::GetInstance();
    // The names are read from this instance, so loading comes before the add that may move it. A
    // model name left empty is skipped.
    for (const char* name : {BrokenModel.c_str(), FixedModel.c_str(), "Vox_Sphere"})
        if (name[0] != '\0')
            models.LoadModelByName(name);

    const int owner = mOwner;
    if (!registry->HasComponent<GhostObject>(owner))
    {
        registry->AddComponent<GhostObject>(owner);
        const Transform transform = registry->GetComponent<Transform>(owner);
        GhostObject& ghost = registry->GetComponent<GhostObject>(owner);
        // The full scale becomes the half extent, so a scale of 2 gives a half extent of 2. A
        // volume that already exists keeps its own size.
        ghost.HalfExtent = transform.mScale;
        ghost.Create(transform);
    }
    // The add may have moved this instance.
    BrokenObjectScript& self = registry->GetScript<BrokenObjectScript>(owner);
    SetVolumeOn(*registry, owner, !self.broken);
    ShowModel(*registry, owner, self.broken ? self.BrokenModel : self.FixedModel);
    const bool showQuota = self.broken;

    if (self.PlateletQuota > kMaxQuota)
    {
        TV_CLIENT_LOG()->warn("BrokenObjectScript of entity {}: a quota of {} counts as {}", owner,
                              self.PlateletQuota, kMaxQuota);
        self.PlateletQuota = kMaxQuota;
    }
    // Read once, so the places stay where they were laid out even if the object moves later.
    const float3 centre = registry->GetComponent<Transform>(owner).mPosition;
    // The zero case avoids dividing by a quota of 0, for which the loop below adds no places
    // anyway.
    const float step =
        self.PlateletQuota == 0 ? 0.0f : 360.0f / static_cast<float>(self.PlateletQuota) * kDegree;
    float angle = 0.0f;
    for (unsigned i = 0; i < self.PlateletQuota; ++i)
    {
        // The ring starts at +z and turns towards -x. A quota of 4 steps by about 90 degrees and
        // gives offsets (x, z) of roughly (0, 3), (-3, 0), (0, -3) and (3, 0).
        self.mTetherPoints.push_back(float3{centre.x - kRingRadius * std::sin(angle), centre.y,
                                            centre.z + kRingRadius * std::cos(angle)});
        angle += step;
    }
    // Last: the digit's adds may move this instance.
    if (showQuota)
        ShowNumber(*registry, owner, self.PlateletQuota);
}

void BrokenObjectScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || !broken)
        return;
    const int owner = mOwner;
    const std::vector<int> overlapping = Overlapping(*registry, owner);
    const int player = registry->GetTagId("Player");
    const int platelet = registry->GetTagId("Platelet");
    // Counted from zero each frame, because held platelets stay in the volume until the repair;
    // one that leaves simply lowers the count.
    unsigned count = 0;
    for (const int entity : overlapping)
    {
        // Taking back works only while the platelets met so far in the list fall short of the
        // quota. The return skips the digit, which the next full Update sets from a new count.
        if (HasTag(*registry, entity, player) && count < PlateletQuota && InteractPressed())
        {
            RecallPlatelets(registry, platelet);
            return;
        }
        if (!HasTag(*registry, entity, platelet) ||
            !registry->HasComponent<AIStateComponent>(entity))
            continue;
        AIStateComponent& state = registry->GetComponent<AIStateComponent>(entity);
        const int now = state.mAIState.GetSelectedIndex();
        if (now != kCellThrown && now != kCellDeployed)
            continue;
        // Places are full. With a quota of 2, a third platelet already deployed here is moved on
        // to kCellRecall; Repair uses up those in kCellDeployed, so the extra one is spared. A
        // thrown one is left as it is.
        if (count >= PlateletQuota)
        {
            if (now == kCellDeployed && state.mDeployedSwitchID == owner)
                state.mAIState.Select(kCellRecall);
            continue;
        }
        // The state becomes kCellDeployed further down, so the landing sound starts once per throw
        // and not each frame.
        if (now == kCellThrown && registry->HasComponent<Audio>(owner))
            AudioSystem::GetInstance().RestartSlot(registry->GetComponent<Audio>(owner), 1);
        // A thrown platelet is only marked as deployed in its first frame and takes its place in
        // the next. The place follows the running count, so when one leaves, the platelets after
        // it in the list move up.
        if (now == kCellDeployed && count < mTetherPoints.size())
        {
            const float3 point = mTetherPoints[count];
            if (registry->HasComponent<Transform>(entity))
            {
                Transform& transform = registry->GetComponent<Transform>(entity);
                transform.mPosition = point;
                transform.mDirty = true;
            }
            if (registry->HasComponent<RigidBody>(entity))
            {
                RigidBody& body = registry->GetComponent<RigidBody>(entity);
                // The body is moved along with the transform, with its offset added, so that the
                // two do not drift apart.
                body.SetWorldOrigin(point + body.mOffset);
            }
            state.mSavedPosition = point;
        }
        // Binds the cell to this object. The surplus test above compares this id, and RecallCell
        // resets it to -1.
        state.mDeployedSwitchID = owner;
        state.mAIState.Select(kCellDeployed);
        ++count;
        // Simulation is turned off so physics does not push the platelet off its place; a body
        // already asleep or disabled is left alone.
        if (registry->HasComponent<RigidBody>(entity))
        {
            RigidBody& body = registry->GetComponent<RigidBody>(entity);
            const int activation = body.GetActivationState();
            if (activation != kSleeping && activation != kDisableSimulation)
                body.SetActivationState(kDisableSimulation);
        }
    }
    // Copied because the digit is updated after the burst emitter, when members can no longer be
    // relied on.
    const unsigned quota = PlateletQuota;
    if (count >= quota)
    {
        std::vector<int>& obstacles = TolvekEngine::NavMeshSystem::GetInstance().mDynamicObstacles;
        if (std::find(obstacles.begin(), obstacles.end(), owner) == obstacles.end())
            obstacles.push_back(owner);
        Repair(registry, platelet);
        // The burst's adds may move this instance: nothing of it is used after.
        SpawnBurstEmitter(registry, owner);
    }
    // Surplus platelets are not counted, so count stops at the quota: 4 needed and 1 held shows 3.
    ShowNumber(*registry, owner, count >= quota ? 0u : quota - count);
}

// Clearing broken stops Update from counting. Nothing here spawns or adds, so members can be used
// throughout.
void BrokenObjectScript::Repair(EntityRegistry* registry, int plateletTag)
{
    if (registry == nullptr)
        return;
    broken = false;
    SetVolumeOn(*registry, mOwner, true);
    PlaySlot(*registry, mOwner, 3);
    ShowModel(*registry, mOwner, FixedModel);
    // Update has already changed the counted thrown platelets to kCellDeployed, so this state test
    // finds them too.
    for (const int entity : Overlapping(*registry, mOwner))
        if (HasTag(*registry, entity, plateletTag) &&
            registry->HasComponent<AIStateComponent>(entity) &&
            StateOf(*registry, entity) == kCellDeployed)
            registry->DestroyEntityDeferred(entity);
}

// Goes by tag alone, so a platelet that is merely passing through the volume is reset as well,
// whatever its state.
void BrokenObjectScript::RecallPlatelets(EntityRegistry* registry, int plateletTag)
{
    if (registry == nullptr)
        return;
    for (const int entity : Overlapping(*registry, mOwner))
        if (HasTag(*registry, entity, plateletTag))
            RecallCell(*registry, entity);
}

// Does nothing when the object is already broken, so repeated calls do not hand out more
// platelets.
void BrokenObjectScript::Break(EntityRegistry* registry)
{
    if (registry == nullptr || broken)
        return;
    // Members are read and written before the spawn loop; after it only locals such as this one
    // are used.
    const int owner = mOwner;
    PlaySlot(*registry, owner, 2);
    broken = true;
    SetVolumeOn(*registry, owner, false);
    ShowModel(*registry, owner, BrokenModel);

    // Copies: each spawn may move this instance.
    const std::string prefab = PrefabToSpawn.c_str();
    const unsigned quota = PlateletQuota;
    const float3 at = registry->GetComponent<Transform>(owner).mPosition;
    // A quota of 3 gives three platelets, all at the object's own position. The first failed spawn
    // ends the loop, as the rest would use the same prefab.
    for (unsigned i = 0; i < quota; ++i)
        if (SpawnPlatelet(*registry, prefab, at) == -1)
            break;

    const int red = registry->GetTagId("RBC");
    for (const int entity : Overlapping(*registry, owner))
    {
        if (!HasTag(*registry, entity, red) || !registry->HasComponent<AIStateComponent>(entity))
            continue;
        AIStateComponent& state = registry->GetComponent<AIStateComponent>(entity);
        // The id test leaves out red cells that lie in this volume but are deployed on another
        // object.
        if (state.mAIState.GetSelectedIndex() != kCellDeployed || state.mDeployedSwitchID != owner)
            continue;
        if (registry->HasComponent<RigidBody>(entity))
            registry->GetComponent<RigidBody>(entity).ApplyImpulse(float3{0.0f, 10.0f, 0.0f});
        state.mAIState.Select(kCellFollow);
    }
}

// Each component is optional, and whatever the cell has is reset. It uses no instance, so other
// scripts can call it for their own cells.
void BrokenObjectScript::RecallCell(EntityRegistry& registry, int cell)
{
    // Undoes the disabled simulation of a held platelet; otherwise the cell would be told to
    // follow with a body that is not simulated.
    if (registry.HasComponent<RigidBody>(cell))
        registry.GetComponent<RigidBody>(cell).ForceActivationState(kActive);
    if (registry.HasComponent<AIStateComponent>(cell))
    {
        AIStateComponent& state = registry.GetComponent<AIStateComponent>(cell);
        state.mAIState.Select(kCellFollow);
        state.mDeployedSwitchID = -1;
    }
    if (registry.HasScript<CellBehaviourScript>(cell))
    {
        CellBehaviourScript& script = registry.GetScript<CellBehaviourScript>(cell);
        // Both directions agree with the zero rotation set below, so the cell's script and its
        // transform start out facing the same way.
        script.mMoveDirection = float3{0.0f, 0.0f, 1.0f};
        script.mFacingDirection = float3{0.0f, 0.0f, 1.0f};
    }
    if (registry.HasComponent<Transform>(cell))
    {
        Transform& transform = registry.GetComponent<Transform>(cell);
        transform.mRotation = float3{};
        // The quaternion is rebuilt from the zeroed angles, since changing mRotation alone would
        // leave the old orientation in mQuat.
        EulerDegreesToQuat(transform.mRotation, transform.mQuat);
        transform.mDirty = true;
    }
}

int BrokenObjectScript::SpawnPlatelet(EntityRegistry& registry, const std::string& prefab,
                                      const float3& point)
{
    const int cell = registry.InstantiateArchetype(prefab);
    if (cell == -1)
    {
        static std::set<std::string> reported;
        // insert reports true only for a name not yet in the set, and the set is static, so a
        // prefab that fails again stays silent.
        if (reported.insert(prefab).second)
            TV_CLIENT_LOG()->error("Platelet prefab \"{}\" did not instantiate; no platelet is "
                                   "given back",
                                   prefab);
        return -1;
    }
    if (registry.HasComponent<Transform>(cell))
    {
        Transform& transform = registry.GetComponent<Transform>(cell);
        transform.mPosition = point;
        transform.mDirty = true;
    }
    // Copied after the position is set, so the body and the picking shape are built at the
    // requested point and not where the prefab was saved.
    const Transform transform = registry.GetComponent<Transform>(cell);
    if (registry.HasComponent<RigidBody>(cell))
        registry.GetComponent<RigidBody>(cell).Create(transform, float3{}, float3{});
    if (registry.HasComponent<PickingComponent>(cell))
        registry.GetComponent<PickingComponent>(cell).Create(transform, float3{0.5f, 0.5f, 0.5f});
    if (registry.HasScript<CellBehaviourScript>(cell))
        registry.GetScript<CellBehaviourScript>(cell).Init(&registry);
    // Selected after the script's Init, so following is the final state whatever Init chose.
    if (registry.HasComponent<AIStateComponent>(cell))
        registry.GetComponent<AIStateComponent>(cell).mAIState.Select(kCellFollow);
    return cell;
}
