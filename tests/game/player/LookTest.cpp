#include "tests/game/player/PlayerFixture.h"

#include "engine/graphics/RenderEngine.h"

#include <algorithm>
#include <string>

using namespace TolvekTest;
using Pad = TolvekEngine::Platform::PadState;

namespace
{

class Look : public PlayerTest
{
};

// Mouse and right stick in one frame: the mouse wins on each axis; the stick alone turns at its
// own rate. Not aiming, a pixel turns the player by -0.3 x 0.4 degrees and tilts the wide
// camera by 0.1 x 0.4 degrees.
TEST_F(Look, TheMouseWinsOverTheRightStickOnEachAxis)
{
    GameHarness& h = H();
    Settle();
    const struct
    {
        const char* mWhat;
        int mDx;
        int mDy;
        bool mStick;
        float mTurn;
        float mTilt;
    } cases[] = {
        {"mouse 100 right", 100, 0, false, -12.0f, 0.0f},
        {"mouse 50 left", -50, 0, false, 6.0f, 0.0f},
        {"mouse and stick", 50, 25, true, -6.0f, 1.0f},
        // Stick right and up (SDL's y is down): -2.5 degrees, pitch -1.
        {"stick alone", 0, 0, true, -2.5f, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        h.Pad(c.mStick ? PadWith({{Pad::AxisRightX, 32767}, {Pad::AxisRightY, -32768}})
                       : PadWith({}));
        const float yaw = Yaw();
        const float pitch = Camera(mWide).mPitch;
        MoveMouse(c.mDx, c.mDy);
        h.Frame();
        EXPECT_NEAR(Yaw() - yaw, c.mTurn, 1e-3f);
        EXPECT_NEAR(Camera(mWide).mPitch - pitch, c.mTilt, 1e-3f);
        h.Pad(PadWith({}));
        h.Frame();
    }
}

// The wide camera's pitch stays within its own bounds.
TEST_F(Look, PitchIsClampedToTheWideCamerasBounds)
{
    GameHarness& h = H();
    Settle();
    Camera(mWide).mMinPitch = -20.0f;
    Camera(mWide).mMaxPitch = 30.0f;
    MoveMouse(0, 500); // +20 from 15
    h.Frame();
    EXPECT_FLOAT_EQ(Camera(mWide).mPitch, 30.0f);
    MoveMouse(0, -1500); // -60
    h.Frame();
    EXPECT_FLOAT_EQ(Camera(mWide).mPitch, -20.0f);
}

// Aiming, the mouse turns the player by a third as much, turns the aim camera, moves the aim
// yaw within [-30, 30] and the distance within [5, 20].
TEST_F(Look, AimingClampsTheAimYawAndTheAimDistance)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    StartAiming();
    EXPECT_FLOAT_EQ(player.mAimYaw, 0.0f);
    const struct
    {
        int mDx;
        int mDy;
        float mYaw;
        float mDistance;
    } cases[] = {{150, 0, -18.0f, 5.0f}, {150, 0, -30.0f, 5.0f},   {-1000, 0, 30.0f, 5.0f},
                 {0, -100, 30.0f, 9.0f}, {0, -1000, 30.0f, 20.0f}, {0, 2000, 30.0f, 5.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mDx) + ", " + std::to_string(c.mDy));
        const float yaw = Yaw();
        MoveMouse(c.mDx, c.mDy);
        h.Frame();
        EXPECT_NEAR(player.mAimYaw, c.mYaw, 1e-3f);
        EXPECT_NEAR(player.mAimDistance, c.mDistance, 1e-3f);
        EXPECT_NEAR(Yaw() - yaw, -0.1f * 0.4f * static_cast<float>(c.mDx), 1e-3f);
    }
    // A new aim starts straight ahead again.
    Button(VK::RButton, false);
    h.Frame();
    StartAiming();
    EXPECT_FLOAT_EQ(player.mAimYaw, 0.0f);
}

// The angle around the player comes back in on the other side past +-180, then the camera's
// own bounds hold; the aim and the main camera turn alike.
TEST_F(Look, TheAngleAroundThePlayerWrapsThenKeepsTheCamerasBounds)
{
    GameHarness& h = H();
    Settle();
    StartAiming();
    const struct
    {
        float mStart;
        float mMin;
        float mMax;
        int mDx;
        float mExpected;
    } cases[] = {
        {-179.9f, -180.0f, 180.0f, 5, 180.0f}, {179.9f, -180.0f, 180.0f, -5, -180.0f},
        {-179.9f, -170.0f, 170.0f, 5, 170.0f}, {179.9f, -170.0f, 170.0f, -5, -170.0f},
        {50.0f, -60.0f, 60.0f, -500, 60.0f},   {0.0f, -60.0f, 60.0f, 100, -4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mStart);
        for (const int camera : {mAim, mMain})
        {
            Camera(camera).mAngleAroundPlayer = c.mStart;
            Camera(camera).mMinAngle = c.mMin;
            Camera(camera).mMaxAngle = c.mMax;
        }
        MoveMouse(c.mDx, 0);
        h.Frame();
        EXPECT_NEAR(Camera(mAim).mAngleAroundPlayer, c.mExpected, 1e-3f);
        EXPECT_NEAR(Camera(mMain).mAngleAroundPlayer, c.mExpected, 1e-3f);
        EXPECT_FLOAT_EQ(Camera(mWide).mAngleAroundPlayer, 0.0f) << "the wide camera stays";
    }
    // The stick turns the aim camera alone, by half the stick.
    Camera(mAim).mAngleAroundPlayer = 0.0f;
    Camera(mMain).mAngleAroundPlayer = 0.0f;
    h.Pad(PadWith({{Pad::AxisRightX, 32767}}));
    h.Frame();
    EXPECT_NEAR(Camera(mAim).mAngleAroundPlayer, -0.5f * 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Camera(mMain).mAngleAroundPlayer, 0.0f);
}

// While aiming, the landing point is marked (a red sphere of radius 0.1) and the throw's arc
// drawn (half-transparent white, from the player to the landing point); neither otherwise.
TEST_F(Look, AimingDrawsTheLandingPointAndTheArc)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();
    struct Drawn
    {
        int mSphere = 0;
        int mArc = 0;
        bool mArcEndsAtTheAimPoint = false;
    };
    const auto read = [&]
    {
        Drawn drawn;
        h.FrameWithCall(TolvekEngine::FrameStep::PhysicsToBodies,
                        [&]
                        {
                            const auto& lines =
                                TolvekEngine::RenderEngine::GetInstance().mDebugLines;
                            for (const auto& v : lines.Vertices())
                            {
                                const float4& c = v.mColour;
                                if (c.x == 1.0f && c.y == 0.0f && c.z == 0.0f && c.w == 1.0f)
                                    drawn.mSphere += Length(v.mPosition - player.mAimPoint) < 0.11f;
                                if (c.x == 1.0f && c.y == 1.0f && c.z == 1.0f && c.w == 0.5f)
                                {
                                    ++drawn.mArc;
                                    drawn.mArcEndsAtTheAimPoint =
                                        drawn.mArcEndsAtTheAimPoint ||
                                        Length(v.mPosition - player.mAimPoint) < 1e-4f;
                                }
                            }
                        });
        return drawn;
    };
    const Drawn idle = read();
    EXPECT_EQ(idle.mSphere, 0);
    EXPECT_EQ(idle.mArc, 0);
    StartAiming();
    const Drawn aiming = read();
    EXPECT_GT(aiming.mSphere, 0);
    EXPECT_EQ(aiming.mArc, 22) << "eleven segments, the first of length 0";
    EXPECT_TRUE(aiming.mArcEndsAtTheAimPoint);
}

class LookAtMarker : public PlayerTest
{
protected:
    std::string SceneFile() const override { return "player_marker.scene"; }
    std::vector<std::string> SceneExtras() const override { return {"player_marker.material"}; }

    // Whether red dominates the 9 x 9 patch at the window's centre.
    bool CentreIsRed()
    {
        const std::vector<GamePixel> pixels = H().FrameAndReadPixels();
        int red = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
            {
                const GamePixel p =
                    GameHarness::PixelAt(pixels, kGameWidth / 2 + dx, kGameHeight / 2 + dy);
                red += p.r > 60 && p.r > 2 * std::max(p.g, p.b) ? 1 : 0;
            }
        return red == 81;
    }
};

// A red marker stands 90 degrees to the player's left: the turn the mouse formula gives for
// -90 degrees (750 pixels) brings it into the middle of the picture, and nothing less does.
TEST_F(LookAtMarker, TheTurnOfTheFormulaBringsTheMarkerToTheWindowsCentre)
{
    GameHarness& h = H();
    Settle();
    EXPECT_FALSE(CentreIsRed());
    MoveMouse(375, 0);
    h.Frame();
    EXPECT_NEAR(Yaw(), -45.0f, 1e-3f);
    EXPECT_FALSE(CentreIsRed());
    MoveMouse(375, 0);
    h.Frame();
    EXPECT_NEAR(Yaw(), -90.0f, 1e-3f);
    EXPECT_TRUE(CentreIsRed());
}

} // namespace
