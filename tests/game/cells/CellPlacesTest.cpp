// Cells bound to a place: deployed on a switch, stuck on a lift, walking to a pipe.

#include "game/scripts/PipeScript.h"
#include "tests/game/cells/CellArena.h"

#include <cmath>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;

class CellPlaces : public CellArenaTest
{
protected:
    // An entity with a Transform at the position and, when asked, a box ghost of the half size.
    static int Marker(const float3& position, const float3* ghostHalf = nullptr)
    {
        auto& registry = GameHarness::Registry();
        const int entity = registry.CreateEntity();
        registry.AddComponent<Transform>(entity);
        registry.GetComponent<Transform>(entity).mPosition = position;
        if (ghostHalf != nullptr)
        {
            registry.AddComponent<GhostObject>(entity);
            GhostObject& ghost = registry.GetComponent<GhostObject>(entity);
            ghost.HalfExtent = *ghostHalf;
            ghost.Create(registry.GetComponent<Transform>(entity));
        }
        return entity;
    }
    // A registered pipe at the position.
    static int Pipe(const float3& position)
    {
        const float3 half{1.0f, 1.0f, 1.0f};
        const int pipe = Marker(position, &half);
        GameHarness::Registry().mScriptSection.FindListByName("class PipeScript")->Add(pipe);
        Nav().mPipeEntities.push_back(pipe);
        Nav().mPipePositions.push_back(position);
        return pipe;
    }
};

TEST_F(CellPlaces, ADeployedCellHoldsItsStoredPlaceAndFacesTheSwitch)
{
    const int button = Marker(float3{3.0f, 0.0f, 3.0f});
    Put(mRed, float3{2.0f, 0.5f, 4.0f});
    Ai(mRed).mDeployedSwitchID = button;
    Ai(mRed).mSavedPosition = float3{2.0f, 0.0f, 4.0f};
    SetState(mRed, kCellDeployed);
    for (int frame = 0; frame < 60; ++frame)
    {
        // Something shoves the cell every frame; the script puts it back.
        H().FrameObserving(
            [&](FrameStep step)
            {
                if (step == FrameStep::PlayScripts)
                    Body(mRed).SetVelocity(float3{4.0f, Velocity(mRed).y, -3.0f});
                if (step == FrameStep::Flocking)
                {
                    const float3 p = Body(mRed).GetPosition();
                    EXPECT_FLOAT_EQ(p.x, 2.0f);
                    EXPECT_FLOAT_EQ(p.z, 4.0f);
                    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "its height is its own";
                }
            });
    }
    EXPECT_EQ(GameHarness::AIState(mRed), kCellDeployed);
    EXPECT_NEAR(Cell(mRed).mFacingDirection.x, 1.0f, 0.05f);
    EXPECT_NEAR(Cell(mRed).mFacingDirection.z, -1.0f, 0.05f);
    int group = 0;
    int mask = 0;
    ASSERT_TRUE(Body(mRed).GetCollisionFilter(group, mask));
    EXPECT_EQ(group, 64);
    EXPECT_EQ(mask & 64, 64);
}

TEST_F(CellPlaces, ACellStuckOnALiftWalksToItUntilItIsOffItThenRecalls)
{
    // Behind the wall, out of the player's sight, on a lift's volume.
    Put(mRed, float3{0.0f, 0.5f, -10.0f});
    const float3 half{3.0f, 2.0f, 3.0f};
    const int lift = Marker(float3{2.0f, 1.0f, -11.0f}, &half);
    Ai(mRed).mDeployedSwitchID = lift;
    SetState(mRed, kCellStuckOnLift);
    // 5 s of waiting, still.
    H().Frames(290);
    EXPECT_EQ(GameHarness::AIState(mRed), kCellStuckOnLift);
    ASSERT_TRUE(
        H().FramesUntil([&] { return std::hypot(Velocity(mRed).x, Velocity(mRed).z) > 1.0f; }, 30));
    // Toward the lift's own volume: nothing named another goal.
    const float3 v = Velocity(mRed);
    const float3 q = GameHarness::BodyPosition(mRed);
    const float3 d{2.0f - q.x, 0.0f, -11.0f - q.z};
    EXPECT_GT((v.x * d.x + v.z * d.z) / (std::hypot(v.x, v.z) * std::hypot(d.x, d.z)), 0.95f);
    EXPECT_TRUE(H().SlotPlaying(mRed, 0));

    // The lift goes away from under it: Recall, remembered as Recall too.
    GameHarness::Registry().GetComponent<Transform>(lift).mPosition = float3{40.0f, 1.0f, 40.0f};
    ASSERT_TRUE(
        H().FramesUntil([&] { return GameHarness::AIState(mRed) != kCellStuckOnLift; }, 10));
    EXPECT_EQ(GameHarness::AIState(mRed), kCellRecall);
    EXPECT_EQ(Ai(mRed).mAIPrevState.GetSelectedIndex(), kCellRecall);
    EXPECT_EQ(Cell(mRed).mWaitTimer, 0.0f);

    // With the player in sight it runs to the player at once.
    Put(mRed, float3{10.0f, 0.5f, 0.0f});
    SetState(mRed, kCellStuckOnLift);
    Cell(mRed).mWaitTimer = 2.0f;
    float3 run;
    H().FrameWithCall(FrameStep::Flocking, [&] { run = Velocity(mRed); });
    EXPECT_NEAR(std::hypot(run.x, run.z), Cell(mRed).SprintSpeed, 0.05f);
    EXPECT_LT(run.x, 0.0f);
    EXPECT_EQ(Cell(mRed).mWaitTimer, 0.0f);
}

TEST_F(CellPlaces, ToThePipesWithoutAPipeTheCellStandsStill)
{
    Put(mRed, float3{5.0f, 0.5f, 5.0f});
    Body(mRed).SetVelocity(float3{3.0f, 0.0f, 0.0f});
    SetState(mRed, kCellToThePipes);
    float3 v;
    H().FrameWithCall(FrameStep::Flocking, [&] { v = Velocity(mRed); });
    EXPECT_EQ(v.x, 0.0f);
    H().Frames(30);
    EXPECT_EQ(GameHarness::AIState(mRed), kCellToThePipes);
    EXPECT_FALSE(Cell(mRed).mPipeRequested);
    EXPECT_TRUE(Nav().mPathRequests.empty());
}

TEST_F(CellPlaces, ToThePipesTheCellWalksThePathToAPipe)
{
    const int pipe = Pipe(float3{12.0f, 0.5f, -12.0f});
    Put(mRed, float3{0.0f, 0.5f, -10.0f});
    SetState(mRed, kCellToThePipes);
    H().Frame();
    EXPECT_TRUE(Cell(mRed).mPipeRequested);
    EXPECT_EQ(GameHarness::AIState(mRed), kCellFindingPath);
    ASSERT_EQ(Nav().mPathRequests.size(), 1u);
    EXPECT_EQ(Nav().mPathRequests.front().mGoal.x, 12.0f);
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellToThePipes; }, 10));
    ASSERT_GE(Cell(mRed).mPath.size(), 2u);
    // Walking the way to the pipe, whose volume takes the cell in and counts it.
    const int counted = Nav().mRBCCount;
    float3 last = GameHarness::BodyPosition(mRed);
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            if (!GameHarness::Registry().IsAlive(mRed))
                return true;
            last = GameHarness::BodyPosition(mRed);
            return false;
        },
        300));
    EXPECT_LT(std::hypot(last.x - 12.0f, last.z + 12.0f), 3.0f);
    EXPECT_EQ(Nav().mRBCCount, counted + 1);
    EXPECT_TRUE(GameHarness::Registry().IsAlive(pipe));
}

TEST_F(CellPlaces, ToThePipesWithNoWayThereTheCellDiesAndIsCounted)
{
    Pipe(float3{0.0f, 0.5f, 300.0f}); // far beyond the open edge
    Put(mPlatelet, float3{0.0f, 0.5f, 5.0f});
    SetState(mPlatelet, kCellToThePipes);
    ASSERT_TRUE(H().FramesUntil([&] { return !GameHarness::Registry().IsAlive(mPlatelet); }, 20));
    EXPECT_EQ(Nav().mPlateletCount, 1);
    EXPECT_EQ(Nav().mRBCCount, 0);
}

} // namespace
