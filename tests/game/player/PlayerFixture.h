#pragma once

// The player tests' fixture: a fixture scene loaded in the running game, the pointer resting at
// the window's centre, and the scene's entities found by name.

#include "tests/game/support/GameHarness.h"

#include "engine/core/InputSystem.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/math/VectorOps.h"
#include "game/scripts/CellBehaviourScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace TolvekTest
{

namespace VK = TolvekEngine::Platform::VK;

// The degrees of turn of one pixel of mouse motion, not aiming: -0.3 x the look scale 0.4.
inline constexpr float kTurnPerPixel = -0.12f;
// Walking and look input are per frame; the physics runs at this step.
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class PlayerTest : public GameTest
{
protected:
    // The scene to load; the field by default.
    virtual std::string SceneFile() const { return "player_field.scene"; }
    // Further fixture files the scene names (materials), copied beside it.
    virtual std::vector<std::string> SceneExtras() const { return {}; }

    void SetUp() override
    {
        GameTest::SetUp();
        H().FreeMouseAtCentre();
        for (const std::string& file : SceneExtras())
            H().InstallFixture(file);
        ASSERT_TRUE(H().LoadFixture(SceneFile()));
        mPlayer = H().FindEntity("Player");
        mWide = H().FindEntity("Wide Camera");
        mAim = H().FindEntity("Aim Camera");
        mMain = H().FindEntity("Main Camera");
        mHud = H().FindEntity("HUD");
        ASSERT_NE(mPlayer, -1);
        ASSERT_NE(Controller(), nullptr);
    }

    void TearDown() override
    {
        // Nothing a test held down carries over into the next one.
        H().Pad(std::nullopt);
        for (const int key :
             {int('W'), int('A'), int('S'), int('D'), int('E'), int('1'), int('2'), int('3'), 0x75})
            if (TolvekEngine::Platform::IsVirtualKeyDown(key))
                H().KeyUp(key);
        for (const int button : {VK::LButton, VK::RButton})
            if (TolvekEngine::Platform::IsVirtualKeyDown(button))
                Button(button, false);
        H().Frames(2);
        GameTest::TearDown();
    }

    PlayerControllerScript* Controller()
    {
        return GameHarness::Script<PlayerControllerScript>(mPlayer);
    }
    RigidBody& Body(int entity) { return *GameHarness::Component<RigidBody>(entity); }

    // Mouse motion by (dx, dy) from where the pointer is; the next frame sees it.
    void MoveMouse(int dx, int dy)
    {
        int x = 0, y = 0;
        TolvekEngine::Platform::GetCursorClientPosition(x, y);
        H().MouseMotion(x + dx, y + dy);
    }
    // A mouse button where the pointer is.
    void Button(int virtualKey, bool down)
    {
        int x = 0, y = 0;
        TolvekEngine::Platform::GetCursorClientPosition(x, y);
        H().MouseButton(virtualKey, down, x, y);
    }

    // A connected pad with the given stick values (SDL's range, y down) and buttons held.
    static TolvekEngine::Platform::PadState
    PadWith(std::initializer_list<std::pair<TolvekEngine::Platform::PadState::Axis, int>> axes,
            std::initializer_list<TolvekEngine::Platform::PadState::Button> buttons = {})
    {
        TolvekEngine::Platform::PadState pad;
        pad.mConnected = true;
        for (const auto& [axis, value] : axes)
            pad.mAxes[axis] = static_cast<std::int16_t>(value);
        for (const auto button : buttons)
            pad.mButtons[button] = true;
        return pad;
    }

    // Holds the right button until the main camera has reached the aim camera.
    void StartAiming()
    {
        Button(VK::RButton, true);
        H().Frame();
        ASSERT_TRUE(H().FramesUntil([&] { return !Controller()->mCameraBlending; }, 120));
    }

    float Yaw() { return GameHarness::Component<Transform>(mPlayer)->mRotation.y; }
    CameraComponent& Camera(int entity) { return *GameHarness::Component<CameraComponent>(entity); }

    // Frames until the player stands still on the floor (at most two seconds).
    void Settle()
    {
        ASSERT_TRUE(H().FramesUntil(
            [&]
            {
                const float3 v = Body(mPlayer).GetVelocity();
                return Length(v) < 0.01f;
            },
            120));
    }

    int mPlayer = -1;
    int mWide = -1;
    int mAim = -1;
    int mMain = -1;
    int mHud = -1;
};

} // namespace TolvekTest
