#include "tests/game/player/PlayerFixture.h"

#include "engine/core/components/EmitterComponent.h"

#include <functional>
#include <string>

using namespace TolvekTest;
using Pad = TolvekEngine::Platform::PadState;
using TolvekEngine::FrameStep;

namespace
{

class Walking : public PlayerTest
{
protected:
    EmitterComponent& Dust() { return *GameHarness::Component<EmitterComponent>(mPlayer); }

    // The body's velocity and the main camera's front, read after the scripts, before the step.
    void FrameReading(float3& velocity, float3& front)
    {
        H().FrameWithCall(FrameStep::PhysicsToBodies,
                          [&]
                          {
                              velocity = Body(mPlayer).GetVelocity();
                              front = Camera(mMain).mFront;
                          });
    }

    // Puts the player in the air, height above the floor, not moving.
    void Lift(float height)
    {
        const float3 p = GameHarness::Position(mPlayer);
        const float3 up{p.x, 1.0f + height, p.z};
        GameHarness::Component<Transform>(mPlayer)->mPosition = up;
        Body(mPlayer).SetWorldOrigin(up);
        Body(mPlayer).SetVelocity({});
    }
};

// Keys and the left stick walk at playerSpeed along the main camera's view (its front without
// its height, over its full length): forward, back, right and left of it; releasing stops.
TEST_F(Walking, KeysAndStickWalkAlongTheMainCamerasViewAndReleaseStops)
{
    GameHarness& h = H();
    Settle();
    const float speed = Controller()->playerSpeed;
    // The walking direction for a front f, as (x, z) factors of (fx, fz) and (-fz, fx).
    const struct
    {
        const char* mWhat;
        std::vector<int> mKeys;
        std::optional<Pad> mPad;
        float mAlong;
        float mAcross;
    } cases[] = {
        {"W", {'W'}, std::nullopt, 1.0f, 0.0f},
        {"Up", {VK::Up}, std::nullopt, 1.0f, 0.0f},
        {"S", {'S'}, std::nullopt, -1.0f, 0.0f},
        {"D", {'D'}, std::nullopt, 0.0f, 1.0f},
        {"A", {'A'}, std::nullopt, 0.0f, -1.0f},
        {"W and D", {'W', 'D'}, std::nullopt, 0.70710677f, 0.70710677f},
        {"W and S", {'W', 'S', 'D'}, std::nullopt, 0.0f, 1.0f},
        {"stick up", {}, PadWith({{Pad::AxisLeftY, -32768}}), 1.0f, 0.0f},
        {"stick right", {}, PadWith({{Pad::AxisLeftX, 32767}}), 0.0f, 1.0f},
        {"stick down and left",
         {},
         PadWith({{Pad::AxisLeftY, 32767}, {Pad::AxisLeftX, -32768}}),
         -0.70710677f,
         -0.70710677f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        for (const int key : c.mKeys)
            h.KeyDown(key);
        if (c.mPad)
            h.Pad(c.mPad);
        float3 v, f;
        for (int frame = 0; frame < 10; ++frame)
            FrameReading(v, f);
        const float l = Length(f);
        ASSERT_GT(l, 0.0f);
        const float3 along{f.x / l, 0.0f, f.z / l};
        const float3 across{-f.z / l, 0.0f, f.x / l};
        EXPECT_NEAR(v.x, speed * (c.mAlong * along.x + c.mAcross * across.x), 1e-3f);
        EXPECT_NEAR(v.z, speed * (c.mAlong * along.z + c.mAcross * across.z), 1e-3f);
        EXPECT_TRUE(Dust().isActive);
        EXPECT_TRUE(h.SlotPlaying(mPlayer, 2));

        for (const int key : c.mKeys)
            h.KeyUp(key);
        if (c.mPad)
            h.Pad(PadWith({}));
        FrameReading(v, f);
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        EXPECT_FLOAT_EQ(v.z, 0.0f);
        EXPECT_FALSE(Dust().isActive);
        EXPECT_FALSE(h.SlotPlaying(mPlayer, 2));
        Settle();
    }
}

// The dust never runs out: walking for long keeps the emitter, and with it the player.
TEST_F(Walking, TheDustEmitterOutlivesItsLifeTime)
{
    GameHarness& h = H();
    h.KeyDown('W');
    h.Frames(120);
    h.KeyUp('W');
    h.Frame();
    ASSERT_TRUE(GameHarness::Registry().IsAlive(mPlayer));
    ASSERT_NE(GameHarness::Component<EmitterComponent>(mPlayer), nullptr);
    EXPECT_FALSE(Dust().isActive);
}

// Waiting for landing: no walking while in the air, cleared (and walking again) on the ground.
TEST_F(Walking, WaitForLandingIgnoresWalkingUntilThePlayerHasLanded)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    Lift(3.0f);
    player.mWaitForLanding = true;
    h.KeyDown('W');
    float3 v, f;
    FrameReading(v, f);
    EXPECT_TRUE(player.mWaitForLanding);
    EXPECT_FALSE(player.mIsFalling) << "not yet sinking fast: only the wait holds it";
    EXPECT_FLOAT_EQ(std::hypot(v.x, v.z), 0.0f);
    EXPECT_FALSE(Dust().isActive);
    ASSERT_TRUE(h.FramesUntil([&] { return !player.mWaitForLanding; }, 120));
    FrameReading(v, f);
    EXPECT_GT(std::hypot(v.x, v.z), 1.0f);
    h.KeyUp('W');
}

// Launched (an air vent): walking pushes by force (speed x 5 on a body of mass 1 gains
// speed x 5 / 60 a frame), the airborne sound plays, and landing ends it.
TEST_F(Walking, LaunchedPushesByForcePlaysTheAirborneSoundAndEndsOnLanding)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    Lift(6.0f);
    player.mLaunched = true;
    h.KeyDown('W');
    float3 v0, v1, f;
    FrameReading(v0, f);
    FrameReading(v1, f);
    const float l = Length(f);
    const float3 along{f.x / l, 0.0f, f.z / l};
    const float gain = player.playerSpeed * 5.0f * kFrameSeconds;
    EXPECT_NEAR(v1.x - v0.x, gain * along.x, 2e-3f);
    EXPECT_NEAR(v1.z - v0.z, gain * along.z, 2e-3f);
    EXPECT_TRUE(h.SlotPlaying(mPlayer, 1));
    EXPECT_TRUE(player.mLaunched);
    h.KeyUp('W');
    ASSERT_TRUE(h.FramesUntil([&] { return !player.mLaunched; }, 240));
    EXPECT_FALSE(player.mIsFalling);
}

// A frozen player (a cutscene) is left alone whole; a new start unfreezes it.
TEST_F(Walking, AFrozenPlayerIgnoresEverythingUntilInitClearsIt)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    player.mFrozen = true;
    const float3 wide = h.Position(mWide);
    const float yaw = Yaw();
    h.KeyDown('W');
    MoveMouse(100, 0);
    h.Frames(10);
    h.KeyUp('W');
    EXPECT_FLOAT_EQ(Yaw(), yaw);
    EXPECT_LT(Length(Body(mPlayer).GetVelocity()), 0.01f);
    EXPECT_LT(Length(h.Position(mWide) - wide), 1e-5f);
    EXPECT_FALSE(Dust().isActive);
    ASSERT_TRUE(h.LoadFixture(SceneFile()));
    EXPECT_FALSE(Controller()->mFrozen);
}

} // namespace
