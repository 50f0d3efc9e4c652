/*
 * Runs a platform back and forth around its starting height and carries its riders. Update works
 * in a fixed order: match riders to a descent, count down a pause and reverse at its end, then
 * test for the end of travel, which stops the body and starts the next pause. mMovingForward and
 * mMovingBack hold the direction and mDelayTimer the pause. HoldRiders serves both the descent and
 * the stop, with the vertical speed the riders are to have.
 */
#include "game/scripts/PlatformScript.h"

#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/systems/AudioSystem.h"

using TolvekEngine::EntityRegistry;

namespace
{

// Both are compared with the selected index of a rider's AI state, so they must agree with the
// numbering of those states.
constexpr int kFollow = 1;
constexpr int kStuckOnLift = 9;

// A body that can move the platform: present, built and answering contacts.
bool CanMove(EntityRegistry* registry, int platform)
{
    if (!registry->HasComponent<RigidBody>(platform))
        return false;
    const RigidBody& body = registry->GetComponent<RigidBody>(platform);
    return body.OwnBody() != nullptr && !body.HasNoContactResponse();
}

void RestartMotionSound(EntityRegistry* registry, int platform)
{
    if (registry->HasComponent<Audio>(platform))
        TolvekEngine::AudioSystem::GetInstance().RestartSlot(
            registry->GetComponent<Audio>(platform), 0);
}

} // namespace

void PlatformScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    mMovingForward = false;
    mMovingBack = false;
    // Both travel limits are measured from this height, so it has to be recorded before the
    // platform moves.
    startpos = registry->GetComponent<Transform>(mOwner).mPosition;
    // HoldRiders fetches the ghost object without a check and relies on this one being there.
    if (!registry->HasComponent<GhostObject>(mOwner))
        registry->AddComponent<GhostObject>(mOwner);
}

void PlatformScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const bool hasBody = registry->HasComponent<RigidBody>(mOwner) &&
                         registry->GetComponent<RigidBody>(mOwner).OwnBody() != nullptr;

    // 1. Descent: riders go down with the platform.
    if (mSwitchedOn && hasBody)
    {
        const float vy = registry->GetComponent<RigidBody>(mOwner).GetVelocity().y;
        // Passing on the platform's own falling speed keeps riders from being left in the air
        // above it.
        if (vy < 0.0f)
            HoldRiders(registry, vy);
    }

    // 2. Pause. A pause ends in a reversal at 0 or below; the end of travel starts it at one
    // frame at least, so every pause ends (a delayTime of 0 or less reverses a frame later).
    if (mDelayTimer > 0.0f)
    {
        mDelayTimer -= kTick;
        if (mDelayTimer <= 0.0f)
        {
            mDelayTimer = 0.0f;
            // The old direction is saved because both flags are rewritten from it. If neither flag
            // was set, the platform sets off forward.
            const bool forward = mMovingForward;
            mMovingForward = !forward;
            mMovingBack = forward;
            const float3 velocity =
                forward ? float3{-movementspeed.x, -movementspeed.y, -movementspeed.z}
                        : movementspeed;
            if (registry->HasComponent<RigidBody>(mOwner))
                registry->GetComponent<RigidBody>(mOwner).SetVelocity(velocity);
            RestartMotionSound(registry, mOwner);
            return;
        }
    }

    // 3. Nothing stops a platform that cannot or does not move, or one without vertical speed.
    if (!CanMove(registry, mOwner) || !registry->GetComponent<RigidBody>(mOwner).IsMoving() ||
        movementspeed.y == 0.0f)
        return;

    // 4. End of travel.
    const float y = registry->GetComponent<Transform>(mOwner).mPosition.y;
    // Each limit counts only in its own direction, so a platform that has just reversed above the
    // top is not stopped there again. With a start of 10 and thresholds of 5 up and 2 down, it
    // stops above 15 or below 8.
    const bool pastTop = mMovingForward && y > startpos.y + maxMovementThreshold;
    const bool pastBottom = mMovingBack && y < startpos.y - minMovementThreshold;
    if (!pastTop && !pastBottom)
        return;
    if (registry->HasComponent<Audio>(mOwner))
        TolvekEngine::AudioSystem::GetInstance().StopSlot(registry->GetComponent<Audio>(mOwner), 0);
    registry->GetComponent<RigidBody>(mOwner).Stop();
    // A platform that is switched off gets no pause, so no reversal follows and it stays where it
    // stopped.
    if (mSwitchedOn)
    {
        mDelayTimer = delayTime > kTick ? delayTime : kTick;
        // A speed of 0 ends the riders' fall together with the platform's.
        HoldRiders(registry, 0.0f);
    }
}

void PlatformScript::HoldRiders(EntityRegistry* registry, float vy)
{
    const auto& tagIds = mRiderTags.Ids(registry->mTagManager);
    const std::vector<int> inside =
        registry->GetComponent<GhostObject>(mOwner).GetOverlappingEntities();
    for (const int rider : inside)
    {
        if (!registry->HasComponent<Tags>(rider))
            continue;
        const int tag = registry->GetComponent<Tags>(rider).mTagId;
        bool isRider = false;
        // An id of -1 is passed over, so an entity whose own mTagId is -1 does not become a rider
        // by matching it.
        for (const int id : tagIds)
            isRider = isRider || (id != -1 && tag == id);
        if (!isRider)
            continue;
        if (registry->HasComponent<AIStateComponent>(rider))
        {
            AIStateComponent& state = registry->GetComponent<AIStateComponent>(rider);
            const int current = state.mAIState.GetSelectedIndex();
            // This runs on every update of a descent. Without the kStuckOnLift test the second
            // pass would save that state as the previous one and lose what the rider was doing
            // before; followers keep their state.
            if (current != kFollow && current != kStuckOnLift)
            {
                state.mDeployedSwitchID = mOwner;
                state.mAIPrevState.Select(static_cast<uint32_t>(current));
                state.mAIState.Select(kStuckOnLift);
            }
        }
        if (registry->HasComponent<RigidBody>(rider))
        {
            RigidBody& body = registry->GetComponent<RigidBody>(rider);
            // Only the vertical part is replaced: (3, -9, 1) with vy -2 becomes (3, -2, 1), so
            // riders can still walk. This applies to followers as well.
            const float3 velocity = body.GetVelocity();
            body.SetVelocity(float3{velocity.x, vy, velocity.z});
        }
    }
}
