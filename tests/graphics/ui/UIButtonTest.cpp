// The menu button tests, driven by events pushed through the platform layer and one input
// update per frame, as a user's clicks reach them.

#include "engine/graphics/UIButton.h"
#include "platform/KeyCodes.h"
#include "tests/core/input/InputHarness.h"

using namespace TolvekEngine;
namespace VK = TolvekEngine::Platform::VK;

namespace
{

// The harness window is 1280 x 720; the UI mouse counts y up from the bottom edge.
constexpr int kWindowHeight = 720;

class UIButtonTest : public TolvekTest::InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // Centre (100, 100), 40 x 20: the open rectangle (80, 120) x (90, 110).
        mTransform.mPosition = {100.0f, 100.0f, -1.0f};
        mTransform.mScale = {40.0f, 20.0f, 1.0f};
    }

    // Moves the mouse to a UI position and runs a frame.
    static void MouseAt(int uiX, int uiY)
    {
        ASSERT_TRUE(Platform::PushMouseMotion(uiX, kWindowHeight - uiY));
        Frame();
    }

    static void LeftButton(bool down, int uiX, int uiY)
    {
        Button(VK::LButton, down, uiX, kWindowHeight - uiY);
    }

    static Platform::PadState PadWithConfirm(bool down)
    {
        Platform::PadState pad;
        pad.mConnected = true;
        pad.mButtons[Platform::PadState::ButtonA] = down;
        return pad;
    }

    ButtonComponent mButton;
    Transform mTransform;
};

TEST_F(UIButtonTest, HoverIsStrictlyInsideTheRectangle)
{
    const struct
    {
        int x, y;
        bool hovered;
    } cases[] = {
        {100, 100, true}, {81, 91, true},    {119, 109, true},  // inside, next to each corner
        {80, 100, false}, {120, 100, false},                    // on the left and right edges
        {100, 90, false}, {100, 110, false},                    // on the bottom and top edges
        {79, 100, false}, {100, 111, false}, {300, 400, false}, // outside
    };
    for (const auto& c : cases)
    {
        MouseAt(c.x, c.y);
        EXPECT_EQ(IsHovered(mButton, mTransform), c.hovered) << c.x << ", " << c.y;
    }
}

TEST_F(UIButtonTest, AButtonOfZeroSizeIsNeverHovered)
{
    mTransform.mScale = {0.0f, 0.0f, 1.0f};
    MouseAt(100, 100);
    EXPECT_FALSE(IsHovered(mButton, mTransform));
}

TEST_F(UIButtonTest, AClickIsSeenByEveryQueryOfItsFrameAndOnlyThen)
{
    MouseAt(100, 100);
    LeftButton(true, 100, 100);
    Frame();
    EXPECT_TRUE(IsClicked(mButton, mTransform));
    EXPECT_TRUE(IsClicked(mButton, mTransform)) << "the cache is refreshed once per frame";
    EXPECT_TRUE(IsHeld(mButton, mTransform));
    EXPECT_FALSE(IsReleased(mButton, mTransform));

    Frame(); // still down
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    EXPECT_TRUE(IsHeld(mButton, mTransform));

    LeftButton(false, 100, 100);
    Frame();
    EXPECT_TRUE(IsReleased(mButton, mTransform));
    EXPECT_FALSE(IsHeld(mButton, mTransform));
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    Frame();
    EXPECT_FALSE(IsReleased(mButton, mTransform));
}

TEST_F(UIButtonTest, AClickOutsideIsNoClickOfTheButton)
{
    MouseAt(300, 300);
    LeftButton(true, 300, 300);
    Frame();
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    EXPECT_FALSE(IsHeld(mButton, mTransform));
    LeftButton(false, 300, 300);
    Frame();
    EXPECT_FALSE(IsReleased(mButton, mTransform));
}

TEST_F(UIButtonTest, APressStartedOutsideAndReleasedOverTheButtonIsAReleaseOfIt)
{
    MouseAt(300, 300);
    LeftButton(true, 300, 300);
    Frame();
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    MouseAt(100, 100);
    EXPECT_TRUE(IsHeld(mButton, mTransform)) << "the button is down over it now";
    LeftButton(false, 100, 100);
    Frame();
    EXPECT_TRUE(IsReleased(mButton, mTransform));
}

TEST_F(UIButtonTest, HeldReadsTheButtonLevelNotTheFrameCache)
{
    MouseAt(100, 100);
    LeftButton(true, 100, 100);
    Frame();
    EXPECT_TRUE(IsClicked(mButton, mTransform));
    // The release is drained without an input update: the cache still says down, the level
    // says up.
    LeftButton(false, 100, 100);
    Platform::PumpMessages([](const Platform::WindowMessage&) {});
    EXPECT_FALSE(IsHeld(mButton, mTransform));
    EXPECT_FALSE(IsReleased(mButton, mTransform)) << "the frame's cached sample stays";
    Frame();
    EXPECT_TRUE(IsReleased(mButton, mTransform));
}

TEST_F(UIButtonTest, WithoutFocusNothingIsHeldAndTheLeftButtonReadsUp)
{
    MouseAt(100, 100);
    Platform::SetFocusOverride(false);
    LeftButton(true, 100, 100);
    Frame();
    EXPECT_TRUE(Platform::IsVirtualKeyDown(VK::LButton));
    EXPECT_TRUE(IsHovered(mButton, mTransform)) << "the UI mouse keeps its last position";
    EXPECT_FALSE(IsHeld(mButton, mTransform));
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    LeftButton(false, 100, 100);
    Frame();
    EXPECT_FALSE(IsReleased(mButton, mTransform));
    Platform::SetFocusOverride(true);
}

TEST_F(UIButtonTest, ThePadConfirmButtonClicksAndReleasesTheHoveredButton)
{
    MouseAt(100, 100);
    Pad(PadWithConfirm(true));
    Frame();
    EXPECT_TRUE(IsClicked(mButton, mTransform));
    EXPECT_FALSE(IsPadReleased(mButton, mTransform));
    EXPECT_FALSE(IsHeld(mButton, mTransform)) << "holding is the mouse's only";
    Frame();
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    Pad(PadWithConfirm(false));
    Frame();
    EXPECT_TRUE(IsPadReleased(mButton, mTransform));
    EXPECT_FALSE(IsReleased(mButton, mTransform));

    // Not hovered: the pad button does nothing to the button.
    MouseAt(300, 300);
    Pad(PadWithConfirm(true));
    Frame();
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    Pad(PadWithConfirm(false));
    Frame();
    EXPECT_FALSE(IsPadReleased(mButton, mTransform));
}

TEST_F(UIButtonTest, AnInactiveButtonAnswersFalseToEveryTest)
{
    mButton.mActive = false;
    MouseAt(100, 100);
    LeftButton(true, 100, 100);
    Pad(PadWithConfirm(true));
    Frame();
    EXPECT_FALSE(IsHovered(mButton, mTransform));
    EXPECT_FALSE(IsClicked(mButton, mTransform));
    EXPECT_FALSE(IsHeld(mButton, mTransform));
    LeftButton(false, 100, 100);
    Pad(PadWithConfirm(false));
    Frame();
    EXPECT_FALSE(IsReleased(mButton, mTransform));
    EXPECT_FALSE(IsPadReleased(mButton, mTransform));

    // The same presses are seen by an active button in the same place.
    mButton.mActive = true;
    LeftButton(true, 100, 100);
    Frame();
    EXPECT_TRUE(IsClicked(mButton, mTransform));
    LeftButton(false, 100, 100);
    Frame();
}

} // namespace
