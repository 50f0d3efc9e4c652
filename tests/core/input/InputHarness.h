#pragma once

// Input driven as a user drives it: events go into the platform's queue, a frame drains them
// through the window procedure and the input system, then runs the input system's update.

#include "engine/core/Application.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/PadInput.h"
#include "platform/Window.h"
#include "tests/support/ShellSupport.h"

#include <gtest/gtest.h>

namespace TolvekTest
{

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace TolvekEngine;
        ASSERT_TRUE(Platform::Init());
        // The application object gives the window size the input arithmetic uses.
        {
            static TempDir root;
            root.Write("Assets/Settings/Settings.ini", "Width 1280\nHeight 720\n");
            ScopedWorkingDirectory cwd(root.Path());
            auto& app = TolvekApplication::GetInstance();
            app.mWidth = 1280;
            app.mHeight = 720;
            app.mFullScreen = false;
            app.mEditor = false;
        }
        Platform::SetFocusOverride(true);
        Platform::SetSyntheticPointer(true);
        Platform::InjectPadState(std::nullopt);
        auto& input = Input();
        input.Init();
        input.SetClickClock(&FakeClock);
        input.mCursorLocked = false;
        input.mMenuCursor = false;
        input.mClickRecorded = 0;
        TolvekEditor::GUITool::GetInstance().mPlaying = true;
        // Every key up and sampled as up: no edge is left over from an earlier test.
        for (int vk = 1; vk < 256; ++vk)
            while (Platform::IsVirtualKeyDown(vk))
                Platform::PushKey(vk, false), Frame();
        Frame();
        input.mKeyCurrent.fill(0);
        input.mKeyPrevious.fill(0);
        gNow = 100000;
    }

    void TearDown() override
    {
        TolvekEngine::Platform::InjectPadState(std::nullopt);
        TolvekEngine::Platform::SetSyntheticPointer(false);
        Input().SetClickClock(nullptr);
    }

    static TolvekEngine::InputSystem& Input() { return TolvekEngine::InputSystem::GetInstance(); }

    // Drains the queue as the loop does, then the input system's frame step.
    static void Frame()
    {
        using namespace TolvekEngine;
        Platform::PumpMessages(
            [](const Platform::WindowMessage& message)
            {
                WndProc(message);
                InputSystem::GetInstance().HandleMessage(message);
            });
        Input().Update();
    }

    static void Key(int virtualKey, bool down)
    {
        ASSERT_TRUE(TolvekEngine::Platform::PushKey(virtualKey, down));
    }

    static void Button(int virtualKey, bool down, int x = 10, int y = 10)
    {
        ASSERT_TRUE(TolvekEngine::Platform::PushMouseButton(virtualKey, down, x, y));
    }

    static void Pad(const TolvekEngine::Platform::PadState& state)
    {
        TolvekEngine::Platform::InjectPadState(state);
    }

    static int32_t FakeClock() { return gNow; }
    static inline int32_t gNow = 0;
};

} // namespace TolvekTest
