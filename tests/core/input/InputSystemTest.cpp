/*
 * Drives the input system one frame at a time: a test posts key, button, motion, wheel or pad
 * events, lets Frame() process them, then checks the queries and the cached fields behind them. A
 * key's edges come from comparing its newest sample with the one before, so which frame first asks
 * about a key matters as much as when it moved. Some tests pump messages without a frame, to
 * separate what a message changes from what the frame's update does. The pad is sampled at the end
 * of an update, so its effect shows one frame later.
 */
#include "InputHarness.h"

#include "platform/KeyCodes.h"

using namespace TolvekEngine;
using TolvekTest::InputTest;
namespace VK = TolvekEngine::Platform::VK;

TEST_F(InputTest, PressAndReleaseEdgesComeOnTheRightFrames)
{
    auto& input = Input();
    Frame();
    // This query samples W as up, which gives the press that follows a known state to differ from.
    EXPECT_FALSE(input.IsKeyPressed('W'));

    Key('W', true);
    Frame();
    EXPECT_TRUE(input.IsKeyDown('W'));
    EXPECT_TRUE(input.IsKeyPressed('W'));
    EXPECT_FALSE(input.IsKeyReleased('W'));

    Frame(); // held
    EXPECT_FALSE(input.IsKeyPressed('W'));
    EXPECT_FALSE(input.IsKeyReleased('W'));
    EXPECT_TRUE(input.IsKeyDown('W'));

    Key('W', false);
    Frame();
    EXPECT_TRUE(input.IsKeyReleased('W'));
    EXPECT_FALSE(input.IsKeyPressed('W'));
    // One more frame without any event: the release edge, like the press edge, lasts a single
    // frame.
    Frame();
    EXPECT_FALSE(input.IsKeyReleased('W'));
}

TEST_F(InputTest, AKeyQueriedTwiceInAFrameGivesTheSameAnswer)
{
    auto& input = Input();
    Key('E', true);
    Frame();
    EXPECT_TRUE(input.IsKeyPressed('E'));
    // The key goes up before the frame's second query: the cache keeps the frame's sample.
    Key('E', false);
    // Pumping delivers the key-up without starting a new frame, so the platform's key state
    // changes while the frame's sample stays as it was.
    Platform::PumpMessages([](const Platform::WindowMessage&) {});
    EXPECT_TRUE(input.IsKeyPressed('E'));
    EXPECT_FALSE(input.IsKeyReleased('E'));
    Frame();
    EXPECT_TRUE(input.IsKeyReleased('E'));

    // A key sampled first in a later frame measures its edge against its own last sample.
    Key('Q', true);
    // Q is down for three frames before anyone asks about it. With no sample taken in between, the
    // first query compares down with the earlier up state, so the late edge is not lost.
    Frame();
    Frame();
    Frame();
    EXPECT_TRUE(input.IsKeyPressed('Q')) << "first sampling that sees it down";
    Key('Q', false);
    Frame();
}

TEST_F(InputTest, OutOfRangeKeysNeverReachTheCache)
{
    auto& input = Input();
    // 256 is the first value past the key codes 0 to 255 and -1 the last one before them; each
    // must answer false instead of indexing the cache.
    for (int vk : {-1, 256, 100000})
    {
        EXPECT_FALSE(input.IsKeyDown(vk));
        EXPECT_FALSE(input.IsKeyPressed(vk));
        EXPECT_FALSE(input.IsKeyReleased(vk));
    }
}

TEST_F(InputTest, DoubleClicksByTheirInterval)
{
    const struct
    {
        // Milliseconds added to gNow between the two presses. The upper limit is exclusive: 299
        // counts as a double click and 300 does not. There is a lower limit too, somewhere above 5
        // and at most 11.
        int32_t interval;
        bool doubleClick;
    } cases[] = {{150, true}, {5, false}, {400, false}, {11, true}, {299, true}, {300, false}};
    for (const auto& c : cases)
    {
        auto& input = Input();
        // Forgets the clicks of the previous case, so that the next press counts as a first one.
        input.mClickRecorded = 0;
        Button(VK::LButton, true);
        Frame();
        EXPECT_FALSE(input.IsDoubleClick()) << "the first press only records its time";
        EXPECT_EQ(input.mClickRecorded, 1);
        Button(VK::LButton, false);
        Frame();
        EXPECT_FALSE(input.IsDoubleClick());
        gNow += c.interval;
        Button(VK::LButton, true);
        Frame();
        EXPECT_EQ(input.IsDoubleClick(), c.doubleClick) << c.interval << " ms";
        Button(VK::LButton, false);
        Frame();
        // Sampled up, so that the next case's press is an edge.
        EXPECT_FALSE(input.IsDoubleClick());
        // Puts far more than the 300 ms limit between this case's last press and the next case's
        // first.
        gNow += 1000;
    }
}

TEST_F(InputTest, TheLockedCursorWrapsAtTheWindowsEdges)
{
    auto& input = Input();
    input.mCursorLocked = true;
    ASSERT_TRUE(Platform::PushMouseMotion(600, 300));
    Frame();
    ASSERT_TRUE(Platform::PushMouseMotion(1274, 300));
    Frame();
    EXPECT_EQ(input.mMousePosition.x, 1274.0f) << "5 pixels inside the right edge: no wrap";
    EXPECT_EQ(input.GetMouseDelta().x, 674.0f);

    // One pixel further than before is enough to wrap, and the platform's cursor itself is moved,
    // not just the stored position.
    ASSERT_TRUE(Platform::PushMouseMotion(1275, 300));
    Frame();
    // Starting from -1 makes sure that the expected 0 was written by the call.
    int x = -1, y = -1;
    Platform::GetCursorClientPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(input.mMousePosition.x, 0.0f);
    // The previous position has to follow the wrap. Measured from the frame before, the delta
    // would be 0 - 1274 = -1274.
    const float2 delta = input.GetMouseDelta();
    EXPECT_EQ(delta.x, 0.0f) << "no jump is reported after a wrap";
    EXPECT_EQ(delta.y, 0.0f);

    // The bottom edge lies at the window's height and wraps to the top.
    ASSERT_TRUE(Platform::PushMouseMotion(500, 720));
    Frame();
    Platform::GetCursorClientPosition(x, y);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 0);

    // Unlocked, or not playing, nothing wraps.
    input.mCursorLocked = false;
    ASSERT_TRUE(Platform::PushMouseMotion(1279, 300));
    Frame();
    EXPECT_EQ(input.mMousePosition.x, 1279.0f);
    // Locked again, so that mPlaying alone decides the outcome of the next motion.
    input.mCursorLocked = true;
    TolvekEditor::GUITool::GetInstance().mPlaying = false;
    ASSERT_TRUE(Platform::PushMouseMotion(1278, 300));
    Frame();
    EXPECT_EQ(input.mMousePosition.x, 1278.0f);
}

TEST_F(InputTest, MouseDeltaAndGameViewPosition)
{
    auto& input = Input();
    ASSERT_TRUE(Platform::PushMouseMotion(100, 200));
    Frame();
    ASSERT_TRUE(Platform::PushMouseMotion(130, 190));
    Frame();
    // New position minus old in window coordinates, where y grows downwards: 130 - 100 = 30 and
    // 190 - 200 = -10.
    const float2 delta = input.GetMouseDelta();
    EXPECT_EQ(delta.x, 30.0f);
    EXPECT_EQ(delta.y, -10.0f);
    EXPECT_FALSE(input.mPadActive);
    // The game view counts from the bottom-left corner.
    EXPECT_EQ(input.mGameMousePosition.x, 130.0f);
    EXPECT_EQ(input.mGameMousePosition.y, 720.0f - 190.0f);
    // The result is relative to the given origin: 130 - 30 = 100.
    EXPECT_EQ(input.GetCursorPosition({30.0f, 90.0f}).x, 100.0f);
}

TEST_F(InputTest, TheWheelGivesOneHundredTwentyPerNotch)
{
    auto& input = Input();
    const struct
    {
        int notches;
        int delta;
    } cases[] = {{1, 120}, {3, 360}, {-1, -120}, {-2, -240}};
    for (const auto& c : cases)
    {
        // Both fields start from values the message has to change: the delta from zero, the pad
        // marker from set.
        input.mWheelDelta = 0;
        input.mPadActive = true;
        ASSERT_TRUE(Platform::PushMouseWheel(c.notches));
        // The message alone, before the frame's own queries rewrite the pad marker.
        Platform::PumpMessages([](const Platform::WindowMessage& message) { WndProc(message); });
        EXPECT_EQ(input.mWheelDelta, c.delta);
        EXPECT_FALSE(input.mPadActive);
    }
}

TEST_F(InputTest, WithoutTheFocusInputReadsAsIdle)
{
    auto& input = Input();
    Key('A', true);
    ASSERT_TRUE(Platform::PushMouseMotion(300, 300));
    Frame();
    Frame();
    EXPECT_TRUE(input.IsKeyDown('A'));
    // Called for its side effect: it stores 'A' as down in the cache, which the checks after the
    // focus loss rely on.
    input.IsKeyPressed('A');

    Platform::SetFocusOverride(false);
    // Stands for wheel movement left over from before; the unfocused frame has to drop it.
    input.mWheelDelta = 240;
    Frame();
    EXPECT_FALSE(input.IsKeyDown('A')) << "keys read up without the focus";
    EXPECT_EQ(input.mWheelDelta, 0);
    EXPECT_EQ(input.mMousePosition.x, 0.0f);
    EXPECT_EQ(input.GetMouseDelta().x, 0.0f);
    // The cache is frozen: 'A' was sampled in the last focused frame and keeps that answer.
    EXPECT_EQ(input.mKeyCurrent['A'], 1);
    EXPECT_FALSE(input.IsKeyReleased('A'));

    Platform::SetFocusOverride(true);
    // The key goes up as the focus returns. The first focused frame compares up with the frozen
    // down sample and so still reports the release.
    Key('A', false);
    Frame();
    EXPECT_TRUE(input.IsKeyReleased('A'));
}

TEST_F(InputTest, ConfirmIsReturnOrElseSpaceNewlyPressed)
{
    auto& input = Input();
    // Both keys go down in the same frame, which shows that Return is tested first and ends the
    // test when it was pressed.
    Key(VK::Return, true);
    Key(VK::Space, true);
    Frame();
    EXPECT_TRUE(input.mConfirm);
    EXPECT_EQ(input.mKeyRefreshed[VK::Space], 0) << "Space is not sampled when Return was pressed";
    Key(VK::Return, false);
    Frame();
    // Space is sampled for the first time now, still held: that is its press edge.
    EXPECT_TRUE(input.mConfirm);
    Frame();
    EXPECT_FALSE(input.mConfirm);
    Key(VK::Space, false);
    Frame();
    EXPECT_FALSE(input.mConfirm);
}

TEST_F(InputTest, MouseReleasedTestsLeftRightMiddle)
{
    auto& input = Input();
    Button(VK::RButton, true);
    Frame();
    EXPECT_FALSE(input.IsMouseReleased());
    Button(VK::RButton, false);
    Frame();
    EXPECT_TRUE(input.IsMouseReleased());
    Frame();
    EXPECT_FALSE(input.IsMouseReleased());
}

TEST_F(InputTest, CursorVisibilityEndsAtPlusOrMinusOne)
{
    auto& input = Input();
    input.SetCursorVisible(true);
    // The second call must not add up. The count stays at 1, so a single hide is enough to reach
    // -1, and shows and hides need not be balanced.
    input.SetCursorVisible(true);
    EXPECT_EQ(input.mCursorShowCount, 1);
    EXPECT_TRUE(Platform::IsCursorVisible());
    input.SetCursorVisible(false);
    EXPECT_EQ(input.mCursorShowCount, -1);
    EXPECT_FALSE(Platform::IsCursorVisible());
    input.SetCursorVisible(true);
    EXPECT_TRUE(Platform::IsCursorVisible());
}

TEST_F(InputTest, TheLeftStickMovesTheMenuCursor)
{
    auto& input = Input();
    input.mMenuCursor = true;
    ASSERT_TRUE(Platform::PushMouseMotion(400, 300));
    Frame();
    Platform::PadState pad;
    pad.mConnected = true;
    pad.mAxes[Platform::PadState::AxisLeftX] = 32767;
    pad.mAxes[Platform::PadState::AxisLeftY] = -32768; // up
    Pad(pad);
    Frame(); // the pad is sampled at the end of this update
    // This frame applies the full deflection once, 10 pixels on each axis: 400 + 10 = 410 and 300
    // - 10 = 290.
    Frame();
    int x = 0, y = 0;
    Platform::GetCursorClientPosition(x, y);
    EXPECT_EQ(x, 410);
    EXPECT_EQ(y, 290) << "stick up moves the cursor up";
    // Inside the dead zone the cursor stays (once the sample taken before is used up).
    pad.mAxes[Platform::PadState::AxisLeftX] = 3000;
    pad.mAxes[Platform::PadState::AxisLeftY] = 0;
    Pad(pad);
    // This frame still moves by the old full sample, 410 + 10 = 420, and only then samples 3000.
    // The next frame is the first to use the small value and leaves the cursor alone.
    Frame();
    Frame();
    int settledX = 0;
    Platform::GetCursorClientPosition(settledX, y);
    // Two more frames would let the cursor drift away from 420 if 3000 lay outside the dead zone.
    Frame();
    Frame();
    Platform::GetCursorClientPosition(x, y);
    EXPECT_EQ(x, settledX);
    EXPECT_EQ(settledX, 420);
}
