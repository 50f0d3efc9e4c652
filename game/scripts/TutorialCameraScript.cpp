/*
 * Plays the opening as a sequence over many Updates: camera shots, then a flight in which the
 * follow camera watches the player, then the hand-over to the player camera. mSequenceDone,
 * mArrived and mFinished mark the progress, and one Update can pass through several stages. The
 * player is frozen from the first shot and released at the hand-over. A skip sets the first two
 * flags, so the same Update runs straight into the hand-over.
 */
#include "game/scripts/TutorialCameraScript.h"

#include "engine/core/Logger.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/CameraManager.h"
#include "game/scripts/CannonScript.h"
#include "game/scripts/CutsceneShots.h"
#include "game/scripts/PlayerControllerScript.h"

#include <algorithm>

using TolvekEngine::EntityRegistry;

namespace
{

// Covers an unset index, a dead entity and one without a camera, so callers may pass an index
// straight from the settings.
bool HasCamera(EntityRegistry& registry, int camera)
{
    return camera != -1 && registry.IsAlive(camera) &&
           registry.HasComponent<CameraComponent>(camera);
}

// The camera becomes the active one and is drawn.
void ActivateAndShow(EntityRegistry& registry, int camera)
{
    Cutscene::Activate(registry, camera);
    if (HasCamera(registry, camera))
        registry.GetComponent<CameraComponent>(camera).mIsActive = true;
}

} // namespace

void TutorialCameraScript::Init(EntityRegistry*)
{
    Cutscene::LoadPaths(cutsceneFile);
    // The shots play in this order; mStep holds the position in it between Updates.
    mSequence = {camIndex1, camIndex2, camIndex3, camIndex4, camIndex5,
                 camIndex6, camIndex7, camIndex8, camIndex9};
}

void TutorialCameraScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || mFinished)
        return;
    if (!mHudHidden)
    {
        Cutscene::SetHudVisible(*registry, hudIndex, false);
        mHudHidden = true;
    }
    // Tested before the stages, so a skip works during the shots and during the flight alike.
    if (Cutscene::SkipInputFired())
    {
        mSequenceDone = true;
        mArrived = true;
        Cutscene::Activate(*registry, camPlayerIndex);
        Cutscene::Cameras().mPlaying = false;
        // Only with a cannon: the launch would have carried the player off, so a skip has to put
        // the player in place itself.
        if (cannonIndex != -1 && registry->IsAlive(cannonIndex) &&
            registry->HasScript<CannonScript>(cannonIndex))
            PutPlayerAtSpawn(*registry);
    }

    if (!mSequenceDone)
    {
        Cutscene::SetPlayerFrozen(*registry, playerIndex, true);
        // Any state but Over ends this Update, and the shots continue in the next one.
        if (Cutscene::PlayShots(*registry, mSequence, mStep) != Cutscene::ShotsState::Over)
            return;
        mSequenceDone = true;
        Cutscene::Activate(*registry, camFollowIndex);
    }

    if (!mArrived)
        Fly(*registry);

    if (!mArrived)
        return;
    Cutscene::SetPlayerFrozen(*registry, playerIndex, false);
    ActivateAndShow(*registry, camPlayerIndex);
    // From here on Update returns at once, so a later skip input has no effect.
    mFinished = true;
    Cutscene::SetHudVisible(*registry, hudIndex, true);
    Cutscene::ShowControlBorder();
}

void TutorialCameraScript::PutPlayerAtSpawn(EntityRegistry& registry)
{
    if (playerIndex == -1 || !registry.IsAlive(playerIndex) ||
        !registry.HasScript<PlayerControllerScript>(playerIndex))
        return;
    const float3 spawn = registry.GetScript<PlayerControllerScript>(playerIndex).mSpawnPoint;
    if (registry.HasComponent<RigidBody>(playerIndex))
    {
        RigidBody& body = registry.GetComponent<RigidBody>(playerIndex);
        // Only a built body has a world origin to move, while the stored position is set either
        // way. Clearing the velocity stops a player who was skipped in mid-flight.
        if (body.OwnBody() != nullptr)
            body.SetWorldOrigin(spawn + body.mOffset);
        body.SetPosition(spawn);
        body.SetVelocity(float3{});
    }
    if (registry.HasComponent<Transform>(playerIndex))
    {
        Transform& transform = registry.GetComponent<Transform>(playerIndex);
        transform.mPosition = spawn;
        transform.mDirty = true;
    }
}

void TutorialCameraScript::Fly(EntityRegistry& registry)
{
    // Without a follow camera there is no flight: the cannon stays unfired and Update hands over
    // in the same frame.
    if (camFollowIndex == -1)
    {
        mArrived = true;
        return;
    }
    if (!mCannonFired && cannonIndex != -1)
    {
        // Set before the cannon is looked up, so the launch is tried once even if the script is
        // missing.
        mCannonFired = true;
        if (registry.IsAlive(cannonIndex) && registry.HasScript<CannonScript>(cannonIndex))
            registry.GetScript<CannonScript>(cannonIndex).Launch(&registry);
        ActivateAndShow(registry, camFollowIndex);
    }

    const bool hasPlayer = playerIndex != -1 && registry.IsAlive(playerIndex);
    if (hasPlayer && HasCamera(registry, camFollowIndex) &&
        registry.HasComponent<Transform>(camFollowIndex) &&
        registry.HasComponent<Transform>(playerIndex))
    {
        CameraComponent& lens = registry.GetComponent<CameraComponent>(camFollowIndex);
        // The vector from camera to player, not normalised: a camera at (0, 5, 0) and a player at
        // (10, 5, 0) give (10, 0, 0). It is computed anew in each Update to follow the moving
        // player.
        lens.mFront = registry.GetComponent<Transform>(playerIndex).mPosition -
                      registry.GetComponent<Transform>(camFollowIndex).mPosition;
        lens.mFrontFromTransform = false;
    }
    // The player is still frozen at this stage, yet its movement is stepped from here so that the
    // flight goes on.
    if (hasPlayer && registry.HasScript<PlayerControllerScript>(playerIndex))
        registry.GetScript<PlayerControllerScript>(playerIndex).UpdateMovement(registry);

    if (!registry.HasComponent<GhostObject>(mOwner))
    {
        TV_CLIENT_LOG()->warn("Tutorial script missing GhostObject!");
        return;
    }
    const std::vector<int> inside =
        registry.GetComponent<GhostObject>(mOwner).GetOverlappingEntities();
    // The owner's volume marks the landing place; the flight ends when the player overlaps it.
    if (hasPlayer && std::find(inside.begin(), inside.end(), playerIndex) != inside.end())
        mArrived = true;
}
