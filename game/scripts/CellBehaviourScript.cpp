/*
 * Drives one cell as a state machine whose state lives in its AIStateComponent: Update runs the
 * handler of the current state, and the handlers steer the physics body and choose the next state.
 * Finding a way takes several frames: a handler queues a request with NavMeshSystem, remembers its
 * own state and moves to kCellFindingPath, which hands control back once mPathReady is set, and
 * the handler then walks mPath point by point. Several states share mWaitTimer and mAirTime, so
 * whether a transition resets them or carries them over decides how soon the next state acts.
 * Sight of the player and contact with the ground are both decided by ray casts.
 */
#include "game/scripts/CellBehaviourScript.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/Flock.h"
#include "engine/core/components/GhostObject.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "game/scripts/Effects.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

using TolvekEngine::EntityRegistry;

namespace
{

// The timers add this fixed step on each update instead of a measured time, so a limit of 3 s
// really means about 180 updates.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kDegreesPerRadian = 57.295826f;
// The cells' own collision group, and the mask Init gives them: everything but picking boxes
// and dynamic bodies.
constexpr int kCellGroup = 64;
// -41 is ~40: every bit is set except 8 and 32. Bit 64, the cells' own group, therefore stays in
// the mask.
constexpr int kCellMask = -41;

constexpr const char* kCellMaterials[] = {
    "Assets\\GameAssets\\Materials\\WHITE_PBR.material",
    "Assets\\GameAssets\\Materials\\RED_PBR.material",
    "Assets\\GameAssets\\Materials\\PURPLE_PBR.material",
};

// The tag name the entity is filed under; empty without a Tags component.
std::string_view TagOf(EntityRegistry& registry, int entity)
{
    if (!registry.HasComponent<Tags>(entity))
        return {};
    // The view borrows the characters held by the component, so use it at once and do not keep it
    // past a change to the Tags.
    return std::string_view(registry.GetComponent<Tags>(entity).mName.c_str());
}

// The entity's RigidBody when it has one with a physics body, else null.
RigidBody* PhysicsBody(EntityRegistry& registry, int entity)
{
    if (!registry.HasComponent<RigidBody>(entity))
        return nullptr;
    RigidBody& body = registry.GetComponent<RigidBody>(entity);
    return body.OwnBody() != nullptr ? &body : nullptr;
}

// The vertical speed: 0 without a physics body.
float VerticalSpeed(EntityRegistry& registry, int entity)
{
    const RigidBody* body = PhysicsBody(registry, entity);
    return body != nullptr ? body->GetVelocity().y : 0.0f;
}

// Body position plus offset; an entity without a RigidBody reads the shared default.
float3 CentreOf(EntityRegistry& registry, int entity)
{
    const RigidBody& body = registry.GetComponent<RigidBody>(entity);
    return body.GetPosition() + body.mOffset;
}

// Whether the cell stands past p1 of the path's first two points, seen along p0 -> p1.
bool HasPassed(const std::vector<float3>& path, const float3& q)
{
    // The path must hold at least two points; the callers check that first. Heights are ignored.
    // The result is the share of the leg still ahead, negative once p1 is behind: from (0, 0) to
    // (4, 0), a cell at x = 3 gives 4 * 1 / 16 = 0.25, and one at x = 5 gives -0.25 and has
    // passed. Standing exactly on p1 gives 0, which does not count yet.
    const float3& p0 = path[0];
    const float3& p1 = path[1];
    const float dx = p1.x - p0.x;
    const float dz = p1.z - p0.z;
    const float length = dx * dx + dz * dz;
    // Two points on one vertical line: the second is reached at once.
    if (length <= 0.0f)
        return true;
    return (dx * (p1.x - q.x) + dz * (p1.z - q.z)) / length < 0.0f;
}

// A sound slot whose file is missing is skipped silently by the audio system: the cell says so,
// once per file for the whole run, so that a misspelt prefab shows up.
void WarnMissingSounds(EntityRegistry& registry, int entity)
{
    static std::set<std::string> warned;
    if (!registry.HasComponent<Audio>(entity))
        return;
    const Audio& audio = registry.GetComponent<Audio>(entity);
    // The count indexes mSounds below, so it is clamped: a negative one checks nothing, and one
    // that is too large stops at the end of the array.
    const int used = std::clamp(audio.mAudioUsed, 0, Audio::kSounds);
    for (int slot = 0; slot < used; ++slot)
    {
        const std::string path(audio.mSounds[static_cast<size_t>(slot)].c_str());
        // With an error code the file check does not throw on a failed lookup; it returns false,
        // and the file is reported as missing.
        std::error_code error;
        if (path.empty() ||
            std::filesystem::is_regular_file(TolvekEngine::ToNativePath(path), error))
            continue;
        if (warned.insert(path).second)
            TV_CLIENT_LOG()->warn("CellBehaviourScript: sound file {0} (slot {1} of entity {2}) "
                                  "not found; the slot stays silent",
                                  path, slot, entity);
    }
}

// Each material file is read once per run: the manager keeps what loaded, and a file that is
// missing or broken is warned about by the manager the one time it is tried.
void LoadCellMaterials()
{
    static std::set<std::string> tried;
    auto& materials = TolvekEngine::RenderEngine::GetInstance().mMaterialManager;
    for (const char* path : kCellMaterials)
    {
        if (!tried.insert(path).second)
            continue;
        materials.LoadMaterial(path);
    }
}

// Null stands for an entity without the component or one whose instance was not activated (index
// -1), so callers must test the result before using it.
TolvekEngine::SkeletalAnimator* AnimatorOf(EntityRegistry& registry, int entity)
{
    if (!registry.HasComponent<SkeletalAnimationComponent>(entity))
        return nullptr;
    const int index = registry.GetComponent<SkeletalAnimationComponent>(entity).mInstanceIndex;
    if (index == -1)
        return nullptr;
    return TolvekEngine::AnimationSystem::GetInstance().GetActiveSkeletalAnimator(index);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

void CellBehaviourScript::Init(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    EntityRegistry& r = *registry;

    if (RigidBody* body = PhysicsBody(r, mOwner))
        body->SetCollisionFilter(kCellGroup, kCellMask);
    else
        TV_CLIENT_LOG()->warn("CellBehaviourScript: entity {0} has no physics body; it will not "
                              "move",
                              mOwner);
    if (!r.HasComponent<AIStateComponent>(mOwner))
        TV_CLIENT_LOG()->warn("CellBehaviourScript: entity {0} has no AIStateComponent; it stays "
                              "idle",
                              mOwner);
    if (!r.HasComponent<Tags>(mOwner))
        TV_CLIENT_LOG()->warn("CellBehaviourScript: entity {0} has no Tags; it counts as a white "
                              "cell and for no pipe",
                              mOwner);

    // The facing is the model matrix's z column; a cell without a Transform reads the shared
    // default's without rebuilding it.
    float4x4 model;
    if (r.HasComponent<Transform>(mOwner))
    {
        Transform& transform = r.GetComponent<Transform>(mOwner);
        if (transform.mDirty)
        {
            ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                               transform.mModel);
            transform.mDirty = false;
        }
        model = transform.mModel;
    }
    else
    {
        model = r.GetComponent<Transform>(mOwner).mModel;
    }
    mMoveDirection = float3{model[2].x, model[2].y, model[2].z};
    mFacingDirection = mMoveDirection;

    // These are set on every Init, so values given to the two members earlier do not survive it.
    Speed = 5.0f;
    SprintSpeed = 10.0f;
    mPlayer = r.mTagManager.FirstEntityWithTag("Player");
    LoadCellMaterials();
    WarnMissingSounds(r, mOwner);

    if (r.HasComponent<AIStateComponent>(mOwner))
        r.GetComponent<AIStateComponent>(mOwner).mAIState.mSelectedIndex = kCellIdle;
    mWaitTimer = 0.0f;
    mPathReady = false;
    mPipeRequested = false;

    if (r.HasComponent<SkeletalAnimationComponent>(mOwner))
    {
        auto& component = r.GetComponent<SkeletalAnimationComponent>(mOwner);
        // An instance is activated only when there is none yet, so running Init again on the same
        // cell does not take a second one.
        if (component.mInstanceIndex == -1)
            component.mInstanceIndex =
                TolvekEngine::AnimationSystem::GetInstance().ActivateSkeletalAnimator(component);
        if (TolvekEngine::SkeletalAnimator* animator = AnimatorOf(r, mOwner))
        {
            mIdleClip = animator->GetSequenceIndex("Idle");
            mThrownClip = animator->GetSequenceIndex("Thrown");
            animator->SelectSequence(mIdleClip);
        }
    }
    mAirTime = 0.0f;
}

// The order of the four steps matters. The state handler goes first, so the landing and edge
// checks work with the state it leaves behind, and the turn at the end follows the mMoveDirection
// it has just written.
void CellBehaviourScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    EntityRegistry& r = *registry;

    // 1. The state.
    switch (State(r))
    {
    case kCellIdle:
        SelectClip(r, false);
        SetFlock(r, 2, false);
        break;
    case kCellFollow:
        UpdateFollow(r);
        break;
    case kCellThrown:
        UpdateThrown(r);
        break;
    case kCellRecall:
        UpdateRecall(r);
        break;
    case kCellDeployed:
        UpdateDeployed(r);
        break;
    case kCellToThePipes:
        UpdateToThePipes(r);
        break;
    case kCellFreefalling:
        mAirTime += kFrameSeconds;
        // The contact that stops a fall on the ground pushes the cell up a little: that rise
        // marks the landing.
        if (PhysicsBody(r, mOwner) != nullptr && VerticalSpeed(r, mOwner) > 0.0f &&
            !IsInAir(r, mOwner))
        {
            // The cell returns to whatever state was remembered before the fall, so a state that
            // wants to be resumed has to call RememberState before it switches to
            // kCellFreefalling.
            SetState(r, r.GetComponent<AIStateComponent>(mOwner).mAIPrevState.mSelectedIndex);
        }
        if (mAirTime > 5.0f)
            Die(registry);
        break;
    case kCellOutOfPipe:
    {
        // Scaling by the mass makes the horizontal change of speed the same for every cell: with
        // mass 2 and an exit velocity of 3, the impulse is 6 and the cell gains 3. The upward 5 is
        // not scaled, so that cell rises with 2.5. The product is stored back in the member, which
        // must be set afresh before another exit.
        const float mass = r.GetComponent<RigidBody>(mOwner).mMass;
        mPipeExitVelocity = mPipeExitVelocity * mass;
        if (RigidBody* body = PhysicsBody(r, mOwner))
            body->ApplyImpulse(float3{mPipeExitVelocity.x, 5.0f, mPipeExitVelocity.z});
        SetState(r, kCellFreefalling);
        break;
    }
    case kCellFindingPath:
        // The cell is not steered while it waits. The remembered state is the one that sent the
        // request, and it finds the answer in mPath when it runs again.
        if (mPathReady)
            SetState(r, r.GetComponent<AIStateComponent>(mOwner).mAIPrevState.mSelectedIndex);
        break;
    case kCellStuckOnLift:
        UpdateStuckOnLift(r);
        break;
    case kCellOrphan:
        UpdateOrphan(r);
        break;
    default:
        break;
    }

    // 2. A hard landing after a throw.
    if (mWatchLanding)
    {
        // A landing is a fast fall that is stopped within one update. From -6 to 0 the speed jumps
        // by 6 and counts; from -4.5 to 0 it jumps by only 4.5 and does not; a start of -3 is too
        // slow whatever follows. Clearing mWatchLanding limits this to one burst each time the
        // watch is switched on.
        const float vy = VerticalSpeed(r, mOwner);
        if (mLastVerticalSpeed < -4.0f && vy - mLastVerticalSpeed > 5.0f)
        {
            SpawnLandingBurst(registry);
            mWatchLanding = false;
            StopHorizontally(r);
            PlaySlot(r, 1);
        }
        mLastVerticalSpeed = vy;
    }

    // 3. Walking off an edge.
    const int state = State(r);
    // The state is read again because the handler above may have changed it. Only a cell that
    // follows or is recalled can walk off an edge here; a thrown cell handles its own flight.
    const RigidBody* body =
        state == kCellFollow || state == kCellRecall ? PhysicsBody(r, mOwner) : nullptr;
    if (body != nullptr && body->GetVelocity().y < -0.5f && IsInAir(r, mOwner))
    {
        mAirTime = 0.0f;
        // Remembering must come before the switch; the other way round, kCellFreefalling would be
        // remembered and the landing would lead straight back into the fall.
        RememberState(r);
        SetState(r, kCellFreefalling);
    }

    // 4. Turning toward the way it goes.
    const float3& m = mMoveDirection;
    const float3& f = mFacingDirection;
    // This is the signed yaw from the old facing to the new one, taken from their cross and dot
    // products on the ground plane. Facing (0, 0, 1) and moving along (1, 0, 0) gives atan2(1, 0),
    // a turn of 90 degrees. Neither vector has to be normalised, and a zero direction gives 0 and
    // no turn.
    const float angle =
        std::atan2(m.x * f.z - m.z * f.x, m.x * f.x + m.z * f.z) * kDegreesPerRadian;
    if (std::isfinite(angle) && r.HasComponent<Transform>(mOwner))
    {
        Transform& transform = r.GetComponent<Transform>(mOwner);
        // Only the difference is applied, to the Euler angles and the quaternion alike, so that
        // the two keep describing the same rotation; mDirty then has the model matrix rebuilt.
        transform.mRotation.y += angle;
        Quaternion turn;
        EulerDegreesToQuat(float3{0.0f, angle, 0.0f}, turn);
        transform.mQuat *= turn;
        transform.mDirty = true;
    }
    mFacingDirection = mMoveDirection;
}

void CellBehaviourScript::Exit(EntityRegistry* registry)
{
    if (registry != nullptr && registry->HasComponent<AIStateComponent>(mOwner))
        registry->GetComponent<AIStateComponent>(mOwner).mAIState.mSelectedIndex = kCellIdle;
}

// ---------------------------------------------------------------------------------------------
// The states

void CellBehaviourScript::UpdateFollow(EntityRegistry& registry)
{
    const float3 q = CentreOf(registry, mOwner);
    const float3 p = CentreOf(registry, mPlayer);
    SelectClip(registry, false);
    if (registry.HasComponent<AIStateComponent>(mOwner))
        registry.GetComponent<AIStateComponent>(mOwner).mDeployedSwitchID = -1;

    // A player more than 3 units above the cell counts as lost even in plain sight: a cell at
    // height 1 and a player at 5 give -4. For up to 3 s the cell still runs on toward the player,
    // and only then gives up.
    const bool lost = !SeesPlayer(q, p) || q.y - p.y < -3.0f;
    if (lost)
    {
        mWaitTimer += kFrameSeconds;
        if (mWaitTimer > 3.0f)
        {
            mWaitTimer = 0.0f;
            if (registry.GetComponent<RigidBody>(mOwner).IsMoving())
                StopHorizontally(registry);
            // A path left from earlier must not be walked, so the recall is made to ask for a new
            // one.
            mPathReady = false;
            SetState(registry, kCellRecall);
            return;
        }
    }
    else
    {
        mWaitTimer = 0.0f;
    }

    mMoveDirection = p - q;
    const float distanceSquared = Dot(mMoveDirection, mMoveDirection);
    // The distances are squared, which saves a root: 100 means 10 units and 50 about 7.1. Beyond
    // 10 the cell runs, between the two it is given no new velocity and coasts, and inside 7.1 it
    // is stopped and its running sound ends.
    if (distanceSquared < 100.0f)
    {
        if (registry.GetComponent<RigidBody>(mOwner).IsMoving())
        {
            PlaySlot(registry, 0);
            SetFlock(registry, 1, true);
        }
        if (distanceSquared < 50.0f)
        {
            if (registry.HasComponent<Audio>(mOwner))
                TolvekEngine::AudioSystem::GetInstance().StopSlot(
                    registry.GetComponent<Audio>(mOwner), 0);
            StopHorizontally(registry);
            SetFlock(registry, 2, true);
        }
        return;
    }
    RunToward(registry, q, p, SprintSpeed);
    PlaySlot(registry, 0);
    SetFlock(registry, 0, true);
}

void CellBehaviourScript::UpdateThrown(EntityRegistry& registry)
{
    // A cell tagged WBC keeps the clip it was already playing; the others switch to the thrown
    // one.
    if (TagOf(registry, mOwner) != "WBC")
        SelectClip(registry, true);
    mAirTime += kFrameSeconds;
    const float vy = VerticalSpeed(registry, mOwner);
    // Rising, the cell passes through what it flies by; falling, it lands on it.
    if (RigidBody* body = PhysicsBody(registry, mOwner))
        body->SetNoContactResponse(vy > 0.5f);
    SetFlock(registry, 2, false);

    // A small vertical speed alone would also match the top of the arc, so the ground test is
    // needed to tell a landing from the turning point.
    if (std::fabs(vy) < 0.5f && !IsInAir(registry, mOwner))
    {
        SetState(registry, kCellFollow);
        CollideWithCells(registry);
        SetFlock(registry, 0, false);
        mAirTime = 0.0f;
        return;
    }
    if (mAirTime > 5.0f)
        Die(&registry);
}

// The cell waits 5 s for the player to come back into sight before it asks for a path. The timer
// is not reset when the request goes out, so after kCellFindingPath the walk begins on the first
// update. Sight of the player ends the recall at any stage, even halfway along a path.
void CellBehaviourScript::UpdateRecall(EntityRegistry& registry)
{
    const float3 q = CentreOf(registry, mOwner);
    const float3 p = CentreOf(registry, mPlayer);
    SetFlock(registry, 2, false);

    if (SeesPlayer(q, p))
    {
        StopHorizontally(registry);
        RememberState(registry);
        SetState(registry, kCellFollow);
        mWaitTimer = 0.0f;
        return;
    }
    mWaitTimer += kFrameSeconds;
    if (mWaitTimer < 5.0f)
        return;
    if (!mPathReady)
    {
        StopHorizontally(registry);
        // The goal is where the player stands at this moment. The path does not follow a player
        // who moves on; a new request is made once its end is reached.
        TolvekEngine::NavMeshSystem::GetInstance().mPathRequests.push_back({mOwner, p});
        RememberState(registry);
        SetState(registry, kCellFindingPath);
        // Cleared here so that an mPath still empty when mPathReady is set can be read as an
        // answer without a way, which makes the cell an orphan below.
        mPath.clear();
        return;
    }
    if (mPath.empty())
    {
        mPathReady = false;
        mPipeRequested = false;
        RememberState(registry);
        SetState(registry, kCellOrphan);
        mPath.clear();
        // The timer stands above 5 here: carried over, the orphan would give up at once and ask
        // for a path again every few frames instead of drifting for its 3 s.
        mWaitTimer = 0.0f;
        return;
    }
    if (mPath.size() < 2)
        return;
    if (HasPassed(mPath, q))
    {
        // The first two points always form the current leg. With A, B, C the cell heads for B;
        // once past it A is dropped and the leg is B to C; once past C only one point is left,
        // which ends the walk.
        mPath.erase(mPath.begin());
        if (registry.GetComponent<RigidBody>(mOwner).IsMoving())
            StopHorizontally(registry);
        if (mPath.size() < 2)
        {
            // The end of the way: a new request follows at once.
            mPath.clear();
            mPathReady = false;
            SetState(registry, kCellRecall);
        }
        return;
    }
    RunToward(registry, q, mPath[1], SprintSpeed);
}

void CellBehaviourScript::UpdateDeployed(EntityRegistry& registry)
{
    const int target = registry.HasComponent<AIStateComponent>(mOwner)
                           ? registry.GetComponent<AIStateComponent>(mOwner).mDeployedSwitchID
                           : -1;
    if (registry.IsAlive(target))
    {
        mMoveDirection = registry.GetComponent<Transform>(target).mPosition -
                         registry.GetComponent<Transform>(mOwner).mPosition;
    }
    else if (mWarnedSwitch != target)
    {
        // The cell still holds its place; it only has nothing to face.
        mWarnedSwitch = target;
        TV_CLIENT_LOG()->warn("CellBehaviourScript: entity {0} is deployed on entity {1}, which "
                              "does not exist",
                              mOwner, target);
    }
    CollideWithCells(registry);

    if (!IsInAir(registry, mOwner))
    {
        if (RigidBody* body = PhysicsBody(registry, mOwner))
        {
            // Only x and z are pinned to the saved place, so a push from the side is undone while
            // the cell keeps its present height. In the air it is left alone, so that it can come
            // down first.
            const float3 place = registry.GetComponent<AIStateComponent>(mOwner).mSavedPosition;
            const float3 height = body->GetPosition();
            body->SetWorldOrigin(float3{place.x + body->mOffset.x, height.y + body->mOffset.y,
                                        place.z + body->mOffset.z});
        }
    }

    if (TolvekEngine::SkeletalAnimator* animator = AnimatorOf(registry, mOwner))
    {
        const auto& list = animator->mPlayList;
        const int position = animator->mPlayPosition;
        // Both indices are checked before they are used, and the order matters: position must lie
        // inside the play list before the entry there can be tested against the sequences.
        const bool working =
            position >= 0 && static_cast<size_t>(position) < list.size() && list[position] >= 0 &&
            static_cast<size_t>(list[position]) < animator->mSequences.size() &&
            animator->mSequences[static_cast<size_t>(list[position])].mName == "Working";
        // A clip that is already playing gives -1 here and is left running; otherwise the rewind
        // below would hold it at its first frame in every update.
        const int clip = working ? -1 : animator->GetSequenceIndex("Working");
        if (clip >= 0 && static_cast<size_t>(clip) < animator->mSequences.size())
        {
            // The key of each bone channel goes back together with the time, so that the clip
            // starts from its beginning and not from where an earlier play stopped.
            for (auto& [node, channel] :
                 animator->mSequences[static_cast<size_t>(clip)].mBoneChannels)
                channel.mCurrentKey = 0;
            animator->mTime = 0.0f;
            animator->SelectSequence(clip);
        }
    }
}

// The steps are spread over updates: choose a pipe and request a path, wait in kCellFindingPath,
// then walk. mPipeRequested makes sure that the request is sent once per trip. Nothing happens in
// the air, so a cell that is still falling lands first.
void CellBehaviourScript::UpdateToThePipes(EntityRegistry& registry)
{
    SetFlock(registry, 2, false);
    if (IsInAir(registry, mOwner))
        return;
    const float3 q = registry.GetComponent<RigidBody>(mOwner).GetPosition();
    TolvekEngine::NavMeshSystem& nav = TolvekEngine::NavMeshSystem::GetInstance();

    if (!mPipeRequested)
    {
        const int pipe = nav.FindPipeForCell(mOwner);
        // mPipeRequested stays false, so the search is repeated on the next update and the cell
        // sets off as soon as a pipe is found for it.
        if (pipe == -1)
        {
            StopHorizontally(registry);
            return;
        }
        mPipeRequested = true;
        nav.mPathRequests.push_back({mOwner, registry.GetComponent<Transform>(pipe).mPosition});
        RememberState(registry);
        SetState(registry, kCellFindingPath);
        return;
    }
    if (!mPathReady)
        return;
    // Unlike a recalled cell, which turns into an orphan when its path is empty, a cell bound for
    // the pipes is removed and added to the count for its tag.
    if (mPath.empty())
    {
        Die(&registry);
        return;
    }
    if (mPath.size() < 2)
        return;
    if (HasPassed(mPath, q))
    {
        mPath.erase(mPath.begin());
        if (registry.GetComponent<RigidBody>(mOwner).IsMoving())
            StopHorizontally(registry);
        if (mPath.size() == 1)
        {
            // At the pipe's end of the way: the next frame looks for a pipe again.
            mPath.clear();
            mPathReady = false;
            mPipeRequested = false;
            SetState(registry, kCellToThePipes);
            mWaitTimer = 0.0f;
        }
        return;
    }
    RunToward(registry, q, mPath[1], SprintSpeed);
}

void CellBehaviourScript::UpdateStuckOnLift(EntityRegistry& registry)
{
    const float3 q = CentreOf(registry, mOwner);
    const float3 p = CentreOf(registry, mPlayer);
    SetFlock(registry, 2, false);
    if (SeesPlayer(q, p))
    {
        RunToward(registry, q, p, SprintSpeed);
        PlaySlot(registry, 0);
        mWaitTimer = 0.0f;
        return;
    }
    mWaitTimer += kFrameSeconds;
    if (mWaitTimer < 5.0f)
        return;

    // In this state mDeployedSwitchID holds the entity of the lift, whose ghost object tells
    // whether the cell is still inside its volume.
    const int lift = registry.GetComponent<AIStateComponent>(mOwner).mDeployedSwitchID;
    const GhostObject& ghost = registry.GetComponent<GhostObject>(lift);
    const std::vector<int> riders = ghost.GetOverlappingEntities();
    if (!riders.empty() && std::find(riders.begin(), riders.end(), mOwner) != riders.end())
    {
        // Nothing names another goal: a cell still on the lift walks to the lift's own volume.
        const int goal = mLiftTarget == -1 ? lift : mLiftTarget;
        RunToward(registry, q, registry.GetComponent<GhostObject>(goal).GetOrigin(), SprintSpeed);
        PlaySlot(registry, 0);
        return;
    }
    SetState(registry, kCellRecall);
    // The previous state is overwritten as well, so that returning to it cannot put the cell back
    // into the lift state it has just left.
    if (registry.HasComponent<AIStateComponent>(mOwner))
        registry.GetComponent<AIStateComponent>(mOwner).mAIPrevState.mSelectedIndex = kCellRecall;
    mWaitTimer = 0.0f;
}

void CellBehaviourScript::UpdateOrphan(EntityRegistry& registry)
{
    const float3 q = CentreOf(registry, mOwner);
    const float3 p = CentreOf(registry, mPlayer);
    SetFlock(registry, 2, false);
    // The cell drifts on in its last direction, and the length of mMoveDirection is the speed: a
    // unit vector left by RunToward gives 1 unit per second. The vertical speed is kept so that
    // gravity still acts.
    if (RigidBody* body = PhysicsBody(registry, mOwner))
        body->SetVelocity(float3{mMoveDirection.x, body->GetVelocity().y, mMoveDirection.z});

    // Sight is not enough here: the cell's centre must also be higher than the player's. Otherwise
    // the drift goes on until the 3 s are over and the recall starts again.
    if (SeesPlayer(q, p) && q.y - p.y > 0.0f)
    {
        RememberState(registry);
        SetState(registry, kCellFollow);
        mWaitTimer = 0.0f;
        return;
    }
    mWaitTimer += kFrameSeconds;
    if (mWaitTimer > 3.0f)
    {
        RememberState(registry);
        SetState(registry, kCellRecall);
        mWaitTimer = 0.0f;
    }
}

// ---------------------------------------------------------------------------------------------
// Operations for other scripts

bool CellBehaviourScript::IsInAir(EntityRegistry& registry, int entity)
{
    // The height of the centre above the ground is compared with half the body's height plus a
    // margin of 1. With a half height of 1 the limit is 2: a centre 1.5 above the ground is
    // standing, one 3 above it is in the air. Ground more than 100 units down is not found and
    // counts as air.
    const RigidBody& body = registry.GetComponent<RigidBody>(entity);
    const float3 centre = body.GetPosition() + body.mOffset;
    float3 hit;
    const int ground = TolvekEngine::PhysicsSystem::GetInstance().RayCast(
        centre, centre - float3{0.0f, 100.0f, 0.0f}, hit);
    // A miss is a void under the entity, not ground at y = 0.
    if (ground < 0)
        return true;
    return centre.y - hit.y > body.GetHalfHeight() + 1.0f;
}

void CellBehaviourScript::WarpToPlayer(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    const int r1 = TolvekEngine::Rand();
    const int r2 = TolvekEngine::Rand();
    const int r3 = TolvekEngine::Rand();
    const float max = static_cast<float>(TolvekEngine::kRandMax);

    // The player's facing from its model matrix, rebuilt when stale; a player without a
    // Transform is read from the shared default, which is never written.
    float4x4 model;
    float3 playerPosition;
    if (registry->HasComponent<Transform>(mPlayer))
    {
        Transform& player = registry->GetComponent<Transform>(mPlayer);
        if (player.mDirty)
        {
            ComputeModelMatrix(player.mPosition, player.mQuat, player.mScale, player.mModel);
            player.mDirty = false;
        }
        model = player.mModel;
        playerPosition = player.mPosition;
    }
    else
    {
        const Transform& fallback = registry->GetComponent<Transform>(mPlayer);
        ComputeModelMatrix(fallback.mPosition, fallback.mQuat, fallback.mScale, model);
        playerPosition = fallback.mPosition;
    }
    // The distance behind the player runs from 1 to 3, and x and z are each shifted by up to 5
    // either way. With all three draws at half the maximum the shifts are 0 and the distance is 2,
    // so an unscaled player at the origin facing +z gets the cell at (0, 0, -2).
    const float back = static_cast<float>(r3) / max * 2.0f + 1.0f;
    const float3 place{
        playerPosition.x + (static_cast<float>(r1) / max * 10.0f - 5.0f) - model[2].x * back,
        playerPosition.y,
        playerPosition.z + (static_cast<float>(r2) / max * 10.0f - 5.0f) - model[2].z * back};

    // Both directions are set to +z to match the rotation cleared below; otherwise the next Update
    // would turn the cell by an angle measured from its old facing.
    mFacingDirection = float3{0.0f, 0.0f, 1.0f};
    mMoveDirection = float3{0.0f, 0.0f, 1.0f};
    if (!registry->HasComponent<Transform>(mOwner))
        return;
    Transform& transform = registry->GetComponent<Transform>(mOwner);
    transform.mPosition = place;
    transform.mRotation = float3{};
    EulerDegreesToQuat(transform.mRotation, transform.mQuat);
    transform.mDirty = true;
    if (RigidBody* body = PhysicsBody(*registry, mOwner))
    {
        // The body is moved along with the Transform, so that physics and picture agree on the new
        // place.
        body->SetWorldOrigin(place + body->mOffset);
        body->SetVelocity(body->GetVelocity());
    }
}

// Adds the cell to the count for its tag and has it destroyed; a cell with any other tag is
// destroyed uncounted. The destruction is deferred because the state handlers call this in the
// middle of Update, which goes on using the entity and this script's members afterwards.
void CellBehaviourScript::Die(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    TolvekEngine::NavMeshSystem& nav = TolvekEngine::NavMeshSystem::GetInstance();
    const std::string_view tag = TagOf(*registry, mOwner);
    if (tag == "RBC")
        ++nav.mRBCCount;
    else if (tag == "WBC")
        ++nav.mWBCCount;
    else if (tag == "Platelet")
        ++nav.mPlateletCount;
    registry->DestroyEntityDeferred(mOwner);
}

void CellBehaviourScript::SpawnLandingBurst(EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    float3 position = registry->GetComponent<Transform>(mOwner).mPosition;
    TolvekEngine::ParticleSystem& particles = TolvekEngine::ParticleSystem::GetInstance();
    // An emitter on the cell itself takes precedence over the built-in looks.
    if (registry->HasComponent<EmitterComponent>(mOwner))
    {
        // SpawnEmitter copies both before the new emitter's adds can move them.
        particles.SpawnEmitter(position, registry->GetComponent<EmitterComponent>(mOwner),
                               float3{});
        return;
    }
    // This is the look of a white cell and also the fallback for a missing or different tag; only
    // these bursts are lowered by 1 unit.
    BurstLook look{"WHITE_PBR", 15, 0.1f, 0.2f, 20.0f, 0.5f, 0.01f};
    const std::string_view tag = TagOf(*registry, mOwner);
    if (tag == "Platelet")
    {
        look.mMaterial = "PURPLE_PBR";
        look.mCount = 12;
    }
    else if (tag == "RBC")
    {
        look.mMaterial = "RED_PBR";
        look.mCount = 10;
    }
    else
        position.y -= 1.0f;
    particles.SpawnEmitter(position, SphereBurst(look), float3{});
}

// ---------------------------------------------------------------------------------------------
// Helpers

int CellBehaviourScript::State(EntityRegistry& registry) const
{
    // Without the component this reads the shared default, which is why such a cell stays idle, as
    // Init warns.
    return registry.GetComponent<AIStateComponent>(mOwner).mAIState.GetSelectedIndex();
}

void CellBehaviourScript::SetState(EntityRegistry& registry, int state)
{
    // A state out of range is dropped without a message and the old one stays. The component test
    // keeps the shared default from being written, which would change the state read for every
    // entity that lacks the component.
    if (state < 0 || state >= kCellStates || !registry.HasComponent<AIStateComponent>(mOwner))
        return;
    registry.GetComponent<AIStateComponent>(mOwner).mAIState.Select(
        static_cast<std::uint32_t>(state));
}

// Only one state is kept, so a second call replaces the first. Call it before SetState.
void CellBehaviourScript::RememberState(EntityRegistry& registry)
{
    if (!registry.HasComponent<AIStateComponent>(mOwner))
        return;
    AIStateComponent& state = registry.GetComponent<AIStateComponent>(mOwner);
    state.mAIPrevState.Select(static_cast<std::uint32_t>(state.mAIState.GetSelectedIndex()));
}

void CellBehaviourScript::SelectClip(EntityRegistry& registry, bool thrown)
{
    TolvekEngine::SkeletalAnimator* animator = AnimatorOf(registry, mOwner);
    if (animator == nullptr)
        return;
    // A clip that was not found is looked up again on every call, so this also works when Init had
    // no animator to ask.
    if (mIdleClip == -1)
        mIdleClip = animator->GetSequenceIndex("Idle");
    if (mThrownClip == -1)
        mThrownClip = animator->GetSequenceIndex("Thrown");
    animator->SelectSequence(thrown ? mThrownClip : mIdleClip);
}

void CellBehaviourScript::RunToward(EntityRegistry& registry, const float3& q, const float3& point,
                                    float speed)
{
    // The direction is normalised in three dimensions but only x and z are used, so a height
    // difference slows the run: an offset of (3, 4, 0) has length 5, and at speed 10 the cell
    // moves with 6 along x. Its vertical speed is left to physics.
    const float3 d = point - q;
    const float length = Length(d);
    // Written as a negation so that a NaN length is caught together with 0; either one would spoil
    // the division below.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        StopHorizontally(registry);
        return;
    }
    mMoveDirection = d * (1.0f / length);
    if (RigidBody* body = PhysicsBody(registry, mOwner))
        body->SetVelocity(
            float3{mMoveDirection.x * speed, body->GetVelocity().y, mMoveDirection.z * speed});
}

void CellBehaviourScript::StopHorizontally(EntityRegistry& registry)
{
    if (RigidBody* body = PhysicsBody(registry, mOwner))
        body->SetVelocity(float3{0.0f, body->GetVelocity().y, 0.0f});
}

void CellBehaviourScript::SetFlock(EntityRegistry& registry, int state, bool targetPlayer)
{
    if (!registry.HasComponent<Flock>(mOwner))
        return;
    Flock& flock = registry.GetComponent<Flock>(mOwner);
    flock.mFlockState = state;
    // With false the earlier target stays in place; it is not cleared.
    if (targetPlayer)
        flock.mTarget = mPlayer;
}

void CellBehaviourScript::PlaySlot(EntityRegistry& registry, int slot)
{
    if (registry.HasComponent<Audio>(mOwner))
        TolvekEngine::AudioSystem::GetInstance().PlaySlot(registry.GetComponent<Audio>(mOwner),
                                                          slot);
}

bool CellBehaviourScript::SeesPlayer(const float3& q, const float3& p)
{
    float3 hit;
    // A negative result means the ray met nothing between the two centres, and that is what counts
    // as sight.
    return TolvekEngine::PhysicsSystem::GetInstance().RayCast(q, p, hit) < 0;
}

void CellBehaviourScript::CollideWithCells(EntityRegistry& registry)
{
    RigidBody* body = PhysicsBody(registry, mOwner);
    int group = 0;
    int mask = 0;
    // The current mask is read first and only the cells' bit is added, so other changes made to it
    // since Init are kept: a mask of 3 becomes 67. If the filter cannot be read, nothing is
    // written.
    if (body != nullptr && body->GetCollisionFilter(group, mask))
        body->SetCollisionFilter(kCellGroup, mask | kCellGroup);
}
