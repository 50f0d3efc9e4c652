// The moving platform: its shuttle with pauses, its riders and its return.

#include "game/scripts/PlatformScript.h"
#include "game/scripts/SwitchScript.h"
#include "tests/game/switches/LevelFixture.h"

namespace LevelTest
{
namespace
{

// Drives a PlatformScript through a SwitchScript and checks the heights and speeds that its
// kinematic body takes. The fixture ties the two together; a test then calls Activate or
// Deactivate on the switch and steps the platform with Frame. The switch gets no Update here, so
// its quota and delays play no part. Tests tell the phase from the body's vertical speed: 2 going
// up, 0 at rest, -2 coming down.
constexpr int kIdle = 0;
constexpr int kFollow = 1;
constexpr int kStuckOnLift = 9;

class Platforms : public LevelFixture
{
protected:
    // A kinematic platform of mass 0 at y 0 with a volume over its top, moving at (0, 2, 0)
    // between y 0 and 5 once its switch (quota 0) is activated.
    void SetUp() override
    {
        LevelFixture::SetUp();
        mPlatform = Place(float3{0.0f, 0.0f, 0.0f});
        AddBody(mPlatform, 0.0f, float3{2.0f, 0.25f, 2.0f}, true);
        // The volume is built by hand because AddGhost calls Create before an offset could be set.
        // With half height 1 and offset 1 it spans y 0 to 2 above the platform's centre.
        Registry().AddComponent<GhostObject>(mPlatform);
        GhostObject& ghost = Registry().GetComponent<GhostObject>(mPlatform);
        ghost.HalfExtent = float3{2.0f, 1.0f, 2.0f};
        ghost.OffSet = float3{0.0f, 1.0f, 0.0f};
        ghost.Create(TransformOf(mPlatform));
        Registry().AddComponent<Audio>(mPlatform);
        PlatformScript& platform = AddScript<PlatformScript>(mPlatform);
        platform.movementspeed = float3{0.0f, 2.0f, 0.0f};
        platform.maxMovementThreshold = 5.0f;
        platform.minMovementThreshold = 0.0f;
        platform.delayTime = 3.0f;
        platform.Init(World());

        mSwitch = Place(float3{30.0f, 0.0f, 0.0f});
        SwitchScript& control = AddScript<SwitchScript>(mSwitch);
        control.SwitchTether = mPlatform;
        control.TargetType.Select(SwitchScript::kPlatform);
    }

    PlatformScript& Platform() { return Script<PlatformScript>(mPlatform); }
    float Y() { return TransformOf(mPlatform).mPosition.y; }
    // Physics runs first, so Update sees this tick's position and overlaps; a speed that Update
    // sets moves the body from the next Frame on.
    void Frame()
    {
        Physics();
        Platform().Update(World());
    }
    // Frames until the platform's vertical speed becomes target (at most limit).
    int FramesUntilSpeed(float target, int limit = 2000)
    {
        int frames = 0;
        // The exact comparison works because the script writes these speeds as they are. A speed
        // that already matches gives 0 frames, and one that is not reached gives limit.
        while (BodyOf(mPlatform).GetVelocity().y != target && frames < limit)
        {
            Frame();
            ++frames;
        }
        return frames;
    }

    int mPlatform = -1;
    int mSwitch = -1;
};

TEST_F(Platforms, InitTakesTheStartAndGivesAGhostWhereThereIsNone)
{
    EXPECT_FLOAT_EQ(Platform().startpos.y, 0.0f);
    const int bare = Place(float3{1.0f, 2.0f, 3.0f});
    PlatformScript& other = AddScript<PlatformScript>(bare);
    other.startpos = float3{9.0f, 9.0f, 9.0f};
    other.mMovingBack = true;
    other.Init(World());
    EXPECT_FLOAT_EQ(other.startpos.z, 3.0f);
    EXPECT_FALSE(other.mMovingBack);
    EXPECT_TRUE(Registry().HasComponent<GhostObject>(bare));
    EXPECT_EQ(Registry().GetComponent<GhostObject>(bare).mGhost, nullptr);
}

TEST_F(Platforms, ShuttlesBetweenItsHeightsPausingAtEachEnd)
{
    Script<SwitchScript>(mSwitch).Activate(World());
    EXPECT_TRUE(Platform().mMovingForward);
    // Up to just past 5: about 2.5 s at 2 a second.
    const int up = FramesUntilSpeed(0.0f);
    // One tick covers 2 / 60 = 0.033, so 150 frames reach 5 and one more passes it.
    EXPECT_NEAR(up, 151, 2);
    EXPECT_GT(Y(), 5.0f);
    EXPECT_LT(Y(), 5.1f);
    EXPECT_NEAR(Platform().mDelayTimer, 3.0f, 1e-6f);
    // The pause: 180 frames, then down.
    const int pause = FramesUntilSpeed(-2.0f);
    EXPECT_NEAR(pause, 180, 1);
    EXPECT_TRUE(Platform().mMovingBack);
    const int down = FramesUntilSpeed(0.0f);
    // The way down starts a little above 5 and ends below 0, so it may take a few frames longer
    // than the way up.
    EXPECT_NEAR(down, 153, 3);
    EXPECT_LT(Y(), 0.0f);
    EXPECT_GT(Y(), -0.1f);
    EXPECT_NEAR(FramesUntilSpeed(2.0f), 180, 1);
    EXPECT_TRUE(Platform().mMovingForward);
}

TEST_F(Platforms, APauseOfZeroOrLessReversesOneFrameLater)
{
    for (const float delay : {0.0f, -1.0f, 0.016666668f})
    {
        Platform().delayTime = delay;
        // Transform and body are both put back, so neither carries a height over from the round
        // before.
        TransformOf(mPlatform).mPosition.y = 0.0f;
        BodyOf(mPlatform).SetPosition(float3{});
        Script<SwitchScript>(mSwitch).Activate(World());
        FramesUntilSpeed(0.0f);
        ASSERT_GT(Y(), 5.0f) << delay;
        EXPECT_EQ(FramesUntilSpeed(-2.0f, 10), 1) << delay;
        Script<SwitchScript>(mSwitch).Deactivate(World());
        FramesUntilSpeed(0.0f);
    }
}

TEST_F(Platforms, DeactivationReturnsItWithoutAnotherPause)
{
    SwitchScript& control = Script<SwitchScript>(mSwitch);
    control.Activate(World());
    FramesUntilSpeed(0.0f);
    // Half a second of the 3 s pause is used up here, so Deactivate has about 2.5 s of it left to
    // cancel.
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    control.Deactivate(World());
    EXPECT_FLOAT_EQ(Platform().mDelayTimer, 0.0f);
    EXPECT_FLOAT_EQ(BodyOf(mPlatform).GetVelocity().y, -2.0f);
    FramesUntilSpeed(0.0f);
    EXPECT_LT(Y(), 0.0f);
    // 400 frames outlast a 180-frame pause, so a platform that was still shuttling would have set
    // off again.
    for (int frame = 0; frame < 400; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(BodyOf(mPlatform).GetVelocity().y, 0.0f);
    EXPECT_FALSE(Platform().mSwitchedOn);

    // Within 0.1 of the start nothing moves.
    control.Deactivate(World());
    EXPECT_FLOAT_EQ(BodyOf(mPlatform).GetVelocity().y, 0.0f);
}

TEST_F(Platforms, RidersGoDownWithItAndIdleCellsAreBoundToIt)
{
    Script<SwitchScript>(mSwitch).Activate(World());
    FramesUntilSpeed(0.0f);
    const float top = Y();
    // 0.75 is the platform's half height of 0.25 plus the cell's 0.5, which stands the cell on the
    // surface.
    const int idle = Cell(float3{-1.0f, top + 0.75f, 0.0f}, "RBC", kIdle);
    const int follower = Cell(float3{1.0f, top + 0.75f, 0.0f}, "WBC", kFollow);
    const int player = Place(float3{0.0f, top + 0.75f, 1.0f});
    AddBody(player, 1.0f, float3{0.5f, 0.5f, 0.5f});
    Tag(player, "Player");
    // A body whose Tags name no tag (id -1) rides nowhere, even while one of the riders' tag
    // names is unknown (its id then -1 too).
    const int crate = Place(float3{0.0f, top + 0.75f, -1.0f});
    AddBody(crate, 1.0f, float3{0.4f, 0.4f, 0.4f});
    Registry().AddComponent<Tags>(crate);
    ASSERT_EQ(Registry().GetComponent<Tags>(crate).mTagId, -1);
    FramesUntilSpeed(-2.0f);
    // One more frame lets the script handle its riders with the platform already on its way down.
    Frame();
    EXPECT_EQ(State(idle), kStuckOnLift);
    EXPECT_EQ(Registry().GetComponent<AIStateComponent>(idle).mDeployedSwitchID, mPlatform);
    EXPECT_EQ(Registry().GetComponent<AIStateComponent>(idle).mAIPrevState.GetSelectedIndex(),
              kIdle);
    EXPECT_EQ(State(follower), kFollow);
    for (const int rider : {idle, follower, player})
        EXPECT_FLOAT_EQ(BodyOf(rider).GetVelocity().y, -2.0f) << rider;
    EXPECT_NE(BodyOf(crate).GetVelocity().y, -2.0f);
}

} // namespace
} // namespace LevelTest
