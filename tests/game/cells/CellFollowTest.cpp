// A following cell by its distance to the player, its turn toward where it goes, and the way
// back of a cell that lost the player: Recall, the navigation path, Orphan.

#include "tests/game/cells/CellArena.h"

#include <cmath>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;

class CellFollow : public CellArenaTest
{
protected:
    // One frame, the cell's velocity read right after the scripts ran (before the flocking
    // steers it).
    float3 FrameVelocity(int cell)
    {
        float3 velocity;
        H().FrameWithCall(FrameStep::Flocking, [&] { velocity = Velocity(cell); });
        return velocity;
    }
};

TEST_F(CellFollow, TheDistanceToThePlayerPicksStopFollowOrSprint)
{
    struct Row
    {
        float mDistance;
        bool mStops;
        bool mSprints;
        int mFlock;
        bool mRunSound;
    };
    const Row rows[] = {
        {5.0f, true, false, 2, false},
        {8.0f, false, false, 1, true},
        {10.0f, false, true, 0, true},
        {12.0f, false, true, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mDistance);
        Put(mRed, float3{row.mDistance, 0.5f, 0.0f});
        Body(mRed).SetVelocity(float3{0.0f, 0.0f, 3.0f});
        SetState(mRed, kCellFollow);
        const float3 v = FrameVelocity(mRed);
        const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
        if (row.mStops)
        {
            EXPECT_EQ(horizontal, 0.0f);
        }
        if (row.mSprints)
        {
            EXPECT_NEAR(horizontal, Cell(mRed).SprintSpeed, 0.05f);
            EXPECT_LT(v.x, 0.0f) << "toward the player";
            EXPECT_NEAR(v.z, 0.0f, 1e-4f);
        }
        if (!row.mStops && !row.mSprints)
        {
            EXPECT_NEAR(v.z, 3.0f, 1e-4f) << "the flock steers it, the script does not";
        }
        EXPECT_EQ(FlockOf(mRed).mFlockState, row.mFlock);
        EXPECT_EQ(FlockOf(mRed).mTarget, mPlayer);
        EXPECT_EQ(H().SlotPlaying(mRed, 0), row.mRunSound);
        EXPECT_EQ(GameHarness::AIState(mRed), kCellFollow);
        EXPECT_EQ(Ai(mRed).mDeployedSwitchID, -1);
    }
    EXPECT_EQ(Cell(mRed).SprintSpeed, 10.0f) << "Init's running speed";
}

TEST_F(CellFollow, ASprintingCellComesCloseAndStops)
{
    Put(mRed, float3{12.0f, 0.5f, 3.0f});
    SetState(mRed, kCellFollow);
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            const float3 v = Velocity(mRed);
            return std::hypot(v.x, v.z) < 0.01f && FlockOf(mRed).mFlockState == 2;
        },
        300));
    const float3 q = GameHarness::BodyPosition(mRed);
    EXPECT_LT(std::hypot(q.x, q.z), 7.5f);
    EXPECT_FALSE(H().SlotPlaying(mRed, 0)) << "the run sound stops with it";
}

TEST_F(CellFollow, TheCellTurnsByTheSignedAngleToItsNewDirection)
{
    struct Row
    {
        float3 mDirection;
        float mDegrees;
    };
    const Row rows[] = {{{1.0f, 0.0f, 0.0f}, 90.0f},
                        {{-1.0f, 0.0f, 0.0f}, -90.0f},
                        {{0.0f, 0.0f, -1.0f}, 180.0f},
                        {{0.0f, 0.0f, 1.0f}, 0.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mDegrees);
        SetState(mRed, kCellIdle);
        Transform& transform = GameHarness::Registry().GetComponent<Transform>(mRed);
        transform.mRotation = float3{};
        EulerDegreesToQuat(transform.mRotation, transform.mQuat);
        Cell(mRed).mFacingDirection = float3{0.0f, 0.0f, 1.0f};
        Cell(mRed).mMoveDirection = row.mDirection;
        H().FrameWithCall(
            FrameStep::Flocking,
            [&]
            {
                EXPECT_NEAR(transform.mRotation.y, row.mDegrees, 1e-3f);
                Quaternion expected;
                EulerDegreesToQuat(float3{0.0f, row.mDegrees, 0.0f}, expected);
                EXPECT_NEAR(std::fabs(transform.mQuat.y), std::fabs(expected.y), 1e-4f);
                EXPECT_NEAR(std::fabs(transform.mQuat.w), std::fabs(expected.w), 1e-4f);
                EXPECT_TRUE(transform.mDirty);
            });
        EXPECT_EQ(Cell(mRed).mFacingDirection.x, row.mDirection.x);
        EXPECT_EQ(Cell(mRed).mFacingDirection.z, row.mDirection.z);
    }
}

TEST_F(CellFollow, BehindTheWallTheCellIsRecalledAlongTheNavigationPath)
{
    // Behind the wall, seen from the player: nothing static lies between them otherwise.
    Put(mRed, float3{0.0f, 0.5f, -10.0f});
    SetState(mRed, kCellFollow);
    // Out of sight for more than 3 s: Recall.
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(mRed) != kCellFollow; }, 200));
    EXPECT_EQ(GameHarness::AIState(mRed), kCellRecall);
    EXPECT_GE(H().FrameCount(), 0);
    // 5 s more without sight: the request goes out.
    ASSERT_TRUE(
        H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellFindingPath; }, 320));
    EXPECT_EQ(Ai(mRed).mAIPrevState.GetSelectedIndex(), kCellRecall);
    // The real navigation mesh answers within a few frames, with a way round the wall.
    ASSERT_TRUE(H().FramesUntil([&] { return Cell(mRed).mPathReady; }, 30));
    ASSERT_GE(Cell(mRed).mPath.size(), 2u) << "a way round the wall";
    const size_t points = Cell(mRed).mPath.size();
    H().Frame();
    EXPECT_EQ(GameHarness::AIState(mRed), kCellRecall) << "back to the state it came from";
    // It walks the path, passing its points, until it sees the player.
    size_t fewest = points;
    const bool seen = H().FramesUntil(
        [&]
        {
            if (!Cell(mRed).mPath.empty())
                fewest = std::min(fewest, Cell(mRed).mPath.size());
            return GameHarness::AIState(mRed) == kCellFollow;
        },
        600);
    ASSERT_TRUE(seen);
    EXPECT_LT(fewest, points) << "points passed are dropped";
    const float3 q = GameHarness::BodyPosition(mRed);
    EXPECT_TRUE(std::fabs(q.x) > 4.0f || q.z > -5.5f) << "it came out from behind the wall";
}

TEST_F(CellFollow, WithoutARouteTheCellIsAnOrphanUntilThePlayerShowsLower)
{
    // The player off every navigation volume, far over the void beyond the open edge, and out
    // of the cell's sight behind the wall: the request finds no route.
    Put(mPlayer, float3{0.0f, 1.0f, 200.0f});
    Put(mRed, float3{0.0f, 0.5f, -10.0f});
    SetState(mRed, kCellRecall);
    Cell(mRed).mWaitTimer = 5.0f;
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellOrphan; }, 60));
    EXPECT_TRUE(Cell(mRed).mPath.empty());
    EXPECT_FALSE(Cell(mRed).mPathReady);
    EXPECT_EQ(Ai(mRed).mAIPrevState.GetSelectedIndex(), kCellRecall);
    EXPECT_EQ(Cell(mRed).mWaitTimer, 0.0f) << "an orphan's 3 s start when it becomes one";

    // Drifting on along its last direction.
    Cell(mRed).mMoveDirection = float3{1.0f, 0.0f, 0.0f};
    const float3 v = FrameVelocity(mRed);
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    // Unseen for 3 s: Recall again.
    int frames = 0;
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            ++frames;
            return GameHarness::AIState(mRed) != kCellOrphan;
        },
        240));
    EXPECT_EQ(GameHarness::AIState(mRed), kCellRecall);
    EXPECT_NEAR(frames, 180, 3);

    // In sight but higher than the cell: no Follow, Recall after 3 s.
    Put(mPlayer, float3{-7.6f, 3.0f, 10.0f}); // on the step, by its edge
    Put(mRed, float3{0.0f, 0.5f, 10.0f});
    Cell(mRed).mMoveDirection = float3{};
    Cell(mRed).mWaitTimer = 0.0f;
    SetState(mRed, kCellOrphan);
    H().Frames(170);
    EXPECT_EQ(GameHarness::AIState(mRed), kCellOrphan);
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(mRed) != kCellOrphan; }, 20));
    EXPECT_EQ(GameHarness::AIState(mRed), kCellRecall);

    // In sight and lower: Follow at once.
    Put(mPlayer, float3{0.0f, 1.0f, 10.0f});
    Put(mRed, float3{-7.6f, 2.5f, 10.0f}); // on the step, by its edge
    Cell(mRed).mMoveDirection = float3{};
    SetState(mRed, kCellOrphan);
    H().Frame();
    EXPECT_EQ(GameHarness::AIState(mRed), kCellFollow);
    EXPECT_EQ(Ai(mRed).mAIPrevState.GetSelectedIndex(), kCellOrphan);
}

} // namespace
