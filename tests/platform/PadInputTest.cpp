/*
 * Checks how a raw pad state becomes button and stick values, and how an input map turns
 * successive samples into presses and releases. The first two tests call PadValue on a state built
 * by hand. The last one injects states and updates the manager, so its edges depend on the order
 * of the samples.
 */
#include "platform/PadInput.h"

#include <gtest/gtest.h>

using namespace TolvekEngine::Platform;

namespace
{
// PadValue gives 0 for a pad that is not connected, so a state without this flag would hide what
// the tests measure.
PadState Connected()
{
    PadState state;
    state.mConnected = true;
    return state;
}
} // namespace

TEST(PadInput, SticksReadUpAndRightPositiveWithTheirDeadZones)
{
    const struct
    {
        int axis;
        int16_t raw;
        int padButton;
        float expected;
    } cases[] = {
        // Inside the dead zone a stick reads 0, at the edge of it too.
        {PadState::AxisLeftX, 7849, PadButtonLeftStickX, 0.0f},
        {PadState::AxisLeftX, -7849, PadButtonLeftStickX, 0.0f},
        {PadState::AxisLeftX, 7850, PadButtonLeftStickX, 7850.0f / 32767.0f},
        {PadState::AxisLeftX, 32767, PadButtonLeftStickX, 1.0f},
        {PadState::AxisLeftX, -32768, PadButtonLeftStickX, -1.0f},
        // The platform counts down as positive; the stick reads up as positive.
        {PadState::AxisLeftY, -32768, PadButtonLeftStickY, 1.0f},
        {PadState::AxisLeftY, 16000, PadButtonLeftStickY, -16000.0f / 32767.0f},
        // The right stick has the larger dead zone.
        {PadState::AxisRightX, 8000, PadButtonRightStickX, 0.0f},
        {PadState::AxisRightX, 8690, PadButtonRightStickX, 8690.0f / 32767.0f},
        {PadState::AxisRightY, 8689, PadButtonRightStickY, 0.0f},
        {PadState::AxisRightY, 20000, PadButtonRightStickY, -20000.0f / 32767.0f},
    };
    // Past the dead zone the value is raw / 32767, not stretched to start from 0: 7850 on the left
    // stick gives about 0.24. Raw -32768 would come out slightly beyond -1, so the expected -1
    // shows that it is limited.
    for (const auto& c : cases)
    {
        PadState state = Connected();
        state.mAxes[c.axis] = c.raw;
        EXPECT_FLOAT_EQ(PadValue(state, c.padButton), c.expected) << c.axis << " " << c.raw;
    }
}

TEST(PadInput, TriggersAreButtonsAboveTheirThreshold)
{
    PadState state = Connected();
    // Scales 30 of 255 to the axis range, giving 3854, which must read as released; 40 of 255
    // gives 5139 and must read as pressed. The threshold lies between them.
    state.mAxes[PadState::AxisTriggerLeft] = static_cast<int16_t>(30 * 32767 / 255);
    EXPECT_EQ(PadValue(state, PadButtonL2), 0.0f);
    state.mAxes[PadState::AxisTriggerLeft] = static_cast<int16_t>(40 * 32767 / 255);
    EXPECT_EQ(PadValue(state, PadButtonL2), 1.0f);
    state.mAxes[PadState::AxisTriggerRight] = 32767;
    EXPECT_EQ(PadValue(state, PadButtonR2), 1.0f);
    EXPECT_FLOAT_EQ(PadValue(state, PadButtonAxis5), 1.0f);
    // A pad that is not connected reads nothing.
    state.mConnected = false;
    // The right trigger's axis is still at full pull, so the 0 comes from the connection flag
    // alone.
    EXPECT_EQ(PadValue(state, PadButtonR2), 0.0f);
}

TEST(PadInput, MapEdgesComeFromTheLastTwoSamples)
{
    InputManager manager;
    manager.CreateKeyboardDevice();
    const DeviceId pad = manager.CreatePadDevice();
    InputMap map(manager);
    // Two pad buttons share user button 9, which is down while either is held. Its edges follow
    // the combined value, not the single buttons.
    map.MapBool(9, pad, PadButtonB);
    map.MapBool(9, pad, PadButtonA);
    map.MapFloat(11, pad, PadButtonLeftStickX, 0.0f, 1.0f);

    PadState state = Connected();
    auto sample = [&](const PadState& s)
    {
        // An injected state counts once Update takes it in, so one call to this lambda is one step
        // of the map's history.
        InjectPadState(s);
        manager.Update();
    };

    // An idle sample first, so that the press in the next one has an up state to differ from.
    sample(state);
    EXPECT_FALSE(map.GetBool(9));
    state.mButtons[PadState::ButtonA] = true;
    sample(state);
    EXPECT_TRUE(map.GetBool(9));
    EXPECT_TRUE(map.GetBoolIsNew(9));
    EXPECT_FALSE(map.GetBoolWasDown(9));
    // B joins while A is held: still the same press.
    state.mButtons[PadState::ButtonB] = true;
    sample(state);
    EXPECT_TRUE(map.GetBool(9));
    EXPECT_FALSE(map.GetBoolIsNew(9));
    state.mButtons[PadState::ButtonA] = false;
    sample(state);
    EXPECT_TRUE(map.GetBool(9)) << "B alone still holds user button 9";
    EXPECT_FALSE(map.GetBoolWasDown(9));
    state.mButtons[PadState::ButtonB] = false;
    sample(state);
    EXPECT_FALSE(map.GetBool(9));
    EXPECT_TRUE(map.GetBoolWasDown(9));
    // Nothing changed since the last sample, so the release is over: GetBoolWasDown holds for one
    // sample.
    sample(state);
    EXPECT_FALSE(map.GetBoolWasDown(9));

    state.mAxes[PadState::AxisLeftX] = -32768;
    sample(state);
    EXPECT_FLOAT_EQ(map.GetFloat(11), -1.0f);
    // Unbound user buttons read nothing.
    EXPECT_FALSE(map.GetBool(4));
    EXPECT_EQ(map.GetFloat(16), 0.0f);
    // Takes the injected pad away again so that it does not reach later tests in the same process.
    InjectPadState(std::nullopt);
}
