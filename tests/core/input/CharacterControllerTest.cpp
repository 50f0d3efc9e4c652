/*
 * Pushes key, mouse and pad input through the fixture and checks what the controller system
 * answers for numbered actions, pad buttons and axes. A test changes the input, calls Frame to
 * have it sampled, and then asks: pressed and released report a change between the last two
 * samples, down reports the held level. Queries also write mPadActive, which tells whether the pad
 * is in use, so their order matters. The systems are singletons shared by all tests, which is why
 * keys are let go again at the end.
 */
#include "InputHarness.h"

#include "engine/core/CharacterControllerSystem.h"
#include "platform/KeyCodes.h"

using namespace TolvekEngine;
using TolvekTest::InputTest;
namespace VK = TolvekEngine::Platform::VK;

namespace
{
CharacterControllerSystem& Controls()
{
    return CharacterControllerSystem::GetInstance();
}

Platform::PadState ConnectedPad()
{
    // Only the connection is set here. The tests fill in buttons and axes and must inject the
    // state again after each change.
    Platform::PadState pad;
    pad.mConnected = true;
    return pad;
}
} // namespace

TEST_F(InputTest, EitherKeyOfAnActionCountsOnItsOwn)
{
    Key(VK::Up, true);
    Frame();
    EXPECT_TRUE(Controls().IsActionPressed(0));
    Key('W', true);
    Frame();
    // The edge is looked for on each key separately. An edge of the combined action would be
    // missed here, since Up already holds it.
    EXPECT_TRUE(Controls().IsActionPressed(0)) << "W pressed while Up is held";
    Key('W', false);
    Frame();
    // Released and down can both be true in the same frame, so a caller must not take a release as
    // proof that the action has ended.
    EXPECT_TRUE(Controls().IsActionReleased(0)) << "W released while Up still holds the action";
    EXPECT_TRUE(Controls().IsActionDown(0));
    Key(VK::Up, false);
    Frame();
    EXPECT_TRUE(Controls().IsActionReleased(0));
    EXPECT_FALSE(Controls().IsActionDown(0));

    // The other movement actions and the ones whose two keys are the same key.
    const struct
    {
        int action;
        int key;
    } cases[] = {{1, 'S'},       {1, VK::Down}, {2, 'A'}, {2, VK::Left}, {3, 'D'},
                 {3, VK::Right}, {4, '1'},      {5, '3'}, {6, '2'},      {9, 'E'}};
    for (const auto& c : cases)
    {
        Key(c.key, true);
        Frame();
        EXPECT_TRUE(Controls().IsActionPressed(c.action)) << c.action;
        EXPECT_TRUE(Controls().IsActionDown(c.action)) << c.action;
        Key(c.key, false);
        Frame();
        EXPECT_TRUE(Controls().IsActionReleased(c.action)) << c.action;
    }
}

TEST_F(InputTest, MouseActionsFollowTheButtons)
{
    Button(VK::LButton, true);
    Frame();
    EXPECT_TRUE(Controls().IsActionPressed(7));
    // A frame without events makes the previous sample equal to the current one, which ends the
    // press edge while the button is still held.
    Frame();
    EXPECT_FALSE(Controls().IsActionPressed(7)) << "only the press edge";
    Button(VK::LButton, false);
    Button(VK::RButton, true);
    Frame();
    EXPECT_TRUE(Controls().IsActionDown(8));
    EXPECT_FALSE(Controls().IsActionReleased(8));
    Frame();
    EXPECT_TRUE(Controls().IsActionDown(8)) << "the level, frame after frame";
    Button(VK::RButton, false);
    Frame();
    EXPECT_FALSE(Controls().IsActionDown(8));
    // The level query samples nothing; the release shows against the last sampling.
    EXPECT_TRUE(Controls().IsActionReleased(8));
}

TEST_F(InputTest, AnActionOutsideTheTableAnswersFalse)
{
    // Whatever is held, action 12 has no keys.
    Key('W', true);
    Button(VK::LButton, true);
    Frame();
    EXPECT_FALSE(Controls().IsActionDown(12));
    EXPECT_FALSE(Controls().IsActionPressed(12));
    EXPECT_FALSE(Controls().IsActionReleased(12));
    Key('W', false);
    Button(VK::LButton, false);
    Frame();
    EXPECT_FALSE(Controls().IsActionReleased(12));
    // Checked before the subscript below, which would itself insert a missing entry. The queries
    // have left a pair of zeros for action 12, and key code 0 must not count as held.
    ASSERT_TRUE(Controls().mActionKeys.count(12));
    EXPECT_EQ(Controls().mActionKeys[12], (std::pair<int32_t, int32_t>{0, 0}));
}

TEST_F(InputTest, PadButtonsReachTheUserQueriesAndMarkThePadActive)
{
    auto& input = Input();
    Platform::PadState pad = ConnectedPad();
    // Connects the pad with nothing pressed and samples it once, so that the first button below
    // shows as a change from up to down.
    Pad(pad);
    Frame();

    // A and B both drive user button 9.
    for (auto button : {Platform::PadState::ButtonA, Platform::PadState::ButtonB})
    {
        pad.mButtons[button] = true;
        Pad(pad);
        Frame();
        // Cleared by hand before the query, so that a true marker afterwards can only come from
        // that query.
        input.mPadActive = false;
        EXPECT_TRUE(Controls().IsPadButtonPressed(9)) << button;
        EXPECT_TRUE(input.mPadActive);
        EXPECT_TRUE(Controls().IsPadButtonDown(9));
        Frame();
        EXPECT_FALSE(Controls().IsPadButtonPressed(9));
        EXPECT_TRUE(Controls().IsPadButtonDown(9));
        pad.mButtons[button] = false;
        Pad(pad);
        Frame();
        input.mPadActive = false;
        EXPECT_TRUE(Controls().IsPadButtonReleased(9));
        EXPECT_TRUE(input.mPadActive);
        EXPECT_FALSE(Controls().IsPadButtonDown(9));
    }

    // Start is user button 15, the pause toggle.
    pad.mButtons[Platform::PadState::ButtonStart] = true;
    Pad(pad);
    Frame();
    EXPECT_TRUE(Controls().IsPadButtonPressed(15));
    EXPECT_FALSE(Controls().IsPadButtonPressed(9));
    // A press query writes its own result into the marker: the one for button 15 found a press,
    // then the one for button 9 found none and set it back to false.
    EXPECT_FALSE(input.mPadActive) << "the last query saw no new press";
    pad.mButtons[Platform::PadState::ButtonStart] = false;
    Pad(pad);
    Frame();

    // The other bindings of the map.
    const struct
    {
        Platform::PadState::Button button;
        int userButton;
    } cases[] = {{Platform::PadState::ButtonY, 10},
                 {Platform::PadState::ButtonDpadUp, 0},
                 {Platform::PadState::ButtonDpadDown, 1},
                 {Platform::PadState::ButtonDpadLeft, 2},
                 {Platform::PadState::ButtonDpadRight, 3},
                 {Platform::PadState::ButtonBack, 17},
                 {Platform::PadState::ButtonLeftShoulder, 19},
                 {Platform::PadState::ButtonRightShoulder, 20}};
    for (const auto& c : cases)
    {
        pad.mButtons[c.button] = true;
        Pad(pad);
        Frame();
        EXPECT_TRUE(Controls().IsPadButtonPressed(c.userButton)) << c.userButton;
        pad.mButtons[c.button] = false;
        Pad(pad);
        Frame();
    }
    // The triggers are axes on the pad but are asked for as buttons: right is 7 and left is 8.
    // Full travel is 32767.
    pad.mAxes[Platform::PadState::AxisTriggerRight] = 32767;
    pad.mAxes[Platform::PadState::AxisTriggerLeft] = 32767;
    Pad(pad);
    Frame();
    EXPECT_TRUE(Controls().IsPadButtonPressed(7));
    EXPECT_TRUE(Controls().IsPadButtonDown(8));
}

TEST_F(InputTest, SticksReachTheAxesWithTheirDeadZones)
{
    auto& input = Input();
    Platform::PadState pad = ConnectedPad();
    // Half travel, 16384 of 32768, must read about 0.5. The dead zone therefore only silences
    // small values and does not rescale those beyond it.
    pad.mAxes[Platform::PadState::AxisLeftX] = 16384;
    pad.mAxes[Platform::PadState::AxisLeftY] = -32768;
    pad.mAxes[Platform::PadState::AxisRightX] = -32768;
    pad.mAxes[Platform::PadState::AxisRightY] = 8000; // inside the right stick's dead zone
    Pad(pad);
    Frame();
    input.mPadActive = false;
    EXPECT_NEAR(Controls().GetPadAxis(11), 0.5f, 0.001f);
    EXPECT_TRUE(input.mPadActive);
    // The raw vertical axis is negative upwards, so -32768 changes sign and reads 1.
    EXPECT_FLOAT_EQ(Controls().GetPadAxis(12), 1.0f) << "stick up reads positive";
    EXPECT_FLOAT_EQ(Controls().GetPadAxis(13), -1.0f);

    // A centred (or dead-zone) stick reads 0 and leaves the pad marker as it was.
    input.mPadActive = false;
    // Unlike the press query for buttons, an axis at rest does not clear the marker, so it is
    // tried with both starting values.
    EXPECT_EQ(Controls().GetPadAxis(14), 0.0f);
    EXPECT_FALSE(input.mPadActive);
    input.mPadActive = true;
    EXPECT_EQ(Controls().GetPadAxis(14), 0.0f);
    EXPECT_TRUE(input.mPadActive);

    // Without a dead zone 7000 would read about 0.21.
    pad.mAxes[Platform::PadState::AxisLeftX] = 7000; // inside the left dead zone
    Pad(pad);
    Frame();
    EXPECT_EQ(Controls().GetPadAxis(11), 0.0f);
}

TEST_F(InputTest, KeyboardQueriesTellThePadIsNotInUse)
{
    auto& input = Input();
    Key('W', true);
    Frame();
    // Set by hand, so that the false below shows the keyboard query itself clearing it.
    input.mPadActive = true;
    EXPECT_TRUE(Controls().IsActionDown(0));
    EXPECT_FALSE(input.mPadActive);
    input.mPadActive = true;
    // Asking for the mouse movement is enough to clear the marker, though no mouse event has been
    // pushed in this test.
    input.GetMouseDelta();
    EXPECT_FALSE(input.mPadActive);
    Key('W', false);
    Frame();
}
