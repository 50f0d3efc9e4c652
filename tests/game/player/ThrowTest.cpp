#include "tests/game/player/PlayerFixture.h"

#include "engine/core/components/AIStateComponent.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/GUIScript.h"

#include <algorithm>
#include <cmath>

using namespace TolvekTest;
using TolvekEngine::FrameStep;

namespace
{

int ActiveCamera()
{
    return TolvekEngine::RenderEngine::GetInstance().mCameraManager.mActiveCamera;
}

bool Contains(const std::vector<int>& list, int entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}

float GroundDistance(const float3& a, const float3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

class Throw : public PlayerTest
{
protected:
    // Every cell called to the player as a follower: F6 held for one frame.
    void Summon()
    {
        H().KeyDown(0x75);
        H().Frame();
        H().KeyUp(0x75);
        H().Frame();
    }
};

// The basics of play, as a user plays them: walk into an idle cell, aim, set the
// distance, throw, stop aiming, walk off the edge and come back at the start.
TEST_F(Throw, ScriptedPlayRecruitsAimsThrowsAndRespawns)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    const int cell = h.FindEntity("Red Cell A");
    ASSERT_NE(cell, -1);
    ASSERT_EQ(h.AIState(cell), kCellIdle);
    Settle();

    // Walking into the idle cell recruits it on contact, with no key but W.
    const float3 c = h.Position(cell);
    ASSERT_TRUE(h.WalkTo({c.x, c.y, c.z - 3.0f}, 300));
    h.KeyDown('W');
    ASSERT_TRUE(h.FramesUntil([&] { return h.AIState(cell) != kCellIdle; }, 120));
    // Recalled: a recalled cell that sees the player follows in that same frame, remembering
    // that it came from Recall.
    const AIStateComponent& ai = *GameHarness::Component<AIStateComponent>(cell);
    EXPECT_EQ(ai.mAIState.GetSelectedIndex(), kCellFollow);
    EXPECT_EQ(ai.mAIPrevState.GetSelectedIndex(), kCellRecall);
    h.KeyUp('W');
    ASSERT_TRUE(h.FramesUntil([&] { return h.AIState(cell) == kCellFollow; }, 60));
    h.Frame();
    EXPECT_TRUE(Contains(player.mFollowers, cell));
    Settle();

    // Aim: the aim sound, the main camera drawn and blending to the aim camera.
    EXPECT_EQ(ActiveCamera(), mWide);
    Button(VK::RButton, true);
    h.Frame();
    EXPECT_TRUE(player.mIsAiming);
    EXPECT_TRUE(h.SlotPlaying(mPlayer, 0));
    EXPECT_EQ(ActiveCamera(), mMain);
    EXPECT_TRUE(player.mCameraBlending);
    EXPECT_TRUE(player.mBlendToAim);
    ASSERT_TRUE(h.FramesUntil([&] { return !player.mCameraBlending; }, 120));
    EXPECT_LE(Length(h.Position(mMain) - h.Position(mAim)), player.lerpMaxDist);

    // The mouse sets the distance: 175 pixels up is 0.1 x 0.4 x 175 = 7 more.
    MoveMouse(0, -175);
    h.Frame();
    EXPECT_NEAR(player.mAimDistance, 12.0f, 1e-4f);

    // The press picks the cell and puts it at the player's body.
    int group = 0, mask = 0, maskBefore = 0;
    ASSERT_TRUE(Body(cell).GetCollisionFilter(group, maskBefore));
    Button(VK::LButton, true);
    float3 hand, placed;
    h.FrameWithCall(FrameStep::PhysicsToBodies,
                    [&]
                    {
                        hand = Body(mPlayer).GetPosition();
                        placed = h.Position(cell);
                        Body(cell).GetCollisionFilter(group, mask);
                    });
    EXPECT_EQ(player.mHeldCell, cell);
    EXPECT_NEAR(Length(placed - hand), 0.0f, 1e-5f);
    EXPECT_EQ(group, 32);
    EXPECT_EQ(mask, maskBefore ^ 64);
    const float3 throwVector = player.mThrowVector;
    EXPECT_FLOAT_EQ(throwVector.y, 1.0f);

    // The next frame launches it at L x (dx, 1, dz).
    Button(VK::LButton, false);
    float3 launch, aimPoint;
    h.FrameWithCall(FrameStep::PhysicsToBodies,
                    [&]
                    {
                        launch = Body(cell).GetVelocity();
                        aimPoint = player.mAimPoint;
                    });
    const float l = std::sqrt(12.0f * 4.9f);
    EXPECT_NEAR(launch.x, l * throwVector.x, 1e-3f);
    EXPECT_NEAR(launch.y, l, 1e-3f);
    EXPECT_NEAR(launch.z, l * throwVector.z, 1e-3f);
    EXPECT_EQ(h.AIState(cell), kCellThrown);
    EXPECT_EQ(player.mHeldCell, -1);

    // It lands near the aim point (half a unit below its launch height) and follows again.
    ASSERT_TRUE(h.FramesUntil([&] { return h.AIState(cell) == kCellFollow; }, 240));
    EXPECT_LT(GroundDistance(h.BodyPosition(cell), aimPoint), 1.0f);

    // Release: back to the wide camera.
    Button(VK::RButton, false);
    h.Frame();
    EXPECT_FALSE(player.mIsAiming);
    EXPECT_FALSE(h.SlotPlaying(mPlayer, 0));
    EXPECT_TRUE(player.mCameraBlending);
    EXPECT_FALSE(player.mBlendToAim);
    ASSERT_TRUE(h.FramesUntil([&] { return !player.mCameraBlending; }, 120));
    EXPECT_LE(Length(h.Position(mMain) - h.Position(mWide)), player.lerpMaxDist);

    // Off the open edge (x = 25): no control while falling.
    const float3 p = h.Position(mPlayer);
    ASSERT_TRUE(h.TurnTowards({40.0f, p.y, p.z}));
    h.KeyDown('W');
    ASSERT_TRUE(h.FramesUntil([&] { return player.mIsFalling; }, 300));
    h.KeyUp('W');
    h.KeyDown('S');
    h.KeyDown('A');
    const float3 drift = Body(mPlayer).GetVelocity();
    h.Frames(5);
    const float3 still = Body(mPlayer).GetVelocity();
    EXPECT_NEAR(still.x, drift.x, 1e-3f);
    EXPECT_NEAR(still.z, drift.z, 1e-3f);
    h.KeyUp('S');
    h.KeyUp('A');

    // Below y = -40 it stands at the spawn point, its velocity as the fall left it.
    float3 lastVelocity, velocity, position;
    bool respawned = false;
    for (int frame = 0; frame < 600 && !respawned; ++frame)
    {
        lastVelocity = velocity;
        h.FrameWithCall(FrameStep::PhysicsToBodies,
                        [&]
                        {
                            velocity = Body(mPlayer).GetVelocity();
                            position = h.Position(mPlayer);
                        });
        respawned = position.y > -1.0f && velocity.y < -20.0f;
    }
    ASSERT_TRUE(respawned);
    EXPECT_NEAR(Length(position - player.mSpawnPoint), 0.0f, 1e-5f);
    EXPECT_NEAR(Length(Body(mPlayer).GetPosition() - player.mSpawnPoint), 0.0f, 1e-5f);
    EXPECT_NEAR(velocity.x, lastVelocity.x, 1e-3f);
    EXPECT_NEAR(velocity.y, lastVelocity.y - 9.8f * kFrameSeconds, 1e-3f);
    EXPECT_NEAR(velocity.z, lastVelocity.z, 1e-3f);
    ExpectNoProblems();
}

// L = sqrt(distance x 4.9): a cell thrown across flat ground lands that far away.
TEST_F(Throw, TheLaunchSpeedFollowsTheAimDistanceAndCountsAPendingThrow)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    GUIScript* hud = GameHarness::Script<GUIScript>(mHud);
    ASSERT_NE(hud, nullptr);
    Settle();
    StartAiming();
    const struct
    {
        float mDistance;
        float mSpeed;
    } cases[] = {{5.0f, 4.9497f}, {12.5f, 7.8262f}, {20.0f, 9.8995f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mDistance);
        Summon();
        const int thrownBefore = hud->mPendingThrows;
        player.mAimDistance = c.mDistance;
        Button(VK::LButton, true);
        float3 atPress;
        h.FrameWithCall(FrameStep::PhysicsToBodies,
                        [&] { atPress = Body(player.mHeldCell).GetVelocity(); });
        const int cell = player.mHeldCell;
        ASSERT_NE(cell, -1);
        EXPECT_GT(std::fabs(atPress.y - c.mSpeed), 0.1f) << "no impulse in the frame of the press";
        EXPECT_EQ(hud->mPendingThrows, thrownBefore);
        const int countAtPress = hud->mRBCCount;
        Button(VK::LButton, false);
        float3 launch;
        h.FrameWithCall(FrameStep::PhysicsToBodies, [&] { launch = Body(cell).GetVelocity(); });
        EXPECT_NEAR(launch.y, c.mSpeed, 1e-3f);
        EXPECT_NEAR(std::hypot(launch.x, launch.z), c.mSpeed, 1e-3f);
        // The HUD, later in the same frame, takes the throw off the selected (red) count.
        EXPECT_EQ(hud->mPendingThrows, 0);
        EXPECT_EQ(hud->mSelected, GUIScript::kRedCells);
        EXPECT_EQ(hud->mRBCCount, countAtPress - 1);
    }
}

// A throw sounds: the throw sound and a voice (a red cell's or platelet's on the player at 0.3,
// a white cell's own at 0.5); the cell is Thrown, heading the throw's way and watching for its
// landing.
TEST_F(Throw, AThrowSoundsAndSendsTheCellItsWay)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    StartAiming();
    const struct
    {
        int mKey;
        const char* mCell;
        bool mOwnVoice;
    } cases[] = {{'1', "Red Cell A", false}, {'3', "White Cell", true}, {'2', "Platelet", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mCell);
        Summon();
        h.TapKey(c.mKey);
        Button(VK::LButton, true);
        h.Frame();
        Button(VK::LButton, false);
        const int cell = player.mHeldCell;
        ASSERT_EQ(cell, h.FindEntity(c.mCell));
        const Audio own = *GameHarness::Component<Audio>(cell);
        CellBehaviourScript* script = GameHarness::Script<CellBehaviourScript>(cell);
        bool watching = false;
        float3 heading;
        h.FrameWithCall(FrameStep::PhysicsToBodies,
                        [&]
                        {
                            watching = script->mWatchLanding;
                            heading = script->mMoveDirection;
                        });
        EXPECT_EQ(h.AIState(cell), kCellThrown);
        EXPECT_TRUE(watching);
        EXPECT_NEAR(heading.x, player.mThrowVector.x, 1e-6f);
        EXPECT_FLOAT_EQ(heading.y, 0.0f);
        EXPECT_NEAR(heading.z, player.mThrowVector.z, 1e-6f);
        EXPECT_TRUE(h.SlotPlaying(mPlayer, 3)) << "the throw sound";
        if (c.mOwnVoice)
        {
            const Audio& after = *GameHarness::Component<Audio>(cell);
            const int slot = after.mPitch[2] != own.mPitch[2] ? 2 : 3;
            EXPECT_TRUE(h.SlotPlaying(cell, slot));
            EXPECT_FLOAT_EQ(after.mPersonalVol[slot], 0.5f);
            EXPECT_GE(after.mPitch[slot], 1.0f);
            EXPECT_LE(after.mPitch[slot], 1.2f);
        }
        else
        {
            const int slot = player.mLastVoiceSlot;
            ASSERT_GE(slot, 5);
            const Audio& voice = *GameHarness::Component<Audio>(mPlayer);
            EXPECT_TRUE(h.SlotPlaying(mPlayer, slot));
            EXPECT_FLOAT_EQ(voice.mPersonalVol[slot], 0.3f);
            EXPECT_GE(voice.mPitch[slot], 1.2f);
            EXPECT_LE(voice.mPitch[slot], 1.6f);
        }
        h.Frames(20);
    }
}

// The pad does the same: L2 held aims, R2 picks, the next frame throws, L2 let go ends the aim.
TEST_F(Throw, ThePadAimsWithL2AndThrowsWithR2)
{
    using Pad = TolvekEngine::Platform::PadState;
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    Summon();
    h.Pad(PadWith({{Pad::AxisTriggerLeft, 32767}}));
    h.Frame();
    EXPECT_TRUE(player.mIsAiming);
    EXPECT_TRUE(player.mBlendToAim);
    ASSERT_TRUE(h.FramesUntil([&] { return !player.mCameraBlending; }, 120));
    h.Pad(PadWith({{Pad::AxisTriggerLeft, 32767}, {Pad::AxisTriggerRight, 32767}}));
    h.Frame();
    const int cell = player.mHeldCell;
    ASSERT_EQ(cell, h.FindEntity("Red Cell A")) << "the first red follower";
    h.Frame();
    EXPECT_EQ(h.AIState(cell), kCellThrown);
    EXPECT_EQ(player.mHeldCell, -1) << "one pick per press";
    h.Pad(PadWith({}));
    h.Frame();
    EXPECT_FALSE(player.mIsAiming);
    EXPECT_TRUE(player.mCameraBlending);
    EXPECT_FALSE(player.mBlendToAim);
}

// Releasing the aim in the middle of the blend toward the aim camera turns the blend around
// where the main camera is.
TEST_F(Throw, ReleaseDuringTheBlendToTheAimCameraBlendsBackFromWhereTheMainCameraIs)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    // Pull the aim camera far from the wide one, so the blend takes several frames.
    GameHarness::Component<CameraComponent>(mAim)->mAngleAroundPlayer = 120.0f;
    h.Frame();
    Button(VK::RButton, true);
    h.Frame();
    h.Frame();
    ASSERT_TRUE(player.mCameraBlending);
    ASSERT_TRUE(player.mBlendToAim);
    ASSERT_GT(Length(h.Position(mMain) - h.Position(mAim)), 2.0f * player.lerpMaxDist);
    // The frame of the release still steps toward the aim camera, then turns the blend round.
    Button(VK::RButton, false);
    h.Frame();
    EXPECT_TRUE(player.mCameraBlending);
    EXPECT_FALSE(player.mBlendToAim);
    const float3 turned = h.Position(mMain);
    h.Frame();
    // One step of lerpMaxDist from where it was, toward the wide camera.
    const float3 now = h.Position(mMain);
    const float3 wide = h.Position(mWide);
    EXPECT_NEAR(Length(now - turned), player.lerpMaxDist, 1e-3f);
    EXPECT_NEAR(Length(wide - now), Length(wide - turned) - player.lerpMaxDist, 1e-3f);
    ASSERT_TRUE(h.FramesUntil([&] { return !player.mCameraBlending; }, 60));
    EXPECT_LT(Length(h.Position(mMain) - h.Position(mWide)), 1e-4f);
}

// y = -40 is still the level; anything lower respawns.
TEST_F(Throw, RespawnOnlyBelowMinusForty)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    const struct
    {
        float mY;
        bool mRespawns;
    } cases[] = {{-40.0f, false}, {-40.01f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mY);
        // Placed just before the scripts run, read after them, before the physics step.
        bool placed = false;
        float3 after;
        h.FrameObserving(
            [&](FrameStep step)
            {
                Transform* t = GameHarness::Component<Transform>(mPlayer);
                if (step == FrameStep::PlayScripts)
                {
                    t->mPosition.y = c.mY;
                    Body(mPlayer).SetWorldOrigin(t->mPosition);
                    placed = true;
                }
                else if (step == FrameStep::PhysicsToBodies)
                    after = t->mPosition;
            });
        ASSERT_TRUE(placed);
        if (c.mRespawns)
            EXPECT_TRUE(after.x == player.mSpawnPoint.x && after.y == player.mSpawnPoint.y &&
                        after.z == player.mSpawnPoint.z);
        else
            EXPECT_EQ(after.y, c.mY);
        // Back on the floor for the next case.
        Transform* t = GameHarness::Component<Transform>(mPlayer);
        t->mPosition = player.mSpawnPoint;
        t->mDirty = true;
        Body(mPlayer).SetWorldOrigin(player.mSpawnPoint);
        Body(mPlayer).SetVelocity({});
        h.Frame();
        Settle();
    }
}

} // namespace
