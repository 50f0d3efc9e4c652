// The cell's Init and Exit, its clips on a skeletal animator, the mends, and bad input.

#include "engine/core/GUITool.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/systems/AnimationSystem.h"
#include "tests/game/cells/CellArena.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;

// The tests start from the arena's cells, force one situation by writing script fields, bodies and
// components straight into the registry, then call Init by hand or run whole frames and read the
// results back. Values that later steps of a frame would change are read in a callback at the
// Flocking step, which comes right after the scripts. The log captures count lines by their text,
// so clearing one just before a stretch of frames limits the count to that stretch. The clip test
// needs GiveClips before Init, because Init is what looks up the clips and starts Idle.
class CellInit : public CellArenaTest
{
};

TEST_F(CellInit, InitFiltersFacesSpeedsFindsThePlayerAndIdles)
{
    // Init is not called in this loop: the speeds already differ from the saved 10 and 20, so it
    // has run by the time the test body starts.
    for (const int cell : {mRed, mWhite, mPlatelet})
    {
        SCOPED_TRACE(cell);
        int group = 0;
        int mask = 0;
        ASSERT_TRUE(Body(cell).GetCollisionFilter(group, mask));
        EXPECT_EQ(group, 64);
        // -41 is ~40, which means every bit set except 8 and 32. Bit 64, the cells' own group,
        // stays set, so cells still collide with one another.
        EXPECT_EQ(mask, -41);
        EXPECT_EQ(Cell(cell).Speed, 5.0f) << "the fixture saved 10";
        EXPECT_EQ(Cell(cell).SprintSpeed, 10.0f) << "the fixture saved 20";
        EXPECT_EQ(Cell(cell).mPlayer, mPlayer);
        EXPECT_EQ(GameHarness::AIState(cell), kCellIdle);
        EXPECT_EQ(FlockOf(cell).mFlockState, 2);
    }

    // The facing comes from the model matrix, rebuilt when stale.
    Transform& transform = GameHarness::Registry().GetComponent<Transform>(mRed);
    // A yaw of 90 degrees turns the local z axis onto world +x, hence the expected direction (1,
    // 0, 0) below.
    transform.mRotation = float3{0.0f, 90.0f, 0.0f};
    EulerDegreesToQuat(transform.mRotation, transform.mQuat);
    // With the flag set the stored matrix still holds the old rotation. Init has to rebuild it
    // before reading the facing, or the direction would be the one from before the turn.
    transform.mDirty = true;
    // Leftovers of an earlier run, each different from its starting value, so that the zeros and
    // falses checked below can only come from Init.
    Cell(mRed).mWaitTimer = 2.0f;
    Cell(mRed).mPathReady = true;
    Cell(mRed).mPipeRequested = true;
    Cell(mRed).mAirTime = 4.0f;
    SetState(mRed, kCellRecall);
    // A second Init on a cell that has already started: it must reset the script fully, not just
    // fill in a new one.
    Cell(mRed).Init(&GameHarness::Registry());
    EXPECT_FALSE(transform.mDirty);
    EXPECT_NEAR(Cell(mRed).mMoveDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(Cell(mRed).mMoveDirection.z, 0.0f, 1e-5f);
    EXPECT_NEAR(Cell(mRed).mFacingDirection.x, 1.0f, 1e-5f);
    EXPECT_EQ(GameHarness::AIState(mRed), kCellIdle);
    EXPECT_EQ(Cell(mRed).mWaitTimer, 0.0f);
    EXPECT_FALSE(Cell(mRed).mPathReady);
    EXPECT_FALSE(Cell(mRed).mPipeRequested);
    EXPECT_EQ(Cell(mRed).mAirTime, 0.0f);

    // The three cell materials are read once: each is loaded at most once, and a missing one
    // is reported once for the whole run, however many cells start.
    const auto& materials = TolvekEngine::RenderEngine::GetInstance().mMaterialManager;
    for (const char* name : {"WHITE_PBR", "RED_PBR", "PURPLE_PBR"})
    {
        SCOPED_TRACE(name);
        // The manager is searched by exact string, so this path keeps the backslashes of the
        // stored one; the disk check below builds its own path from the harness root.
        const std::string path =
            std::string("Assets\\GameAssets\\Materials\\") + name + ".material";
        const auto loaded = std::count_if(materials.mMaterials.begin(), materials.mMaterials.end(),
                                          [&](const auto& m) { return m && m->mPath == path; });
        const bool shipped = std::filesystem::exists(H().Root() / "Assets/GameAssets/Materials" /
                                                     (std::string(name) + ".material"));
        // The right count depends on the files under the harness root: one entry when the material
        // is there, none when it is not, and never one for each cell.
        EXPECT_EQ(loaded, shipped ? 1 : 0);
        EXPECT_LE(mEngineLog->Count(path), 1);
    }
}

TEST_F(CellInit, ExitPutsEveryCellBackToIdle)
{
    // Three different states, none of them Idle, so no cell passes by having been left alone.
    SetState(mRed, kCellFollow);
    SetState(mWhite, kCellThrown);
    SetState(mPlatelet, kCellDeployed);
    auto& gui = TolvekEditor::GUITool::GetInstance();
    // Exit is not called directly. Clearing the play flag and running one frame makes the program
    // leave play mode, and that runs Exit on the scripts.
    gui.mPlaying = false;
    H().Frame();
    for (const int cell : {mRed, mWhite, mPlatelet})
        EXPECT_EQ(GameHarness::AIState(cell), kCellIdle);
    // The flag belongs to the single shared GUITool, so it is set back rather than left for
    // whatever runs next.
    gui.mPlaying = true;
}

// An animator built in code with the cells' three clips, bound to the cell.
void GiveClips(int cell)
{
    auto& animation = TolvekEngine::AnimationSystem::GetInstance();
    TolvekEngine::SkeletalAnimator animator;
    animator.mAnimatorID = "CellClips";
    for (const char* name : {"Idle", "Thrown", "Working"})
    {
        AnimationSequence clip;
        clip.mName = name;
        // 30 ticks at 30 ticks per second make each clip one second long.
        clip.mDuration = 30.0f;
        clip.mTicksPerSecond = 30.0f;
        animator.mSequences.push_back(clip);
    }
    animator.mPlayList = {0, 1, 2};
    // Starts on Working, the last entry, so that finding position 0 after Init proves that Init
    // chose Idle.
    animator.mPlayPosition = 2;
    animation.AddStaticSkeletalAnimator(animator);
    auto& registry = GameHarness::Registry();
    registry.AddComponent<SkeletalAnimationComponent>(cell);
    // The component refers to the animator by its ID, so the animator is registered first.
    registry.GetComponent<SkeletalAnimationComponent>(cell).mAnimator = "CellClips";
}

TolvekEngine::SkeletalAnimator* AnimatorOf(int cell)
{
    // The index is read again on every call. Both cells name the same animator ID yet play
    // different clips in the same frame, so each must have its own instance.
    const int index =
        GameHarness::Registry().GetComponent<SkeletalAnimationComponent>(cell).mInstanceIndex;
    return TolvekEngine::AnimationSystem::GetInstance().GetActiveSkeletalAnimator(index);
}

TEST_F(CellInit, ClipsFollowTheStateAndAWhiteCellKeepsItsClipWhenThrown)
{
    for (const int cell : {mRed, mWhite})
    {
        GiveClips(cell);
        // Cleared to -1 so that the indexes found below come from this Init's search by clip name
        // and not from an earlier one.
        Cell(cell).mIdleClip = Cell(cell).mThrownClip = -1;
        Cell(cell).Init(&GameHarness::Registry());
        ASSERT_NE(AnimatorOf(cell), nullptr);
        // Clip indexes follow the order in which GiveClips pushed the sequences: Idle 0, Thrown 1,
        // Working 2. The play list has the same order, so a clip index and its play position are
        // the same number here.
        EXPECT_EQ(Cell(cell).mIdleClip, 0);
        EXPECT_EQ(Cell(cell).mThrownClip, 1);
        EXPECT_EQ(AnimatorOf(cell)->mPlayPosition, 0) << "Idle from Init";
    }
    for (const int cell : {mRed, mWhite})
    {
        Put(cell, float3{cell == mRed ? 4.0f : -4.0f, 0.5f, 8.0f});
        // Moving upward, the cells cannot come down and land within the single frame that is
        // checked.
        Body(cell).SetVelocity(float3{0.0f, 8.0f, 0.0f});
        SetState(cell, kCellThrown);
    }
    H().Frame();
    EXPECT_EQ(AnimatorOf(mRed)->mPlayPosition, 1) << "a red cell shows Thrown";
    EXPECT_EQ(AnimatorOf(mWhite)->mPlayPosition, 0) << "a white cell keeps its clip";

    // Deployed: Working from its start.
    const int button = GameHarness::Registry().CreateEntity();
    GameHarness::Registry().AddComponent<Transform>(button);
    Put(mRed, float3{4.0f, 0.5f, 8.0f});
    // The switch and the saved place are written before the state, since the Deployed state uses
    // both in its first frame.
    Ai(mRed).mDeployedSwitchID = button;
    Ai(mRed).mSavedPosition = float3{4.0f, 0.0f, 8.0f};
    // A time in the middle of the clip, so that the zero read below shows a restart and not a clip
    // that never moved.
    AnimatorOf(mRed)->mTime = 12.0f;
    SetState(mRed, kCellDeployed);
    // Read inside the frame, right after the scripts, so the zero is what the restart left and not
    // a time that has already moved on.
    H().FrameWithCall(FrameStep::Flocking,
                      [&]
                      {
                          EXPECT_EQ(AnimatorOf(mRed)->mPlayPosition, 2);
                          EXPECT_EQ(AnimatorOf(mRed)->mTime, 0.0f);
                      });
    // Already working: left to run.
    H().Frames(5);
    EXPECT_GT(AnimatorOf(mRed)->mTime, 0.0f);
    EXPECT_EQ(AnimatorOf(mRed)->mPlayPosition, 2);
}

TEST_F(CellInit, RunningTowardItsOwnCentreStopsWithoutANaN)
{
    // The player's centre exactly at the cell's: the direction has no length.
    Put(mRed, float3{3.0f, 0.5f, 3.0f});
    // The Transform goes to y = 1.0 and the offset takes off 0.5, which puts the body's centre at
    // y = 0.5, exactly the cell's own.
    Body(mPlayer).mOffset = float3{0.0f, -0.5f, 0.0f};
    Put(mPlayer, float3{3.0f, 1.0f, 3.0f});
    Body(mPlayer).SetWorldOrigin(float3{3.0f, 0.5f, 3.0f});
    // A speed to lose and a direction to keep: the cell must drop the 2 along x but leave the old
    // z direction alone.
    Body(mRed).SetVelocity(float3{2.0f, 0.0f, 0.0f});
    Cell(mRed).mMoveDirection = float3{0.0f, 0.0f, 1.0f};
    SetState(mRed, kCellStuckOnLift); // sees the player: runs toward it
    float3 v;
    H().FrameWithCall(FrameStep::Flocking, [&] { v = Velocity(mRed); });
    // Normalising a zero vector divides 0 by 0. The NaN would pass from the direction to the
    // velocity and the rotation, so all of them are checked.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(Cell(mRed).mMoveDirection.z, 1.0f) << "kept";
    const Transform& transform = GameHarness::Registry().GetComponent<Transform>(mRed);
    EXPECT_TRUE(std::isfinite(transform.mRotation.y));
    EXPECT_TRUE(std::isfinite(transform.mQuat.w));
}

// The shared defaults compared as bytes with freshly made values.
template <typename T> bool SameBytes(const T& a, const T& b)
{
    // A byte compare is stricter than == on floats: 0.0 and -0.0 differ, while a NaN equals its
    // own copy. Padding bytes would count as well, so T should have none.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(CellInit, WithoutAPlayerAndWithMissingPartsNoSharedDefaultIsWritten)
{
    auto& registry = GameHarness::Registry();
    // Cells short of their parts: no Transform, no body, no state, no tag.
    const int bare = registry.CreateEntity();
    // Entering the entity in the script list by hand gives it a running script and nothing else.
    registry.mScriptSection.FindListByName("class CellBehaviourScript")->Add(bare);
    const int floating = registry.CreateEntity();
    registry.AddComponent<Transform>(floating);
    registry.GetComponent<Transform>(floating).mPosition = float3{2.0f, 3.0f, 2.0f};
    registry.AddComponent<RigidBody>(floating);
    registry.mScriptSection.FindListByName("class CellBehaviourScript")->Add(floating);
    registry.DestroyEntity(mPlayer);
    H().Frame();
    // Drops whatever the frame above logged, so the counts below cover just the five Init calls
    // that follow.
    mClientLog->Clear();
    for (const int cell : {mRed, mWhite, mPlatelet, bare, floating})
        Cell(cell).Init(&registry);
    EXPECT_EQ(Cell(mRed).mPlayer, -1);
    // Each missing part is named once.
    EXPECT_EQ(mClientLog->Count("has no physics body"), 2);
    EXPECT_EQ(mClientLog->Count("has no AIStateComponent"), 2);
    EXPECT_EQ(mClientLog->Count("has no Tags"), 2);

    // A copy, taken after the Init calls, so the Transform check covers the 300 frames. The state
    // and flock defaults are compared with new objects and so cover Init too.
    const Transform transformBefore = registry.GetComponentList<Transform>()->mDefault;
    const AIStateComponent stateDefault;
    const Flock flockDefault;
    // Three states, so that several branches of the script run with no player to look up. A write
    // meant for a missing component would land in the default shared by every entity that lacks
    // it.
    SetState(mRed, kCellFollow);
    SetState(mWhite, kCellRecall);
    SetState(mPlatelet, kCellOrphan);
    Cell(mWhite).mWaitTimer = 5.0f;
    H().Frames(300);
    const Transform& after = registry.GetComponentList<Transform>()->mDefault;
    EXPECT_TRUE(SameBytes(after.mPosition, transformBefore.mPosition));
    EXPECT_TRUE(SameBytes(after.mRotation, transformBefore.mRotation));
    EXPECT_TRUE(SameBytes(after.mQuat, transformBefore.mQuat));
    EXPECT_TRUE(SameBytes(after.mModel, transformBefore.mModel));
    EXPECT_EQ(after.mDirty, transformBefore.mDirty);
    const auto& state = registry.GetComponentList<AIStateComponent>()->mDefault;
    EXPECT_EQ(state.mAIState.GetSelectedIndex(), stateDefault.mAIState.GetSelectedIndex());
    EXPECT_EQ(state.mAIPrevState.GetSelectedIndex(), 0);
    EXPECT_EQ(state.mDeployedSwitchID, -1);
    const auto& flock = registry.GetComponentList<Flock>()->mDefault;
    EXPECT_EQ(flock.mFlockState, flockDefault.mFlockState);
    EXPECT_EQ(flock.mTarget, flockDefault.mTarget);
    EXPECT_EQ(registry.GetComponentList<RigidBody>()->mDefault.mBody, nullptr);
    EXPECT_TRUE(registry.IsAlive(bare));
    EXPECT_TRUE(registry.IsAlive(floating));
    for (const LogLine& line : mEngineLog->Lines())
        EXPECT_LT(line.mLevel, spdlog::level::err) << line.mText;
}

TEST_F(CellInit, ADeadSwitchIsNamedOnceAndTheCellHoldsItsPlace)
{
    const int button = GameHarness::Registry().CreateEntity();
    GameHarness::Registry().AddComponent<Transform>(button);
    Put(mRed, float3{2.0f, 0.5f, 4.0f});
    Ai(mRed).mDeployedSwitchID = button;
    Ai(mRed).mSavedPosition = float3{2.0f, 0.0f, 4.0f};
    Cell(mRed).mMoveDirection = float3{1.0f, 0.0f, 0.0f};
    SetState(mRed, kCellDeployed);
    // One frame with the switch still alive, so that the cell is already deployed when the switch
    // goes.
    H().Frame();
    GameHarness::Registry().DestroyEntity(button);
    mClientLog->Clear();
    H().Frames(60);
    // The script meets the dead switch in each of the 60 frames, so a count of 1 shows that the
    // message is not repeated.
    EXPECT_EQ(mClientLog->Count("does not exist"), 1);
    EXPECT_EQ(GameHarness::AIState(mRed), kCellDeployed);
    EXPECT_NEAR(GameHarness::BodyPosition(mRed).x, 2.0f, 1e-4f);
    EXPECT_NEAR(GameHarness::BodyPosition(mRed).z, 4.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(Cell(mRed).mMoveDirection.x));
}

// Built on GameTest and not on the arena, so no scene is loaded before the test has removed the
// sound files.
class CellBadInput : public GameTest
{
};

TEST_F(CellBadInput, AWordForASpeedAndMissingSoundsStillMakeAWorkingCell)
{
    // No sound files are written: every slot of the arena's cells names a missing file.
    std::error_code error;
    // The error_code overload does not throw, and a folder that is not there is no failure.
    std::filesystem::remove_all(H().Root() / "Assets/Fixtures", error);
    H().InstallFixture("CellBadInput.scene");
    ASSERT_TRUE(H().LoadScene("CellBadInput.scene"));
    const int cell = GameHarness::FindEntity("Red");
    ASSERT_GE(cell, 0);
    auto& script = GameHarness::Registry().GetScript<CellBehaviourScript>(cell);
    EXPECT_EQ(script.Speed, 5.0f) << "the word was left out; Init's speed";
    EXPECT_EQ(script.SprintSpeed, 10.0f);
    // One line for each missing sound file, however many cells name it.
    EXPECT_EQ(mClientLog->Count("Assets\\Fixtures\\cell_run.wav"), 1);
    EXPECT_EQ(mClientLog->Count("Assets\\Fixtures\\cell_land.wav"), 1);
    GameHarness::Registry().GetComponent<AIStateComponent>(cell).mAIState.Select(kCellFollow);
    // Following with no player makes no sound here either way; the frames show that the cell
    // survives its missing files and that slot 0 stays silent.
    H().Frames(120);
    EXPECT_TRUE(GameHarness::Registry().IsAlive(cell));
    EXPECT_FALSE(H().SlotPlaying(cell, 0));
}

} // namespace
