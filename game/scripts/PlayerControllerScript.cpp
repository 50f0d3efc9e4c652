/*
 * Runs the player once a frame: look input and cameras come first, then the list of following
 * cells, walking, aiming and throwing, recruiting by touch, and the fall check. The order matters
 * because walking uses the main camera's front, and throwing uses the aim direction and the
 * follower list, all worked out earlier in the same frame. A throw spans two frames: one press
 * picks a cell and stores its throw vector, and the next frame launches it. Entity ids are tested
 * before components are written, with -1 standing for no entity.
 */
#include "game/scripts/PlayerControllerScript.h"

#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/Flock.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/GUIScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

using namespace TolvekEngine;

namespace
{

// Player actions of the character controller.
constexpr int kActionForward = 0;
constexpr int kActionBack = 1;
constexpr int kActionLeft = 2;
constexpr int kActionRight = 3;
constexpr int kActionSelectRed = 4;
constexpr int kActionSelectWhite = 5;
constexpr int kActionSelectPlatelet = 6;
constexpr int kActionThrow = 7;
constexpr int kActionAim = 8;
constexpr int kActionInteract = 9;

// Pad user buttons and axes of the input map.
constexpr int kPadThrow = 7;
// Pad numbers go to the pad calls and action numbers to the IsAction calls; the two lists are
// separate even though throw, aim and interact share 7, 8 and 9.
constexpr int kPadAim = 8;
constexpr int kPadInteract = 9;
constexpr int kPadNextType = 10;
constexpr int kPadPreviousType = 19;
constexpr int kPadNextTypeShoulder = 20;
constexpr int kPadMoveX = 11;
constexpr int kPadMoveY = 12;
constexpr int kPadLookX = 13;
constexpr int kPadLookY = 14;

constexpr int kKeyF6 = 0x75;

// Sound slots of the player's Audio.
constexpr int kSlotAim = 0;
constexpr int kSlotAirborne = 1;
constexpr int kSlotSteps = 2;
constexpr int kSlotThrow = 3;
constexpr int kFirstVoiceSlot = 5;
// With the first voice at 5 this covers slots 5 to 9. PlayVoice redraws until the slot differs
// from the last one, so this must stay at 2 or more or that loop would not end.
constexpr int kVoiceSlots = 5;
// A white cell's voices on its own Audio.
constexpr int kFirstWhiteVoiceSlot = 2;

// A held cell flies in the dynamic group and, with the cell bit of its mask flipped off, through
// the other cells.
constexpr int kHeldCellGroup = PhysicsGroups::kDynamic;
constexpr int kCellMaskBit = PhysicsGroups::kScripted;

// World height below which Respawn puts the player back at the spawn point.
constexpr float kRespawnHeight = -40.0f;
// Vertical speeds between -0.5 and 0.5 count as standing; a fall begins below -0.5, so slow
// sinking in the air is neither landed nor falling.
constexpr float kLandedSpeed = 0.5f;
constexpr float kFallingSpeed = -0.5f;
constexpr float kEpsilon = 1.1920929e-07f;
// Half of the world's gravity of 9.8: a launch speed of sqrt(distance x 4.9) up and across
// lands the cell distance away at its launch height.
constexpr float kHalfGravity = 4.9f;
// Multiplies playerSpeed when a launched player is steered by force instead of by setting the
// velocity.
constexpr float kLaunchForceFactor = 5.0f;
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

constexpr std::string_view kRedTag = "RBC";
constexpr std::string_view kWhiteTag = "WBC";
constexpr std::string_view kPlateletTag = "Platelet";
// The tag of each selectable cell type, by type number.
constexpr std::array<std::string_view, 3> kTypeTags{kRedTag, kPlateletTag, kWhiteTag};

CharacterControllerSystem& Controls()
{
    return CharacterControllerSystem::GetInstance();
}

// Both components are required because the camera code reads the position from one and writes the
// front and angles to the other.
bool IsCameraEntity(EntityRegistry& registry, int entity)
{
    return registry.HasComponent<CameraComponent>(entity) &&
           registry.HasComponent<Transform>(entity);
}

// False for zero and also for NaN, since both comparisons fail, so a bad input value is treated as
// no input.
bool IsNonZero(float value)
{
    return value > 0.0f || value < 0.0f;
}

// (x, z) turned about the up axis by degrees.
float3 RotateAboutUp(const float3& v, float degrees)
{
    // Example: (0, 0, 1) turned by 90 degrees has c = 0 and s = 1 and becomes (1, 0, 0). The
    // height of v is dropped.
    const float a = degrees * kDegreesToRadians;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

// The vector scaled to length 1; a zero vector leaves the previous value.
void NormalizeInto(const float3& v, float3& out)
{
    const float length = Length(v);
    if (length > 0.0f)
        out = v * (1.0f / length);
}

// An angle past +-180 comes back in on the other side, then the camera's own bounds hold.
void WrapAngle(CameraComponent& camera)
{
    // The overshoot is lost in the wrap: -183 becomes 180, not 177.
    float& angle = camera.mAngleAroundPlayer;
    if (angle <= -180.0f)
        angle = 180.0f;
    else if (angle >= 180.0f)
        angle = -180.0f;
    // Tested after the wrap, so the result lies within the camera's bounds even when they are
    // narrower than a half turn each way.
    if (angle < camera.mMinAngle)
        angle = camera.mMinAngle;
    else if (angle > camera.mMaxAngle)
        angle = camera.mMaxAngle;
}

// The first entity of the tag's set, and its count, or an empty range for an unknown tag.
struct TagRange
{
    // Borrowed from the tag's set, not a copy: adding or removing members of that tag while a loop
    // walks the range can leave the pointer stale.
    const int* mBegin = nullptr;
    int mCount = 0;
};

TagRange TagMembers(EntityRegistry& registry, std::string_view tag)
{
    // The lookup result is dereferenced further down, after both the unknown id and the missing
    // set have been ruled out.
    const int id = registry.GetTagId(tag);
    const auto found = registry.mTagManager.mSets.find(id);
    if (id == -1 || found == registry.mTagManager.mSets.end())
        return {};
    return {found->second.mDense.data(), found->second.mCount};
}

// Whether the entity's tag is the named one; an unknown name matches nothing.
bool HasTag(EntityRegistry& registry, int entity, std::string_view tag)
{
    const int id = registry.GetTagId(tag);
    return id != -1 && registry.HasComponent<Tags>(entity) &&
           registry.GetComponent<Tags>(entity).mTagId == id;
}

// Does not test for the component; callers check for AIStateComponent first.
int StateOf(EntityRegistry& registry, int entity)
{
    return registry.GetComponent<AIStateComponent>(entity).mAIState.GetSelectedIndex();
}

// An entity without an AIStateComponent is skipped silently, so callers need no test of their own.
void SetState(EntityRegistry& registry, int entity, int state)
{
    if (registry.HasComponent<AIStateComponent>(entity))
        registry.GetComponent<AIStateComponent>(entity).mAIState.Select(
            static_cast<std::uint32_t>(state));
}

// A cell that is thrown or recruited faces forward again and heads the given way.
void ResetCellFacing(EntityRegistry& registry, CellBehaviourScript& cell, const float3& move)
{
    // The facing direction and the rotation are reset together, so the cell's logic and its drawn
    // pose agree. Only the move direction differs between callers: the throw's horizontal part, or
    // +z for a recruited cell.
    cell.mFacingDirection = {0.0f, 0.0f, 1.0f};
    cell.mMoveDirection = move;
    if (registry.HasComponent<Transform>(cell.mOwner))
    {
        Transform& transform = registry.GetComponent<Transform>(cell.mOwner);
        transform.mRotation = {};
        // The quaternion is rebuilt from the zeroed Euler angles; resetting one without the other
        // would leave the two at odds.
        EulerDegreesToQuat(transform.mRotation, transform.mQuat);
        transform.mDirty = true;
    }
}

// The body's vertical speed: 0 without a body.
float VerticalSpeed(const RigidBody& body)
{
    return body.GetVelocity().y;
}

} // namespace

void PlayerControllerScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    // Reports a bad camera id and changes nothing; later code tests the cameras again before
    // writing to them.
    const auto warnCamera = [&](const char* member, int id)
    {
        if (!IsCameraEntity(*registry, id))
            TV_CLIENT_LOG()->warn("PlayerControllerScript: player {0}: {1} {2} is not an entity "
                                  "with a CameraComponent and a Transform; that camera is left "
                                  "alone",
                                  mOwner, member, id);
    };
    warnCamera("wideCamera", wideCamera);
    warnCamera("aimCamera", aimCamera);
    warnCamera("mainCamera", mainCamera);
    if (guiMain != -1 && !registry->HasScript<GUIScript>(guiMain))
        TV_CLIENT_LOG()->warn("PlayerControllerScript: player {0}: guiMain {1} has no "
                              "GUIScript; the HUD is not written",
                              mOwner, guiMain);

    RenderEngine& render = RenderEngine::GetInstance();
    if (IsCameraEntity(*registry, wideCamera))
        render.mCameraManager.SetActiveCamera(wideCamera);
    // The camera bodies follow the cameras through the level and must never push anything.
    for (const int camera : {wideCamera, aimCamera})
    {
        if (registry->HasComponent<RigidBody>(camera))
        {
            RigidBody& body = registry->GetComponent<RigidBody>(camera);
            // A RigidBody component may have no body of its own yet, and then there is nothing to
            // set the flag on.
            if (body.OwnBody() != nullptr)
                body.SetNoContactResponse(true);
        }
    }
    render.UpdateRender2DAnchors();
    render.UpdateTextAnchors();
    // Respawn returns the player here, so the Transform must hold the starting position before
    // Init runs.
    mSpawnPoint = registry->GetComponent<Transform>(mOwner).mPosition;
    mFrozen = false;
}

// A frozen player skips the whole frame, cameras and HUD counts included. CountFollowers must stay
// ahead of UpdateAimAndThrow, because PickCell searches the list it builds, and UpdateCamera ahead
// of both users of its directions.
void PlayerControllerScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || mFrozen)
        return;
    UpdateCamera(*registry);
    CountFollowers(*registry);
    UpdateMovement(*registry);
    UpdateAimAndThrow(*registry);
    CollectCells(*registry);
    Respawn(*registry);
    // Tests for the key being down, not for a fresh press, so the summons repeats each frame while
    // it is held.
    if (InputSystem::GetInstance().IsKeyDown(kKeyF6))
        SummonAllCells(registry);
}

// Without a registry the player counts as grounded.
bool PlayerControllerScript::IsInAir(EntityRegistry* registry) const
{
    return registry != nullptr && CellBehaviourScript::IsInAir(*registry, mOwner);
}

bool PlayerControllerScript::HasHud(EntityRegistry& registry) const
{
    return guiMain != -1 && registry.HasScript<GUIScript>(guiMain);
}

// Adds the same yaw to the Euler angles and to the quaternion. The quaternion is advanced by the
// step rather than rebuilt, so a change to one must be made to the other as well.
void PlayerControllerScript::TurnPlayer(EntityRegistry& registry, float degrees)
{
    if (!registry.HasComponent<Transform>(mOwner))
        return;
    Transform& player = registry.GetComponent<Transform>(mOwner);
    player.mRotation.y += degrees;
    Quaternion turn;
    EulerDegreesToQuat({0.0f, degrees, 0.0f}, turn);
    player.mQuat *= turn;
    player.mDirty = true;
}

// Turns mouse or stick movement into player yaw, camera pitch and, while aiming, aim yaw and throw
// distance. Each axis picks its device separately, so the mouse can turn the view while the stick
// tilts it.
void PlayerControllerScript::ApplyLookInput(EntityRegistry& registry)
{
    CharacterControllerSystem& controls = Controls();
    const float2 mouse = InputSystem::GetInstance().GetMouseDelta();
    const float mx = mouse.x * controls.mMouseLookScale;
    const float my = mouse.y * controls.mMouseLookScale;
    const float lookX = controls.GetPadAxis(kPadLookX);
    const float lookY = controls.GetPadAxis(kPadLookY);
    const float sx = lookX * controls.mLookStickScaleX;
    // Negated so that the stick's vertical value can go through the same pitch and reach steps as
    // the mouse.
    const float sy = -(lookY * controls.mLookStickScaleY);

    const bool hasAim = IsCameraEntity(registry, aimCamera);
    const bool hasMain = IsCameraEntity(registry, mainCamera);
    const bool hasWide = IsCameraEntity(registry, wideCamera);
    const auto turnCamera = [&](bool valid, int entity, float amount)
    {
        if (!valid)
            return;
        CameraComponent& camera = registry.GetComponent<CameraComponent>(entity);
        camera.mAngleAroundPlayer -= amount;
        WrapAngle(camera);
    };
    // Keeps the aim within its side limits; minAimAngle must not exceed maxAimAngle, as std::clamp
    // requires.
    const auto turnAim = [&](float amount)
    { mAimYaw = std::clamp(mAimYaw - amount, minAimAngle, maxAimAngle); };

    // Horizontal: the mouse wins over the stick.
    if (IsNonZero(mx))
    {
        if (!mIsAiming)
            TurnPlayer(registry, -0.3f * mx);
        else
        {
            // Aiming turns the body at a third of the usual rate and swings the aim faster. With
            // mx = 10 the player turns by -1 degree instead of -3, the camera angles drop by 1 and
            // the aim yaw by 3.
            TurnPlayer(registry, -0.1f * mx);
            turnCamera(hasAim, aimCamera, 0.1f * mx);
            turnCamera(hasMain, mainCamera, 0.1f * mx);
            turnAim(0.3f * mx);
        }
    }
    else if (IsNonZero(sx))
    {
        if (!mIsAiming)
            TurnPlayer(registry, -sx);
        else
        {
            TurnPlayer(registry, -controls.mAimLookScaleX * sx);
            turnCamera(hasAim, aimCamera, controls.mAimLookScaleX * sx);
            turnAim(0.3f * sx);
        }
    }

    // Vertical: the wide camera's pitch, or the throw distance while aiming.
    const auto pitch = [&](float amount)
    {
        if (!hasWide)
            return;
        CameraComponent& camera = registry.GetComponent<CameraComponent>(wideCamera);
        // The limits come from the camera component, so each level can set its own tilt range.
        camera.mPitch = std::clamp(camera.mPitch + amount, camera.mMinPitch, camera.mMaxPitch);
    };
    // A positive amount brings the aim point nearer: at distance 10, my = 20 gives v = 2 and a
    // distance of 8. LaunchHeldCell takes a square root of this distance, so minAimDist must not
    // be negative.
    const auto reach = [&](float amount)
    { mAimDistance = std::clamp(mAimDistance - amount, minAimDist, maxAimDist); };
    if (IsNonZero(my))
    {
        const float v = 0.1f * my;
        if (!mIsAiming)
            pitch(v);
        else
            reach(v);
    }
    else if (IsNonZero(sy))
    {
        if (!mIsAiming)
            pitch(sy);
        else
            reach(controls.mAimLookScaleY * sy);
    }
}

// Places the wide and aim cameras around the player, derives the aim direction and aim point from
// them, and moves the main camera last, because it follows whichever of the two is in charge.
void PlayerControllerScript::UpdateCamera(EntityRegistry& registry)
{
    // Look input is ignored during a blend, so the player's yaw and the aim stay put while the
    // main camera travels between its anchors.
    if (!mCameraBlending)
        ApplyLookInput(registry);

    const Transform& player = registry.GetComponent<Transform>(mOwner);
    const RigidBody& body = registry.GetComponent<RigidBody>(mOwner);
    // The body's position excludes its offset; adding it gives the middle of the collision shape,
    // from which the head height and the aim point are measured.
    const float3 centre = body.GetPosition() + body.mOffset;
    const float3 head = centre + float3{0.0f, body.GetHalfHeight(), 0.0f};

    // Each anchor camera circles the player and is pulled in front of any wall between it and
    // the player's head.
    const auto orbit = [&](int entity)
    {
        CameraComponent& camera = registry.GetComponent<CameraComponent>(entity);
        Transform& transform = registry.GetComponent<Transform>(entity);
        OrbitCameraAroundTarget(camera, transform, player);
        float3 hit;
        // Cast from the head outwards, so the hit is the obstacle nearest the player. A result of
        // -1 means the way is clear and the orbit position stands.
        if (PhysicsSystem::GetInstance().RayCast(head, transform.mPosition, hit) != -1)
        {
            transform.mPosition = hit;
            transform.mDirty = true;
        }
        // The front is written by hand in this class, so it must not be taken from the Transform's
        // rotation.
        camera.mFrontFromTransform = false;
    };
    if (IsCameraEntity(registry, wideCamera))
    {
        orbit(wideCamera);
        CameraComponent& wide = registry.GetComponent<CameraComponent>(wideCamera);
        // Taken after the wall check, so the camera still looks at the player from its shortened
        // distance.
        NormalizeInto(player.mPosition - registry.GetComponent<Transform>(wideCamera).mPosition,
                      wide.mFront);
    }
    const bool hasAim = IsCameraEntity(registry, aimCamera);
    if (hasAim)
        orbit(aimCamera);

    const float3 wideFront = registry.GetComponent<CameraComponent>(wideCamera).mFront;
    // The height is removed first, so looking up or down does not tilt the aim. With a front of
    // (0, -0.6, 0.8) and a yaw of 0 the direction is (0, 0, 1), and a distance of 10 puts the aim
    // point 10 ahead of the body's centre. A front pointing straight up or down keeps the previous
    // direction.
    NormalizeInto(RotateAboutUp({wideFront.x, 0.0f, wideFront.z}, mAimYaw), mAimDirection);
    mAimPoint = centre + mAimDirection * mAimDistance;
    if (hasAim)
    {
        CameraComponent& aim = registry.GetComponent<CameraComponent>(aimCamera);
        // Needs both the final aim camera position and this frame's aim point, so it cannot move
        // above either.
        NormalizeInto(mAimPoint - registry.GetComponent<Transform>(aimCamera).mPosition,
                      aim.mFront);
    }

    if (IsCameraEntity(registry, mainCamera))
        PlaceMainCamera(registry, head);
}

// Moves the main camera in one of two ways: following its anchor, or blending from one anchor to
// the other by at most lerpMaxDist a frame. The step is per frame, not scaled by time.
void PlayerControllerScript::PlaceMainCamera(EntityRegistry& registry, const float3& head)
{
    const float3 p = registry.GetComponent<Transform>(mOwner).mPosition;
    const float3 w = registry.GetComponent<Transform>(wideCamera).mPosition;
    const float3 a = registry.GetComponent<Transform>(aimCamera).mPosition;
    const float3 wideFront = registry.GetComponent<CameraComponent>(wideCamera).mFront;
    const float3 aimFront = registry.GetComponent<CameraComponent>(aimCamera).mFront;
    CameraComponent& main = registry.GetComponent<CameraComponent>(mainCamera);
    Transform& mainTransform = registry.GetComponent<Transform>(mainCamera);
    const float3 m = mainTransform.mPosition;
    const float s = lerpMaxDist;

    float3 next;
    if (!mCameraBlending)
    {
        // Following an anchor: the main camera backs away from the target by at most s a frame
        // along the line to the anchor, so a camera pulled in by a wall eases back out.
        const float3 target = mBlendToAim ? head : p;
        const float3 anchor = mBlendToAim ? a : w;
        // Example: the target is 3 away, the anchor is 5 from the target and 2 from the camera,
        // and s is 0.5. The step is 0.5 and r is 3.5, so the camera lands 3.5 out on the line to
        // the anchor. When r reaches the anchor's distance, as when a wall pulls the anchor in,
        // the camera jumps to the anchor at once.
        const float step = std::min(s, Length(anchor - m));
        const float r = Length(m - target) + step;
        const float reach = Length(anchor - target);
        if (r < reach && step > kEpsilon)
            next = target + (anchor - target) * (r / reach);
        else
            next = anchor;
        // The aim camera looks at the aim point, not at the player, so its front is copied;
        // otherwise the front is worked out again from where the camera ended up.
        if (mBlendToAim)
            main.mFront = aimFront;
        else
            NormalizeInto(target - next, main.mFront);
        main.mFrontFromTransform = false;
    }
    else
    {
        const float3 to = mBlendToAim ? a : w;
        const float3 from = mBlendToAim ? w : a;
        const float3 toFront = mBlendToAim ? aimFront : wideFront;
        const float3 fromFront = mBlendToAim ? wideFront : aimFront;
        const float d = Length(to - m);
        float u = 1.0f;
        // Within one step of the goal the camera lands exactly on it with the goal's front (u
        // stays 1), and clearing the flag lets look input through again next frame.
        if (d <= s)
        {
            next = to;
            mCameraBlending = false;
        }
        else
        {
            next = m + (to - m) * (s / d);
            const float span = Length(to - from);
            // Guards the division when both anchors coincide. With anchors 10 apart and 4 left to
            // go, u is 0.6, so the front is 60 percent of the way over. The clamp covers a camera
            // that starts farther from the goal than the anchors are from each other.
            if (span > 0.0f)
                u = std::clamp(1.0f - d / span, 0.0f, 1.0f);
        }
        // A mix of two unit vectors is shorter than 1 midway and can be zero for opposite ones,
        // which is why UpdateMovement divides by the length and tests it first.
        main.mFront = fromFront + (toFront - fromFront) * u;
    }
    mainTransform.mPosition = next;
    mainTransform.mDirty = true;
}

// Rebuilds the follower list from the tag sets each frame, so cells that changed state or were
// destroyed drop out. Red cells come first, then white, then platelets.
void PlayerControllerScript::CountFollowers(EntityRegistry& registry)
{
    mFollowers.clear();
    std::array<int, 3> counts{};
    const std::array<std::string_view, 3> order{kRedTag, kWhiteTag, kPlateletTag};
    for (size_t t = 0; t < order.size(); ++t)
    {
        const TagRange members = TagMembers(registry, order[t]);
        for (int i = 0; i < members.mCount; ++i)
        {
            const int entity = members.mBegin[i];
            // The component test must come first, since StateOf reads the component without
            // checking.
            if (registry.HasComponent<AIStateComponent>(entity) &&
                StateOf(registry, entity) == kCellFollow)
            {
                mFollowers.push_back(entity);
                ++counts[t];
            }
        }
    }
    if (HasHud(registry))
    {
        GUIScript& hud = registry.GetScript<GUIScript>(guiMain);
        // The indexes follow the local order above, not the type numbers of kTypeTags, where
        // platelets are 1 and white cells 2.
        hud.mRBCCount = counts[0];
        hud.mWBCCount = counts[1];
        hud.mPlateletCount = counts[2];
    }
}

// Works out whether the player may be steered, merges keys and stick into one sideways and one
// back-and-forth value, and turns them into a velocity relative to the main camera. A launched
// player is pushed by a force instead.
void PlayerControllerScript::UpdateMovement(EntityRegistry& registry)
{
    const bool hasBodyComponent = registry.HasComponent<RigidBody>(mOwner);
    RigidBody& body = registry.GetComponent<RigidBody>(mOwner);
    const bool hasBody = hasBodyComponent && body.OwnBody() != nullptr;
    // Every body write below goes through this, so that a player without a RigidBody never
    // writes into the shared default.
    const auto setVelocity = [&](const float3& velocity)
    {
        if (hasBodyComponent)
            body.SetVelocity(velocity);
    };
    // Read once and put back in each velocity write below, so walking and stopping do not cancel
    // gravity or a jump.
    const float vy = VerticalSpeed(body);
    const bool inAir = IsInAir(&registry);
    // Both tests are needed: at the top of an arc the vertical speed is near zero while the player
    // is still in the air.
    const bool landed = std::fabs(vy) < kLandedSpeed && !inAir;

    mIsFalling = inAir && hasBody && vy < kFallingSpeed;
    if (mLaunched && landed)
        mLaunched = false;
    // Blocks steering until touchdown; the flag clears on the landing frame, and that same frame
    // goes on to read input.
    if (mWaitForLanding)
    {
        if (!landed)
            return;
        mWaitForLanding = false;
    }
    // A plain fall cannot be steered, while a launched player keeps control on the way down.
    if (mIsFalling && !mLaunched)
        return;
    const bool hasAudio = registry.HasComponent<Audio>(mOwner);
    Audio& audio = registry.GetComponent<Audio>(mOwner);
    AudioSystem& sound = AudioSystem::GetInstance();
    if (mLaunched && hasAudio)
        sound.PlaySlot(audio, kSlotAirborne);

    CharacterControllerSystem& controls = Controls();
    const bool forward = controls.IsActionDown(kActionForward);
    const bool back = controls.IsActionDown(kActionBack);
    const bool right = controls.IsActionDown(kActionRight);
    const bool left = controls.IsActionDown(kActionLeft);
    // Back is +1 and forward -1, because the angle below is measured from the direction that
    // points from the view back towards the camera. Opposite keys cancel to 0.
    float f = (back ? 1.0f : 0.0f) - (forward ? 1.0f : 0.0f);
    float s = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    const float stickY = controls.GetPadAxis(kPadMoveY) * controls.mMoveStickScaleY;
    if (IsNonZero(stickY))
    {
        // A moved stick replaces the key value on its axis instead of adding to it.
        f = -stickY;
        mStickMoving = true;
    }
    const float stickX = controls.GetPadAxis(kPadMoveX) * controls.mMoveStickScaleX;
    if (IsNonZero(stickX))
    {
        s = stickX;
        mStickMoving = true;
    }
    const bool moving = forward || back || right || left || IsNonZero(stickY) || IsNonZero(stickX);

    // Letting go of one key removes the horizontal speed it left behind; if another key is still
    // down, the end of this method sets the new velocity in the same frame.
    if (controls.IsActionReleased(kActionForward) || controls.IsActionReleased(kActionBack) ||
        controls.IsActionReleased(kActionRight) || controls.IsActionReleased(kActionLeft))
        setVelocity({0.0f, vy, 0.0f});

    const bool hasEmitter = registry.HasComponent<EmitterComponent>(mOwner);
    if (moving)
    {
        if (hasEmitter)
            registry.GetComponent<EmitterComponent>(mOwner).isActive = true;
        if (hasAudio)
            sound.PlaySlot(audio, kSlotSteps);
    }
    else
    {
        // No input stops sideways motion at once, for a launched player too; only the vertical
        // speed carries on.
        setVelocity({0.0f, vy, 0.0f});
        if (hasEmitter)
            registry.GetComponent<EmitterComponent>(mOwner).isActive = false;
        if (hasAudio)
            sound.StopSlot(audio, kSlotSteps);
    }

    // When either axis falls to zero after stick use, the leftover speed is cleared once. If the
    // other axis is still pushed, the code below sets the motion again.
    if (mStickMoving && (!IsNonZero(s) || !IsNonZero(f)))
    {
        setVelocity({0.0f, vy, 0.0f});
        mStickMoving = false;
    }

    // Leaves before the division by n, which would be zero here.
    if (!IsNonZero(s) && !IsNonZero(f))
        return;
    // The length matters only for the angle, so diagonals are no faster and a half-pushed stick
    // walks at full speed. Forward alone gives s = 0 and f = -1, an angle of 180 degrees, which
    // turns the backward direction into the way the camera looks.
    const float n = std::sqrt(s * s + f * f);
    const float angle = std::atan2(s / n, f / n) / kDegreesToRadians;
    const float3 front = registry.GetComponent<CameraComponent>(mainCamera).mFront;
    const float frontLength = Length(front);
    if (!(frontLength > 0.0f))
    {
        // A camera with no looking direction gives no way to walk.
        setVelocity({0.0f, vy, 0.0f});
        return;
    }
    // The divisor includes the front's height, so a tilted view shortens the step: a front of (0,
    // -0.6, 0.8) gives 0.8 of playerSpeed.
    const float3 away{-front.x / frontLength, 0.0f, -front.z / frontLength};
    const float3 direction = RotateAboutUp(away, angle);
    // A force adds to the motion the launch gave, where setting the velocity would wipe it out.
    if (mLaunched && moving)
    {
        if (hasBodyComponent)
            body.ApplyForce(direction * (playerSpeed * kLaunchForceFactor));
    }
    else
        setVelocity({direction.x * playerSpeed, vy, direction.z * playerSpeed});
}

// Handles cell selection, entering and leaving aim, and the two halves of a throw. Type numbers
// are 0 for red, 1 for platelets and 2 for white, as in kTypeTags.
void PlayerControllerScript::UpdateAimAndThrow(EntityRegistry& registry)
{
    CharacterControllerSystem& controls = Controls();
    InputSystem& input = InputSystem::GetInstance();

    // Selection: keys, then the wheel, then the pad.
    if (controls.IsActionPressed(kActionSelectRed))
        mSelectedCellType = 0;
    if (controls.IsActionPressed(kActionSelectPlatelet))
        mSelectedCellType = 1;
    if (controls.IsActionPressed(kActionSelectWhite))
        mSelectedCellType = 2;
    const int wheel = input.mWheelDelta;
    // Cleared once read, so the same wheel movement does not change the selection again next
    // frame.
    input.mWheelDelta = 0;
    if (wheel > 0)
        mSelectedCellType = (mSelectedCellType + 2) % 3;
    else if (wheel < 0)
        mSelectedCellType = (mSelectedCellType + 1) % 3;
    // This button wraps past the last type, while the two in the other branch stop at 0 and 2. It
    // also takes precedence over them when pressed in the same frame.
    if (controls.IsPadButtonPressed(kPadNextType))
        mSelectedCellType = (mSelectedCellType + 1) % 3;
    else
    {
        if (controls.IsPadButtonPressed(kPadPreviousType))
            mSelectedCellType = std::max(mSelectedCellType - 1, 0);
        if (controls.IsPadButtonPressed(kPadNextTypeShoulder))
            mSelectedCellType = std::min(mSelectedCellType + 1, 2);
    }
    const bool hasHud = HasHud(registry);
    if (hasHud)
        registry.GetScript<GUIScript>(guiMain).mRequestedSelection = mSelectedCellType;

    // Starts the blend back to the wide anchor; the main camera stays active and simply follows
    // that anchor afterwards.
    if (controls.IsActionReleased(kActionAim) || controls.IsPadButtonReleased(kPadAim))
    {
        mCameraBlending = true;
        mBlendToAim = false;
    }

    const bool hasAudio = registry.HasComponent<Audio>(mOwner);
    Audio& audio = registry.GetComponent<Audio>(mOwner);
    AudioSystem& sound = AudioSystem::GetInstance();
    if (controls.IsActionDown(kActionAim) || controls.IsPadButtonDown(kPadAim))
    {
        // Entering aim happens once per hold: the sound, the blend and the yaw reset would
        // otherwise restart each frame and the camera could not finish its move.
        if (!mIsAiming)
        {
            if (hasAudio)
                sound.PlaySlot(audio, kSlotAim);
            mIsAiming = true;
            if (IsCameraEntity(registry, mainCamera))
                RenderEngine::GetInstance().mCameraManager.SetActiveCamera(mainCamera);
            mCameraBlending = true;
            mBlendToAim = true;
            // Each aim starts straight ahead of the wide camera; the throw distance keeps its last
            // value.
            mAimYaw = 0.0f;
        }
    }
    else
    {
        if (hasAudio)
            sound.StopSlot(audio, kSlotAim);
        mIsAiming = false;
    }

    // Must come before the pick below, so that a cell picked in this frame is launched in the next
    // one. It also runs after aim is released, so a picked cell still leaves.
    if (mHeldCell != -1)
        LaunchHeldCell(registry);

    if (mIsAiming)
    {
        DebugLineRenderer& lines = RenderEngine::GetInstance().mDebugLines;
        DebugDrawSphere(lines, {mAimPoint, 0.1f}, {1.0f, 0.0f, 0.0f, 1.0f});
        DebugDrawCurve(lines, registry.GetComponent<Transform>(mOwner).mPosition, mAimPoint,
                       {0.0f, std::fabs(mAimDistance) * 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.5f});
        if (controls.IsActionPressed(kActionThrow) || controls.IsPadButtonPressed(kPadThrow))
            PickCell(registry);
    }
}

// White cells speak through their own Audio, the other types through the player's. Without an
// Audio on the speaker nothing plays.
void PlayerControllerScript::PlayVoice(EntityRegistry& registry, int cell, float whiteVolume,
                                       float otherVolume)
{
    AudioSystem& sound = AudioSystem::GetInstance();
    int slot = 0;
    float pitch = 1.0f;
    float volume = 0.0f;
    int speaker = mOwner;
    if (HasTag(registry, cell, kWhiteTag))
    {
        slot = kFirstWhiteVoiceSlot + Rand() % 2;
        // The pitch starts at 1 and rises with the draw; a draw of 16383 would give about 1.1.
        pitch = 1.0f + static_cast<float>(Rand()) / 163834.97f;
        volume = whiteVolume;
        speaker = cell;
    }
    else
    {
        // Redraws until the slot differs from the last one, so the same line is not heard twice in
        // a row.
        do
            slot = kFirstVoiceSlot + Rand() % kVoiceSlots;
        while (slot == mLastVoiceSlot);
        mLastVoiceSlot = slot;
        pitch = 1.2f + static_cast<float>(Rand()) / 81917.51f;
        volume = otherVolume;
    }
    if (!registry.HasComponent<Audio>(speaker))
        return;
    Audio& audio = registry.GetComponent<Audio>(speaker);
    // Pitch and volume are stored before the restart, so the new playback starts with them.
    audio.mPitch[static_cast<size_t>(slot)] = pitch;
    audio.mPersonalVol[static_cast<size_t>(slot)] = volume;
    sound.RestartSlot(audio, slot);
}

void PlayerControllerScript::LaunchHeldCell(EntityRegistry& registry)
{
    const int cell = mHeldCell;
    // Cleared before the early return, so a cell that has gone is not tried again each frame.
    mHeldCell = -1;
    // A cell destroyed since it was picked is forgotten: its id may already be someone else's.
    if (!registry.IsAlive(cell) || !registry.HasScript<CellBehaviourScript>(cell))
        return;

    PlayVoice(registry, cell, 0.5f, 0.3f);
    if (registry.HasComponent<Audio>(mOwner))
        AudioSystem::GetInstance().RestartSlot(registry.GetComponent<Audio>(mOwner), kSlotThrow);

    SetState(registry, cell, kCellThrown);
    CellBehaviourScript& script = registry.GetScript<CellBehaviourScript>(cell);
    // The throw vector was fixed when the cell was picked, so turning the view in between does not
    // change the heading.
    ResetCellFacing(registry, script, {mThrowVector.x, 0.0f, mThrowVector.z});
    script.mWatchLanding = true;
    script.mAirTime = 0.0f;

    if (registry.HasComponent<RigidBody>(cell))
    {
        RigidBody& body = registry.GetComponent<RigidBody>(cell);
        // Example: distance 10 gives a launch speed of 7. With a throw vector of length 1 across
        // and 1 up, the cell rises at 7, returns to launch height after 14 / 9.8 = 1.43 seconds,
        // and has moved 10 across by then.
        const float launch = std::sqrt(mAimDistance * kHalfGravity);
        // Removes the speed from following the player, so the impulse alone sets the launch;
        // multiplying by the mass makes heavy and light cells fly the same arc.
        body.SetVelocity({});
        body.ApplyImpulse(mThrowVector * (launch * body.mMass));
    }
    if (HasHud(registry))
        registry.GetScript<GUIScript>(guiMain).mPendingThrows += 1;
}

// Takes the first follower of the selected type and moves it to the player, ready for
// LaunchHeldCell. With no such follower nothing is held and the press has no effect.
void PlayerControllerScript::PickCell(EntityRegistry& registry)
{
    const std::string_view tag =
        kTypeTags[static_cast<size_t>(std::clamp(mSelectedCellType, 0, 2))];
    const auto found = std::find_if(mFollowers.begin(), mFollowers.end(),
                                    [&](int cell) { return HasTag(registry, cell, tag); });
    if (found == mFollowers.end())
        return;
    const int cell = *found;
    if (registry.HasComponent<Flock>(cell))
    {
        Flock& flock = registry.GetComponent<Flock>(cell);
        flock.mFlockState = 2;
        flock.mTarget = -1;
    }
    const float3 hand = registry.GetComponent<RigidBody>(mOwner).GetPosition();
    if (registry.HasComponent<Transform>(cell))
    {
        Transform& transform = registry.GetComponent<Transform>(cell);
        transform.mPosition = hand;
        transform.mDirty = true;
    }
    if (registry.HasComponent<RigidBody>(cell))
    {
        RigidBody& body = registry.GetComponent<RigidBody>(cell);
        // Transform, physics origin and body position are all moved, so none of them drags the
        // cell back to its old place. The origin includes the body's offset and the position does
        // not.
        body.SetWorldOrigin(hand + body.mOffset);
        body.SetPosition(hand);
        int group = 0, mask = 0;
        // The bit is toggled, not cleared, so this counts on the mask still having it set when the
        // cell is picked.
        if (body.GetCollisionFilter(group, mask))
            body.SetCollisionFilter(kHeldCellGroup, mask ^ kCellMaskBit);
    }
    // The horizontal part has length 1 and the height is 1, which makes a 45 degree throw.
    mThrowVector = {mAimDirection.x, 1.0f, mAimDirection.z};
    mHeldCell = cell;
}

// Recruits idle cells on touch. Cells in other states get past the filter only on an interact
// press, and a deployed one then answers with its voice; its state is not changed here.
void PlayerControllerScript::CollectCells(EntityRegistry& registry)
{
    if (!registry.HasComponent<GhostObject>(mOwner))
        return;
    CharacterControllerSystem& controls = Controls();
    // Held as a separate list, so state changes made in the loop cannot disturb the iteration.
    const std::vector<int> touched =
        registry.GetComponent<GhostObject>(mOwner).GetOverlappingEntities();
    for (const int cell : touched)
    {
        if (!registry.HasComponent<Tags>(cell) || !registry.HasScript<CellBehaviourScript>(cell) ||
            !registry.HasComponent<AIStateComponent>(cell))
            continue;
        if (!HasTag(registry, cell, kRedTag) && !HasTag(registry, cell, kWhiteTag) &&
            !HasTag(registry, cell, kPlateletTag))
            continue;
        const int state = StateOf(registry, cell);
        if (state != kCellIdle && !controls.IsActionPressed(kActionInteract) &&
            !controls.IsPadButtonPressed(kPadInteract))
            continue;
        if (state == kCellIdle || state == kCellDeployed)
            PlayVoice(registry, cell, 0.25f, 0.15f);
        if (state == kCellIdle)
        {
            // Recall is not yet following, so CountFollowers leaves the cell out, and it cannot be
            // thrown, until its state becomes kCellFollow.
            SetState(registry, cell, kCellRecall);
            ResetCellFacing(registry, registry.GetScript<CellBehaviourScript>(cell),
                            {0.0f, 0.0f, 1.0f});
        }
    }
}

// Moves Transform and body together to the spawn point; moving just one would leave the drawn
// player and its collision shape apart.
void PlayerControllerScript::Respawn(EntityRegistry& registry)
{
    if (!registry.HasComponent<Transform>(mOwner))
        return;
    Transform& player = registry.GetComponent<Transform>(mOwner);
    if (!(player.mPosition.y < kRespawnHeight))
        return;
    player.mPosition = mSpawnPoint;
    player.mDirty = true;
    if (!registry.HasComponent<RigidBody>(mOwner))
        return;
    // The body keeps its velocity: a fall goes on from the spawn point.
    RigidBody& body = registry.GetComponent<RigidBody>(mOwner);
    body.SetPosition(mSpawnPoint);
    // The physics origin is written only when the component has its own body, and includes the
    // offset as in PickCell.
    if (body.OwnBody() != nullptr)
        body.SetWorldOrigin(mSpawnPoint + body.mOffset);
}

// Brings the cells of all three types to the player and makes them followers, whatever state they
// were in, thrown and deployed ones included.
void PlayerControllerScript::SummonAllCells(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    for (const std::string_view tag : {kWhiteTag, kRedTag, kPlateletTag})
    {
        // The range points into the live tag set, so WarpToPlayer must not add or remove cells of
        // this tag during the loop.
        const TagRange members = TagMembers(*registry, tag);
        for (int i = 0; i < members.mCount; ++i)
        {
            const int cell = members.mBegin[i];
            if (registry->HasScript<CellBehaviourScript>(cell))
                registry->GetScript<CellBehaviourScript>(cell).WarpToPlayer(registry);
            // Set after the warp, and also for a tagged cell without the script, which changes
            // state but stays where it is.
            SetState(*registry, cell, kCellFollow);
        }
    }
}
