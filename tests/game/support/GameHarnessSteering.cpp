// The harness's steering of the player: only what a user does, the mouse turning the player and
// W walking it forward along the camera's view.

#include "tests/game/support/GameHarness.h"

#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/Transform.h"
#include "platform/Window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace TolvekTest
{

namespace
{

constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
// The turn the player makes for one pixel of mouse motion when not aiming, in degrees.
float DegreesPerPixel()
{
    return -0.3f * TolvekEngine::CharacterControllerSystem::GetInstance().mMouseLookScale;
}

// Close enough to walk on without a correction, and close enough to end a turn.
constexpr float kHeadingTolerance = 0.5f;
// Beyond this error the walk stops turning by mouse only: W is released until it faces the goal.
constexpr float kWalkTurnLimit = 45.0f;
constexpr int kTurnFrameLimit = 30;

float WrapDegrees(float degrees)
{
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f)
        degrees -= 360.0f;
    else if (degrees < -180.0f)
        degrees += 360.0f;
    return degrees;
}

int Player()
{
    return GameHarness::Registry().mTagManager.FirstEntityWithTag("Player");
}

// The turn (degrees) that makes the player face the point across the ground.
float HeadingError(int player, const float3& point)
{
    const float3 p = GameHarness::Position(player);
    const Transform* transform = GameHarness::Component<Transform>(player);
    const float have = transform != nullptr ? transform->mRotation.y : 0.0f;
    const float want = std::atan2(point.x - p.x, point.z - p.z) * kRadiansToDegrees;
    return WrapDegrees(want - have);
}

float GroundDistance(int player, const float3& point)
{
    const float3 p = GameHarness::Position(player);
    return std::hypot(point.x - p.x, point.z - p.z);
}

} // namespace

void GameHarness::PushPointerStep(int dx)
{
    const auto& input = TolvekEngine::InputSystem::GetInstance();
    const int y = kGameHeight / 2;
    int x = 0, unusedY = 0;
    TolvekEngine::Platform::GetCursorClientPosition(x, unusedY);
    if (std::fabs(input.mMousePosition.x) < 1.0f && std::fabs(input.mMousePosition.y) < 1.0f)
    {
        // The first motion after a reset only places the pointer: nothing is reported for it.
        x = App().mWidth / 2;
        MouseMotion(x, y);
        Frame();
    }
    if (!input.mCursorLocked)
    {
        MouseMotion(x + dx, y);
        return;
    }
    // A locked cursor wraps at the window's edges, and the frame of a wrap reports no motion:
    // wrap first when the step would leave the window, then step on from the far side.
    const int low = 1;
    const int high = App().mWidth - 6;
    if (x + dx > high)
    {
        MouseMotion(App().mWidth, y);
        Frame();
        x = 0;
    }
    else if (x + dx < low)
    {
        MouseMotion(0, y);
        Frame();
        x = App().mWidth;
    }
    MouseMotion(std::clamp(x + dx, low, high), y);
}

bool GameHarness::TurnTowards(const float3& point)
{
    const int player = Player();
    for (int frame = 0; frame < kTurnFrameLimit; ++frame)
    {
        const float error = HeadingError(player, point);
        if (std::fabs(error) <= kHeadingTolerance)
            return true;
        const int pixels = static_cast<int>(std::lround(error / DegreesPerPixel()));
        PushPointerStep(std::clamp(pixels, -App().mWidth / 2, App().mWidth / 2));
        Frame();
    }
    ADD_FAILURE() << "TurnTowards: player " << player << " still " << HeadingError(player, point)
                  << " degrees off after " << kTurnFrameLimit << " frames";
    return false;
}

bool GameHarness::WalkTo(const float3& point, int frameCap, float reach)
{
    const int player = Player();
    if (!TurnTowards(point))
        return false;
    bool walking = false;
    for (int frame = 0; frame < frameCap; ++frame)
    {
        if (GroundDistance(player, point) <= reach)
        {
            if (walking)
            {
                KeyUp('W');
                Frame();
            }
            return true;
        }
        const float error = HeadingError(player, point);
        const bool facing = std::fabs(error) < kWalkTurnLimit;
        if (facing != walking)
        {
            facing ? KeyDown('W') : KeyUp('W');
            walking = facing;
        }
        if (std::fabs(error) > kHeadingTolerance)
            PushPointerStep(static_cast<int>(std::lround(error / DegreesPerPixel())));
        Frame();
    }
    if (walking)
    {
        KeyUp('W');
        Frame();
    }
    ADD_FAILURE() << "WalkTo: player " << player << " still " << GroundDistance(player, point)
                  << " from (" << point.x << ", " << point.z << ") after " << frameCap << " frames";
    return false;
}

} // namespace TolvekTest
