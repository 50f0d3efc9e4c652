// Cells in the air: thrown and landing (hard landings burst and sound), thrown into the void,
// falling off the step and back, and spat out of a pipe.

#include "tests/game/cells/CellArena.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;

// Each test puts a cell into a flight state, runs whole frames and watches the state the cell's
// own script picks next.
class CellFlight : public CellArenaTest
{
protected:
    // The player's throw: the cell leaves the ground with the velocity, its landing watched.
    void Throw(int cell, const float3& from, const float3& velocity)
    {
        // Put zeroes the velocity, so it has to come before SetVelocity or the throw would be
        // lost.
        Put(cell, from);
        Body(cell).SetVelocity(velocity);
        SetState(cell, kCellThrown);
        // Restarts the flight's bookkeeping, so that air time or fall speed left from before the
        // throw does not count toward this landing.
        Cell(cell).mWatchLanding = true;
        Cell(cell).mAirTime = 0.0f;
        Cell(cell).mLastVerticalSpeed = 0.0f;
    }
    int CellTagged(const std::string& tag) const
    {
        // Any tag other than RBC and WBC gives the platelet, a misspelt one included.
        return tag == "RBC" ? mRed : tag == "WBC" ? mWhite : mPlatelet;
    }
};

// Each kind of cell is thrown straight up at 12 and followed frame by frame until it is back in
// Follow. The rows hold what differs: the burst's material, its particle count and how far below
// the cell it appears.
TEST_F(CellFlight, AThrownCellPassesThroughWhileRisingAndLandsHard)
{
    struct Row
    {
        const char* mTag;
        const char* mMaterial;
        int mParticles;
        float mDrop;
    };
    const Row rows[] = {{"RBC", "RED_PBR", 10, 0.0f},
                        {"Platelet", "PURPLE_PBR", 12, 0.0f},
                        {"WBC", "WHITE_PBR", 15, 1.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mTag);
        const int cell = CellTagged(row.mTag);
        Throw(cell, float3{5.0f, 0.5f, 5.0f}, float3{0.0f, 12.0f, 0.0f});
        int risingFrames = 0;
        int emitter = -1;
        float3 landedAt;
        bool landed = false;
        for (int frame = 0; frame < 240 && !landed; ++frame)
        {
            float vy = 0.0f;
            bool passing = false;
            // Speed and contact flag are read together in mid-frame, before flocking and the
            // physics step can change the speed the flag is compared with.
            H().FrameWithCall(FrameStep::Flocking,
                              [&]
                              {
                                  vy = Velocity(cell).y;
                                  passing = Body(cell).HasNoContactResponse();
                              });
            // Frames near the top of the flight, at 0.6 or slower, are left out, so the test does
            // not fix the exact frame in which contacts return.
            if (GameHarness::AIState(cell) == kCellThrown && vy > 0.6f)
            {
                ++risingFrames;
                EXPECT_TRUE(passing) << "rising at " << vy;
            }
            // The cell clears mWatchLanding itself on a hard landing. Emitter and position are
            // taken in that frame, before the cell moves on, and ahead of the Follow check so that
            // a landing ending the loop is still recorded.
            if (!Cell(cell).mWatchLanding && emitter < 0)
            {
                emitter = GameHarness::FindEntity("Emitter type 1");
                landedAt = GameHarness::Position(cell);
                EXPECT_TRUE(H().SlotPlaying(cell, 1)) << "the landing sound";
            }
            landed = GameHarness::AIState(cell) == kCellFollow;
        }
        // Guards the check inside the loop: without enough rising frames it would pass having
        // tested nothing.
        EXPECT_GT(risingFrames, 30);
        ASSERT_TRUE(landed);
        EXPECT_FALSE(Body(cell).HasNoContactResponse());
        int group = 0;
        int mask = 0;
        ASSERT_TRUE(Body(cell).GetCollisionFilter(group, mask));
        EXPECT_EQ(group, 64);
        // Group 64 with bit 64 in its mask means the landed cell accepts contacts with its own
        // group again.
        EXPECT_EQ(mask & 64, 64);
        EXPECT_EQ(FlockOf(cell).mFlockState, 0);
        EXPECT_EQ(Cell(cell).mAirTime, 0.0f);

        ASSERT_GE(emitter, 0) << "a hard landing bursts";
        const auto& burst = GameHarness::Registry().GetComponent<EmitterComponent>(emitter);
        EXPECT_EQ(burst.particleMaterialName, row.mMaterial);
        EXPECT_EQ(burst.numOfParticlesPerInterval, row.mParticles);
        // For the WBC the burst sits 1 lower: landing with its centre at y = 0.5, it is expected
        // near -0.5, give or take 0.35.
        EXPECT_NEAR(GameHarness::Position(emitter).y, landedAt.y - row.mDrop, 0.35f);
        EXPECT_NEAR(GameHarness::Position(emitter).x, 5.0f, 0.05f);
        // The burst runs out and goes.
        H().Frames(70);
        // The emitter is looked up by name, so one still alive here could be mistaken for the next
        // row's burst.
        EXPECT_FALSE(GameHarness::Registry().IsAlive(emitter));
        SetState(cell, kCellIdle);
    }
}

// Thrown up at 3 instead of 12, the cell comes back down at about 3, too slow to count as a hard
// landing, yet it returns to Follow all the same.
TEST_F(CellFlight, ASoftLandingNeitherBurstsNorSounds)
{
    Throw(mRed, float3{5.0f, 0.5f, 5.0f}, float3{0.0f, 3.0f, 0.0f});
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellFollow; }, 120));
    EXPECT_TRUE(Cell(mRed).mWatchLanding) << "still watched: it never fell fast";
    EXPECT_EQ(GameHarness::FindEntity("Emitter type 1"), -1);
    EXPECT_FALSE(H().SlotPlaying(mRed, 1));
}

// From x = 13 at 12 per second the cell passes the open edge at x = 15 after about 10 frames,
// still rising, so no floor is left to land on.
TEST_F(CellFlight, ACellThrownIntoTheVoidDiesAfterFiveSecondsAndIsCounted)
{
    struct Row
    {
        const char* mTag;
        // These are the expected counts for the row; they hide nothing of the fixture's entity
        // ids, which are reached without "row.".
        int mRed;
        int mWhite;
        int mPlatelets;
    };
    const Row rows[] = {{"RBC", 1, 0, 0}, {"WBC", 0, 1, 0}, {"Platelet", 0, 0, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mTag);
        Nav().mRBCCount = Nav().mWBCCount = Nav().mPlateletCount = 0;
        const int cell = CellTagged(row.mTag);
        Throw(cell, float3{13.0f, 0.5f, 0.0f}, float3{12.0f, 6.0f, 0.0f});
        int frames = 0;
        // The cap ends the loop if the cell never dies, and the check after it then fails.
        while (GameHarness::Registry().IsAlive(cell) && frames < 400)
        {
            H().Frame();
            ++frames;
        }
        EXPECT_FALSE(GameHarness::Registry().IsAlive(cell));
        // At 60 frames a second, 5 s are 300 frames; 299 to 303 are accepted.
        EXPECT_NEAR(frames, 301, 2) << "5 s in the air";
        EXPECT_EQ(Nav().mRBCCount, row.mRed);
        EXPECT_EQ(Nav().mWBCCount, row.mWhite);
        EXPECT_EQ(Nav().mPlateletCount, row.mPlatelets);
    }
}

TEST_F(CellFlight, AFollowingCellFallsOffTheStepAndFollowsAgainOnTheFloor)
{
    // The step's top is at y = 2, so a sphere of radius 0.5 rests at 2.5. The edge is 1 away at x
    // = -7, and the player at the same z draws the cell straight over it.
    Put(mRed, float3{-8.0f, 2.5f, 10.0f});
    Put(mPlayer, float3{10.0f, 1.0f, 10.0f});
    SetState(mRed, kCellFollow);
    ASSERT_TRUE(
        H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellFreefalling; }, 120));
    // The state it fell from is kept, which is how it finds its way back to Follow after landing.
    EXPECT_EQ(Ai(mRed).mAIPrevState.GetSelectedIndex(), kCellFollow);
    EXPECT_LT(GameHarness::BodyPosition(mRed).x, -6.0f) << "just past the step's edge";
    ASSERT_TRUE(H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellFollow; }, 120));
    EXPECT_NEAR(GameHarness::BodyPosition(mRed).y, 0.5f, 0.1f) << "on the floor";
    EXPECT_TRUE(GameHarness::Registry().IsAlive(mRed));
    EXPECT_LT(Cell(mRed).mAirTime, 2.0f);
}

TEST_F(CellFlight, OutOfThePipeTheImpulseLiftsByFiveOverTheMass)
{
    for (const float mass : {1.0f, 4.0f})
    {
        SCOPED_TRACE(mass);
        RigidBody& body = Body(mRed);
        // The mass is set before Create so that the rebuilt body takes it; the start at y = 4
        // keeps the cell clear of the floor.
        body.mMass = mass;
        Transform& transform = GameHarness::Registry().GetComponent<Transform>(mRed);
        transform.mPosition = float3{0.0f, 4.0f, 10.0f};
        body.Create(transform, float3{}, float3{});
        SetState(mRed, kCellOutOfPipe);
        // Set anew for each mass, because the script scales this field in place.
        Cell(mRed).mPipeExitVelocity = float3{2.0f, 0.0f, -1.0f};
        float3 before;
        float3 after;
        // Read before and after the scripts, before the flocking and the step change it.
        H().FrameObserving(
            [&](FrameStep step)
            {
                if (step == FrameStep::PlayScripts)
                    before = Velocity(mRed);
                if (step == FrameStep::Flocking)
                    after = Velocity(mRed);
            });
        EXPECT_NEAR(after.x - before.x, 2.0f, 1e-4f);
        // The lift depends on the mass: 5 for mass 1, 1.25 for mass 4. The sideways change does
        // not, staying at 2 and -1.
        EXPECT_NEAR(after.y - before.y, 5.0f / mass, 1e-4f);
        EXPECT_NEAR(after.z - before.z, -1.0f, 1e-4f);
        EXPECT_EQ(GameHarness::AIState(mRed), kCellFreefalling);
        // The exit velocity has become an impulse: with mass 4, x goes from 2 to 8 and z from -1
        // to -4.
        EXPECT_FLOAT_EQ(Cell(mRed).mPipeExitVelocity.x, 2.0f * mass);
        EXPECT_FLOAT_EQ(Cell(mRed).mPipeExitVelocity.z, -1.0f * mass);
    }
}

} // namespace

namespace
{

// The cell lies still before it is told to fall, so no drop or fresh impact can end the state; it
// must notice that it is resting.
TEST_F(CellFlight, AFreefallingCellAlreadyAtRestOnTheFloorGetsUp)
{
    Put(mRed, float3{3.0f, 0.5f, 3.0f});
    H().Frames(30);
    // SetState leaves the previous state alone, so Follow is put there by hand as the state to
    // return to.
    Ai(mRed).mAIPrevState.Select(kCellFollow);
    SetState(mRed, kCellFreefalling);
    Cell(mRed).mAirTime = 0.0f;
    ASSERT_TRUE(
        H().FramesUntil([&] { return GameHarness::AIState(mRed) != kCellFreefalling; }, 400));
    EXPECT_EQ(GameHarness::AIState(mRed), kCellFollow);
    // The 400 frames allowed exceed the 5 s after which a falling cell is lost, so survival is
    // checked separately.
    EXPECT_TRUE(GameHarness::Registry().IsAlive(mRed));
}

} // namespace

namespace
{

TEST_F(CellFlight, AFollowingCellThatRunsOffTheOpenEdgeIsLostToTheVoid)
{
    // The player floats beyond the open edge; the cell runs after it and off the floor, whose
    // top is y = 0: over the void there is no ground at all, so it falls and is lost.
    Put(mPlayer, float3{30.0f, 1.0f, 0.0f});
    // Without gravity the player's body hangs at y = 1 past the edge instead of dropping away from
    // the cell chasing it.
    Body(mPlayer).mBody->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    Put(mRed, float3{12.0f, 0.5f, 0.0f});
    SetState(mRed, kCellFollow);
    ASSERT_TRUE(
        H().FramesUntil([&] { return GameHarness::AIState(mRed) == kCellFreefalling; }, 120));
    // The floor ends at x = 15, so the fall has to start within half a unit of the edge or beyond
    // it, not earlier on the floor.
    EXPECT_GT(GameHarness::BodyPosition(mRed).x, 14.5f);
    // 330 frames cover the 300 of the 5 s fall with a little to spare.
    ASSERT_TRUE(H().FramesUntil([&] { return !GameHarness::Registry().IsAlive(mRed); }, 330));
    EXPECT_EQ(Nav().mRBCCount, 1);
}

} // namespace
