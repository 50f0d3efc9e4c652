/*
 * Turns the red cells in the owner's volume into a digit and an on/off signal for one target. Init
 * builds the ring of places. Update then gathers the overlaps, deploys cells up to the quota,
 * shows the remainder and runs one of two countdowns, which end in Activate or Deactivate. The
 * cell's own AI state carries its deployment from frame to frame, and the interact key takes the
 * path through Recall instead. The owner needs a Transform and a GhostObject, as both are fetched
 * without a HasComponent check.
 */
#include "game/scripts/SwitchScript.h"

#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/ecs/ScriptList.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "game/scripts/AirventScript.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/NumberScript.h"
#include "game/scripts/PlatformScript.h"

#include <cmath>
#include <iostream>
#include <typeindex>

using TolvekEngine::AudioSystem;
using TolvekEngine::EntityRegistry;

namespace
{

// Option indices of a cell's mAIState, so they have to match the order of that enum's options.
// Only thrown and deployed cells count toward the quota; surplus cells are sent to kRecall, and
// the interact key puts deployed ones back to kFollow.
constexpr int kFollow = 1;
constexpr int kThrown = 2;
constexpr int kRecall = 3;
constexpr int kDeployed = 4;
// The interact key: player action 9 (E) or the pad's confirm button.
constexpr int kInteractAction = 9;
// Equal to kInteractAction by value only: this one indexes the input map, the other the player
// actions.
constexpr int kConfirmButton = 9;
// A counted cell answers collisions with the other cells again.
constexpr int kCellGroup = 64;
// The degree factor of the engine's Euler angles (slightly below pi / 180).
constexpr float kDegree = 0.017453279f;
constexpr float3 kBurstRotation{4.71f, 0.0f, 0.0f};

// The frame's length in seconds, from timing entry 0 in nanoseconds: 16,000,000 gives 0.016. When
// the entry is missing, find adds none and the result is 0, which holds the countdowns still for
// that frame.
float FrameDelta()
{
    const auto& timings = TolvekEngine::TimeSystem::GetInstance().mTimings;
    const auto frame = timings.find(0);
    return frame != timings.end() ? static_cast<float>(frame->second * 1e-9) : 0.0f;
}

// The entity must have Tags; the callers test that first. An id of -1 matches nothing, so a tag
// name without an id cannot match an entity whose own id is -1.
bool HasTag(EntityRegistry* registry, int entity, int tagId)
{
    return tagId != -1 && registry->GetComponent<Tags>(entity).mTagId == tagId;
}

bool InteractPressed()
{
    if (TolvekEngine::CharacterControllerSystem::GetInstance().IsActionPressed(kInteractAction))
        return true;
    return TolvekEngine::InputSystem::GetInstance().mInputMap.GetBoolIsNew(kConfirmButton);
}

// A platform that a switch can start or return: a built body that answers contacts.
bool PlatformCanMove(EntityRegistry* registry, int platform)
{
    if (!registry->HasComponent<RigidBody>(platform))
        return false;
    const RigidBody& body = registry->GetComponent<RigidBody>(platform);
    return body.OwnBody() != nullptr && !body.HasNoContactResponse();
}

// An entity without Audio is passed over in silence, so callers need no test of their own.
void RestartSlot0(EntityRegistry* registry, int entity)
{
    if (registry->HasComponent<Audio>(entity))
        AudioSystem::GetInstance().RestartSlot(registry->GetComponent<Audio>(entity), 0);
}

// The fallback for entities without an EmitterComponent; fields not set here keep that component's
// defaults. The particle model is the one Init loads by name, so a new name has to be changed in
// both places.
EmitterComponent BurstPreset()
{
    EmitterComponent preset;
    preset.lifeTime = 0.9f;
    preset.lifeRemaining = 0.9f;
    preset.particleLifeTimeLow = 0.5f;
    preset.particleLifeTimeHigh = 0.6f;
    preset.spawnInterval = 1.0f;
    preset.particleName = "Vox_Sphere";
    preset.particleMaterialName = "RED_PBR";
    preset.numOfParticlesPerInterval = 10;
    preset.startSpawnRadius = 1.0f;
    preset.endSpawnRadius = 5.0f;
    preset.forceStr = 50.0f;
    preset.particleScaleStart = 1.5f;
    preset.particleScaleEnd = 1.01f;
    preset.isSphere = false;
    return preset;
}

// The entity's NumberScript, or null when it has none: one look-up of the list per frame.
NumberScript* NumberOf(EntityRegistry* registry, int entity)
{
    auto* list = registry->mScriptSection.FindTypedList<NumberScript>();
    return list != nullptr && list->Has(entity) ? &list->Get(entity) : nullptr;
}

// Gives the digit the material unless it has it already.
void SetDigitMaterial(EntityRegistry* registry, const NumberScript* number, const char* material)
{
    if (number == nullptr || number->mDigitEntity < 0 ||
        !registry->HasComponent<RenderComponent>(number->mDigitEntity))
        return;
    RenderComponent& component = registry->GetComponent<RenderComponent>(number->mDigitEntity);
    // Update asks for a material each frame, so the engine is called only on a change. A matching
    // name with a negative index still goes through UpdateMaterial, because the name alone does
    // not prove that a material is assigned.
    if (component.mMaterialName == material && component.mMaterialIndex >= 0)
        return;
    TolvekEngine::RenderEngine::GetInstance().UpdateMaterial(component, material);
}

// Null means that the type has no target kind, which Activate and Deactivate use as their test. A
// new kind needs a case here, in HasTargetScript and in the switches of both those methods.
const char* TargetScriptName(int type)
{
    switch (type)
    {
    case SwitchScript::kPlatform:
        return "PlatformScript";
    case SwitchScript::kGate:
        return "GateScript";
    case SwitchScript::kAirvent:
        return "AirventScript";
    default:
        return nullptr;
    }
}

} // namespace

void SwitchScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mActivationTimer = ActivationDelay;
    mDeactivationTimer = DeactivationDelay;
    mPosition = registry->GetComponent<Transform>(mOwner).mPosition;

    // The ring: one place per unit of the quota, radius 3, the first at +3 on z. A quota read
    // from a negative number would be billions of places: the ring stops at the world's size.
    unsigned places = RBCQuota;
    if (places > kMaxRingPoints)
    {
        TV_CLIENT_LOG()->warn("SwitchScript (entity {0}): RBCQuota {1} is more cells than the "
                              "world can hold; the ring has {2} places",
                              mOwner, RBCQuota, kMaxRingPoints);
        places = kMaxRingPoints;
    }
    if (places > 0)
    {
        // A quota of 4 gives steps of 90 degrees: the places lie at +3 on z, -3 on x, -3 on z and
        // +3 on x from the centre.
        const float step = (360.0f / static_cast<float>(RBCQuota)) * kDegree;
        float angle = 0.0f;
        mTetherPoints.reserve(mTetherPoints.size() + places);
        for (unsigned i = 0; i < places; ++i)
        {
            mTetherPoints.push_back(float3{mPosition.x - kRingRadius * std::sin(angle), mPosition.y,
                                           mPosition.z + kRingRadius * std::cos(angle)});
            angle += step;
        }
    }

    if (registry->HasScript<NumberScript>(mOwner))
        registry->GetScript<NumberScript>(mOwner).SetNumber(registry, RBCQuota);
    TolvekEngine::RenderEngine::GetInstance().mModelManager.LoadModelByName("Vox_Sphere");

    // Only reported: the switch still counts cells and shows its number, and Activate and
    // Deactivate repeat the test before they touch the target.
    if (SwitchTether >= 0 && !HasTargetScript(registry))
    {
        if (const char* script = TargetScriptName(TargetType.GetSelectedIndex()))
            TV_CLIENT_LOG()->warn("SwitchScript (entity {0}): SwitchTether {1} has no {2}; the "
                                  "switch starts nothing",
                                  mOwner, SwitchTether, script);
    }
}

void SwitchScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    NumberScript* const number = NumberOf(registry, mOwner);

    // 1. A volume switched off (by a broken object) shows a purple digit and does nothing.
    if (!registry->GetComponent<GhostObject>(mOwner).ScriptFlag)
    {
        SetDigitMaterial(registry, number, "PURPLE_PBR");
        return;
    }
    // 2.
    if (IsLocked)
        return;

    // 3. and 4. Count the red cells in the volume.
    std::vector<int>& inside = mInside;
    registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities(inside);
    // The ids come in the order of the names given to mTagIds: "Player" first, then "RBC".
    const auto& tagIds = mTagIds.Ids(registry->mTagManager);
    const int playerTag = tagIds[0];
    const int redTag = tagIds[1];
    unsigned count = 0;
    for (const int cell : inside)
    {
        if (!registry->HasComponent<Tags>(cell))
            continue;
        // Recall ends the frame: digit and countdowns stay as they were. Cells that came before
        // the player in the list may have just been deployed, and Recall catches them as well
        // because it walks the overlaps again.
        if (HasTag(registry, cell, playerTag) && InteractPressed())
        {
            Recall(registry);
            return;
        }
        if (!registry->HasComponent<AIStateComponent>(cell) || !HasTag(registry, cell, redTag))
            continue;
        const int state =
            registry->GetComponent<AIStateComponent>(cell).mAIState.GetSelectedIndex();
        if (state != kThrown && state != kDeployed)
            continue;
        // The quota is filled in overlap order. Of the surplus, only cells deployed at this very
        // switch are sent away; thrown ones and those of another switch are left alone. Stopping
        // here also keeps count from passing RBCQuota, so the unsigned subtraction for the digit
        // cannot wrap.
        if (count >= RBCQuota)
        {
            AIStateComponent& ai = registry->GetComponent<AIStateComponent>(cell);
            if (state == kDeployed && ai.mDeployedSwitchID == mOwner)
                ai.mAIState.Select(kRecall);
            continue;
        }
        // Heard once per landing, because the same pass selects kDeployed and the cell no longer
        // counts as thrown in the next frame.
        if (state == kThrown && registry->HasComponent<Audio>(cell))
            AudioSystem::GetInstance().RestartSlot(registry->GetComponent<Audio>(cell), 1);
        ++count;
        if (registry->HasComponent<RigidBody>(cell))
        {
            RigidBody& body = registry->GetComponent<RigidBody>(cell);
            // Sideways motion stops while the vertical speed is kept, so a cell caught in the air
            // goes on falling.
            body.SetVelocity(float3{0.0f, body.GetVelocity().y, 0.0f});
            int group = 0;
            int mask = 0;
            if (body.GetCollisionFilter(group, mask))
                body.SetCollisionFilter(group, mask | kCellGroup);
        }
        AIStateComponent& ai = registry->GetComponent<AIStateComponent>(cell);
        // count already includes this cell, so the third one counted takes mTetherPoints[2]. The
        // size test covers a quota above kMaxRingPoints, where the ring has fewer places than the
        // switch accepts cells; those beyond it are deployed where they are.
        if (state == kDeployed && count - 1 < mTetherPoints.size())
        {
            // A cell deployed already stands on its ring place (a thrown one from the next
            // frame on, once it counts as deployed).
            const float3 place = mTetherPoints[count - 1];
            if (registry->HasComponent<Transform>(cell))
            {
                Transform& transform = registry->GetComponent<Transform>(cell);
                transform.mPosition = place;
                transform.mDirty = true;
            }
            if (registry->HasComponent<RigidBody>(cell))
            {
                RigidBody& body = registry->GetComponent<RigidBody>(cell);
                // The body's origin lies at the Transform's position plus mOffset, so both are
                // moved together to keep them in agreement.
                body.SetWorldOrigin(float3{place.x + body.mOffset.x, place.y + body.mOffset.y,
                                           place.z + body.mOffset.z});
            }
            ai.mSavedPosition = place;
        }
        // The surplus branch above relies on this id to recognise the cells of this switch.
        ai.mDeployedSwitchID = mOwner;
        ai.mAIState.Select(kDeployed);
    }

    // 5. The number still missing, in red.
    if (number != nullptr)
        number->SetNumber(registry, RBCQuota - count);
    SetDigitMaterial(registry, number, "RED_PBR");

    // 6. to 8. The countdowns; each is re-armed only when it fires.
    if (SwitchTether < 0)
        return;
    const float delta = FrameDelta();
    // A count that changes sides pauses a countdown and does not reset it: with a delay of 1
    // second, 0.6 seconds filled, a gap and another 0.4 seconds use it up. The timer has to fall
    // below zero first, so the switch fires on a later frame, even with a delay of 0. A quota of 0
    // is met by an empty volume.
    if (count >= RBCQuota)
    {
        if (mActivationTimer >= 0.0f)
        {
            mActivationTimer -= delta;
        }
        else if (!mActivated)
        {
            Activate(registry);
            mActivationTimer = ActivationDelay;
            SpawnBurstEmitter(registry, mOwner);
        }
    }
    else
    {
        if (mDeactivationTimer >= 0.0f)
        {
            mDeactivationTimer -= delta;
        }
        else if (mActivated)
        {
            Deactivate(registry);
            mDeactivationTimer = DeactivationDelay;
        }
    }
}

void SwitchScript::Activate(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // Set before the target is looked at, so a switch whose target is missing or cannot move
    // counts as activated and does not try again each frame.
    mActivated = true;
    if (registry->HasComponent<Audio>(mOwner))
        AudioSystem::GetInstance().PlaySlot(registry->GetComponent<Audio>(mOwner), 0);
    const int type = TargetType.GetSelectedIndex();
    if (TargetScriptName(type) == nullptr)
    {
        std::cout << "no such script found." << std::endl;
        return;
    }
    if (!HasTargetScript(registry))
        return;
    switch (type)
    {
    case kPlatform:
    {
        // Tested before the sound and the flags, so a platform that cannot move is left untouched.
        if (!PlatformCanMove(registry, SwitchTether))
            return;
        PlatformScript& platform = registry->GetScript<PlatformScript>(SwitchTether);
        RestartSlot0(registry, SwitchTether);
        registry->GetComponent<RigidBody>(SwitchTether).SetVelocity(platform.movementspeed);
        platform.mSwitchedOn = true;
        // The two flags are opposites and follow the sign of the speed: an x of 2 moves forward,
        // while a y of -2 with x at 0 moves back.
        const bool forward = platform.movementspeed.x > 0.0f || platform.movementspeed.y > 0.0f;
        platform.mMovingForward = forward;
        platform.mMovingBack = !forward;
        return;
    }
    case kGate:
        registry->GetScript<GateScript>(SwitchTether).SetOpen(registry, true);
        return;
    case kAirvent:
        registry->GetScript<AirventScript>(SwitchTether).Activate(registry);
        return;
    default:
        return;
    }
}

void SwitchScript::Deactivate(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mActivated = false;
    const int type = TargetType.GetSelectedIndex();
    if (TargetScriptName(type) == nullptr)
    {
        std::cout << "no such script found." << std::endl;
        return;
    }
    if (!HasTargetScript(registry))
        return;
    switch (type)
    {
    case kPlatform:
    {
        PlatformScript& platform = registry->GetScript<PlatformScript>(SwitchTether);
        // Cleared before the body is tested, so the platform is switched off and its delay dropped
        // even when it cannot be sent back.
        platform.mSwitchedOn = false;
        platform.mDelayTimer = 0.0f;
        if (!PlatformCanMove(registry, SwitchTether))
            return;
        const float3 position = registry->GetComponent<Transform>(SwitchTether).mPosition;
        // A platform within 0.1 of its start on x and y counts as home and gets neither a return
        // speed nor a sound: with a start y of 0, a y of 0.08 stays and 0.5 is sent back.
        if (std::fabs(position.y - platform.startpos.y) <= 0.1f &&
            std::fabs(position.x - platform.startpos.x) <= 0.1f)
            return;
        // The reverse of what Activate sets: a speed of (0, 2, 0) returns with (0, -2, 0), and the
        // flags swap with it.
        const float3 back{-platform.movementspeed.x, -platform.movementspeed.y,
                          -platform.movementspeed.z};
        registry->GetComponent<RigidBody>(SwitchTether).SetVelocity(back);
        RestartSlot0(registry, SwitchTether);
        const bool forward = platform.movementspeed.x > 0.0f || platform.movementspeed.y > 0.0f;
        platform.mMovingForward = !forward;
        platform.mMovingBack = forward;
        return;
    }
    case kGate:
        registry->GetScript<GateScript>(SwitchTether).SetOpen(registry, false);
        return;
    case kAirvent:
        registry->GetScript<AirventScript>(SwitchTether).Deactivate(registry);
        return;
    default:
        return;
    }
}

// Leaves mActivated and the target alone. Once the cells no longer count, Update finds too few of
// them and its deactivation countdown switches the target off.
void SwitchScript::Recall(EntityRegistry* registry)
{
    const std::vector<int> inside =
        registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities();
    const int redTag = mTagIds.Ids(registry->mTagManager)[1];
    for (const int cell : inside)
    {
        if (!registry->HasComponent<Tags>(cell) || !HasTag(registry, cell, redTag) ||
            !registry->HasComponent<AIStateComponent>(cell))
            continue;
        AIStateComponent& ai = registry->GetComponent<AIStateComponent>(cell);
        // Cells in another state, such as thrown ones that have not been counted yet, keep that
        // state.
        if (ai.mAIState.GetSelectedIndex() != kDeployed)
            continue;
        ai.mAIState.Select(kFollow);
        if (registry->HasScript<CellBehaviourScript>(cell))
        {
            CellBehaviourScript& behaviour = registry->GetScript<CellBehaviourScript>(cell);
            // Both directions point along +z to agree with the zero rotation given to the
            // Transform below.
            behaviour.mMoveDirection = float3{0.0f, 0.0f, 1.0f};
            behaviour.mFacingDirection = float3{0.0f, 0.0f, 1.0f};
        }
        if (registry->HasComponent<Transform>(cell))
        {
            Transform& transform = registry->GetComponent<Transform>(cell);
            transform.mRotation = float3{};
            // The quaternion is derived from the Euler angles, so it has to be computed again
            // after they change.
            EulerDegreesToQuat(transform.mRotation, transform.mQuat);
            transform.mDirty = true;
        }
    }
}

// Guards the GetScript calls in Activate and Deactivate, which fetch the target's script without a
// further test.
bool SwitchScript::HasTargetScript(EntityRegistry* registry) const
{
    switch (TargetType.GetSelectedIndex())
    {
    case kPlatform:
        return registry->HasScript<PlatformScript>(SwitchTether);
    case kGate:
        return registry->HasScript<GateScript>(SwitchTether);
    case kAirvent:
        return registry->HasScript<AirventScript>(SwitchTether);
    default:
        return false;
    }
}

// The entity must have a Transform; an EmitterComponent is optional.
void SpawnBurstEmitter(EntityRegistry* registry, int entity)
{
    if (registry == nullptr)
        return;
    // Copies: the spawn grows the lists these values live in.
    const EmitterComponent preset = registry->HasComponent<EmitterComponent>(entity)
                                        ? registry->GetComponent<EmitterComponent>(entity)
                                        : BurstPreset();
    const float3 position = registry->GetComponent<Transform>(entity).mPosition;
    TolvekEngine::ParticleSystem::GetInstance().SpawnEmitter(position, preset, kBurstRotation);
}
