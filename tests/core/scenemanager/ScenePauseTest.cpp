/*
 * Tests when the scene manager's pause flag flips: on a fresh press of Escape or Start, and on
 * loss of focus. Input is injected at the platform layer and reaches the scene manager through the
 * shared input system. A key counts in the frame that pumps its message, while a pad state is
 * sampled at the end of a frame and so counts one frame later.
 */
#include "engine/core/InputSystem.h"
#include "engine/core/SceneManager.h"
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "platform/PadInput.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

using TolvekEngine::InputSystem;
using TolvekEngine::SceneManager;
namespace Platform = TolvekEngine::Platform;

namespace
{

// Drives the scene manager the way the frame does: messages first, then the scene manager's
// step, then the input system's step (which samples the pad for the next frame).
class ScenePauseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Platform::Init())
            GTEST_SKIP() << "the platform layer cannot start here";
        // The input system is a singleton that outlives each fixture, so its Init runs once for
        // the whole process.
        static bool mapped = false;
        if (!mapped)
        {
            InputSystem::GetInstance().Init();
            mapped = true;
        }
        Platform::SetFocusOverride(true);
        SetStart(false);
        // Two frames let the released Start be sampled and then seen by the scene manager, so no
        // earlier press leaks into the test.
        Frame();
        Frame();
    }

    void TearDown() override
    {
        // A test may end with Escape still held, as the held-key one does. The release has to be
        // pumped, or the shared input system would carry the key into the next test.
        Platform::PushKey(Platform::VK::Escape, false);
        Frame();
        Platform::InjectPadState(std::nullopt);
        Platform::SetFocusOverride(std::nullopt);
    }

    void Frame()
    {
        Platform::PumpMessages([](const Platform::WindowMessage& message)
                               { InputSystem::GetInstance().HandleMessage(message); });
        scenes.Update();
        InputSystem::GetInstance().Update();
    }

    // The pad's Start as the next pad sample will see it.
    static void SetStart(bool down)
    {
        Platform::PadState pad;
        pad.mConnected = true;
        pad.mButtons[Platform::PadState::ButtonStart] = down;
        Platform::InjectPadState(pad);
    }

    void TapEscape()
    {
        ASSERT_TRUE(Platform::PushKey(Platform::VK::Escape, true));
        Frame();
        ASSERT_TRUE(Platform::PushKey(Platform::VK::Escape, false));
        Frame();
    }

    void TapStart()
    {
        SetStart(true);
        Frame(); // sampled at the end of this frame
        Frame(); // seen as new by the scene manager
        SetStart(false);
        Frame();
        Frame();
    }

    SceneManager scenes;
};

TEST_F(ScenePauseTest, EscapeAndStartEachToggleThePause)
{
    EXPECT_FALSE(scenes.mGamePaused);
    TapEscape();
    EXPECT_TRUE(scenes.mGamePaused);
    TapEscape();
    EXPECT_FALSE(scenes.mGamePaused);
    TapStart();
    EXPECT_TRUE(scenes.mGamePaused);
    TapStart();
    EXPECT_FALSE(scenes.mGamePaused);
}

TEST_F(ScenePauseTest, HeldKeysToggleOnlyOnTheirFirstFrame)
{
    ASSERT_TRUE(Platform::PushKey(Platform::VK::Escape, true));
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_TRUE(scenes.mGamePaused);
    // Escape is still down here. The first of the next four frames only samples Start, the second
    // flips the pause back to false, and the last two find the button held.
    SetStart(true);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_FALSE(scenes.mGamePaused) << "Start flipped it back once, and only once";
}

TEST_F(ScenePauseTest, EscapeAndStartInTheSameFrameToggleOnce)
{
    SetStart(true);
    InputSystem::GetInstance().Update(); // the pad sample now holds Start as newly pressed
    ASSERT_TRUE(Platform::PushKey(Platform::VK::Escape, true));
    Frame();
    EXPECT_TRUE(scenes.mGamePaused);
    Frame();
    EXPECT_TRUE(scenes.mGamePaused) << "the Start press of that frame must not count later";
}

TEST_F(ScenePauseTest, LosingTheFocusPausesAndRegainingItDoesNotUnpause)
{
    Platform::SetFocusOverride(false);
    Frame();
    EXPECT_TRUE(scenes.mGamePaused);
    Frame();
    EXPECT_TRUE(scenes.mGamePaused);
    Platform::SetFocusOverride(true);
    Frame();
    Frame();
    EXPECT_TRUE(scenes.mGamePaused);
    TapEscape();
    EXPECT_FALSE(scenes.mGamePaused);
}

} // namespace
