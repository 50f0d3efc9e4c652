#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The states of a cell: the selected index of its AIStateComponent's mAIState (and of
// mAIPrevState, the state a cell goes back to).
enum CellState : int
{
    kCellIdle = 0,
    kCellFollow = 1,
    kCellThrown = 2,
    kCellRecall = 3,
    kCellDeployed = 4,
    kCellToThePipes = 5,
    kCellFreefalling = 6,
    kCellOutOfPipe = 7,
    kCellFindingPath = 8,
    kCellStuckOnLift = 9,
    kCellOrphan = 10,
    kCellStates = 11
};

// A blood cell (tagged "RBC", "WBC" or "Platelet"): a state machine over its AIStateComponent.
// Each frame it runs its state (follow the player, fly after a throw, walk back along a
// navigation path, stand deployed, walk to a pipe, ride a lift, drift as an orphan), then
// watches for a hard landing and for a fall, and turns toward where it is going. The player,
// switches, broken objects, lifts and pipes change its state and the members marked below.
// Movement sets the body's horizontal velocity and keeps its vertical one.
class CellBehaviourScript
{
public:
    explicit CellBehaviourScript(int owner) : mOwner(owner) {}

    // Once per load: the body's filter (group 64, mask -41), the facing from the model matrix,
    // speeds 5 and 10, the player, the three cell materials (each file tried once), Idle, the
    // clips of a skeletal animator. What the cell lacks (body, state, tag) is warned about once.
    void Init(TolvekEngine::EntityRegistry* registry);
    // One frame: the state's handler, then the landing impact, the fall and the turn.
    void Update(TolvekEngine::EntityRegistry* registry);
    // Back to Idle.
    void Exit(TolvekEngine::EntityRegistry* registry);

    // Whether the entity stands more than its half height + 1 above the static ground under its
    // body centre, or over no ground at all (a void). The player controller uses it too.
    static bool IsInAir(TolvekEngine::EntityRegistry& registry, int entity);

    // Puts the cell at a seeded random place around and behind the player, facing +z; the body
    // keeps its velocity. Three draws of the shared 15-bit generator, in order.
    void WarpToPlayer(TolvekEngine::EntityRegistry* registry);
    // Counts the cell for the pipes by its tag and destroys it at the end of the frame.
    void Die(TolvekEngine::EntityRegistry* registry);
    // The burst of a hard landing at the cell: its own emitter, else one coloured by its tag.
    void SpawnLandingBurst(TolvekEngine::EntityRegistry* registry);

    int mOwner;
    // Reflected. Init sets 5; no state moves at it.
    float Speed = 10.0f;
    // Reflected. Init sets 10; the running speed of every moving state.
    float SprintSpeed = 20.0f;
    // Toward the current goal; the cell turns to face it. Written by the player and switches.
    float3 mMoveDirection{0.0f, 0.0f, 1.0f};
    // The push a pipe gives the cell it spits out (Out_Of_Pipe).
    float3 mPipeExitVelocity;
    // Sequence indices of "Thrown" and "Idle" in the cell's skeletal animator, looked up once.
    int mThrownClip = -1;
    int mIdleClip = -1;
    // Seconds in Thrown or Freefalling; written by the player's throw.
    float mAirTime = 0.0f;
    // The way the navigation mesh found for the last request (empty when none was found), and
    // whether that request has been answered.
    std::vector<float3> mPath;
    bool mPathReady = false;
    // A path to a pipe has been asked for.
    bool mPipeRequested = false;
    // Set by a throw: the landing impact is watched for.
    bool mWatchLanding = false;
    // The direction the Transform's yaw already faces.
    float3 mFacingDirection{0.0f, 0.0f, 1.0f};
    // The first entity tagged "Player" at Init (-1 without one).
    int mPlayer = 0;
    // Seconds out of sight or waiting.
    float mWaitTimer = 0.0f;
    // The entity whose ghost a cell stuck on a lift walks to; -1 means the lift itself.
    int mLiftTarget = -1;
    // The vertical speed of the previous watched frame.
    float mLastVerticalSpeed = 0.0f;
    // The dead entity a deployed cell was last warned about (each binding is warned once).
    int mWarnedSwitch = -1;

private:
    // The handlers of the states that have one, in state order.
    void UpdateFollow(TolvekEngine::EntityRegistry& registry);
    void UpdateThrown(TolvekEngine::EntityRegistry& registry);
    void UpdateRecall(TolvekEngine::EntityRegistry& registry);
    void UpdateDeployed(TolvekEngine::EntityRegistry& registry);
    void UpdateToThePipes(TolvekEngine::EntityRegistry& registry);
    void UpdateStuckOnLift(TolvekEngine::EntityRegistry& registry);
    void UpdateOrphan(TolvekEngine::EntityRegistry& registry);

    // The state index, and a new one (written only when the cell has an AIStateComponent);
    // RememberState copies the current index into mAIPrevState.
    int State(TolvekEngine::EntityRegistry& registry) const;
    void SetState(TolvekEngine::EntityRegistry& registry, int state);
    void RememberState(TolvekEngine::EntityRegistry& registry);
    // The Idle (or Thrown) clip selected on the cell's skeletal animator, when it has one.
    void SelectClip(TolvekEngine::EntityRegistry& registry, bool thrown);
    // Sets the horizontal velocity from the cell's centre q toward the point at the speed
    // (mMoveDirection its unit direction); at the point itself the cell stops horizontally,
    // keeping mMoveDirection.
    void RunToward(TolvekEngine::EntityRegistry& registry, const float3& q, const float3& point,
                   float speed);
    void StopHorizontally(TolvekEngine::EntityRegistry& registry);
    void SetFlock(TolvekEngine::EntityRegistry& registry, int state, bool targetPlayer);
    void PlaySlot(TolvekEngine::EntityRegistry& registry, int slot);
    // Whether nothing static lies between the cell's centre q and the player's p.
    static bool SeesPlayer(const float3& q, const float3& p);
    // Group 64 with the mask's cell bit set, so that the cell meets cells again.
    void CollideWithCells(TolvekEngine::EntityRegistry& registry);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(CellBehaviourScript, TOLVEK_MEMBER(CellBehaviourScript, Speed),
                   TOLVEK_MEMBER(CellBehaviourScript, SprintSpeed))
