/*
 * Turns SDL game-controller readings into pad values and then into numbered user buttons.
 * HandleMessage opens and closes one controller shared by every InputManager, Update samples it or
 * an injected state, and PadValue converts the raw sample when a value is asked for. InputMap
 * holds bindings and reads through its manager, which must outlive it. Call Update once per frame:
 * edges compare the latest two samples, so an extra call can swallow a press.
 */
#include "platform/PadInput.h"

#include "platform/Events.h"
#include "platform/PlatformState.h"

#include <algorithm>
#include <cmath>

namespace TolvekEngine::Platform
{
// ReadPadState casts its loop indices straight to SDL's axis and button numbers, so PadState's
// order must match; an entry inserted earlier would shift these values and stop the build.
static_assert(int(PadState::AxisTriggerRight) == int(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
static_assert(int(PadState::ButtonDpadRight) == int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
static_assert(int(PadState::ButtonStart) == int(SDL_CONTROLLER_BUTTON_START));

namespace
{

std::optional<PadState> gInjected;
SDL_GameController* gController = nullptr;

// Values outside the dead zone are not rescaled: with the left stick's 7849, raw 7849 gives 0 and
// 7850 about 0.24.
float StickValue(int16_t raw, int deadZone, bool invert)
{
    // Negated as int because -(-32768) does not fit in 16 bits; the resulting 32768 / 32767 is
    // clamped to 1 below.
    const int value = invert ? -static_cast<int>(raw) : static_cast<int>(raw);
    if (value >= -deadZone && value <= deadZone)
        return 0.0f;
    return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
}

float TriggerValue(int16_t raw)
{
    // SDL reports triggers 0 to 32767; the threshold is given on the 0 to 255 scale.
    const int value = std::clamp(static_cast<int>(raw), 0, 32767) * 255 / 32767;
    // The division above rounds down: raw 3983 scales to 30 and reads as 0, while 3984 scales to
    // 31 and gives 31 / 255, about 0.12.
    if (value <= kTriggerThreshold)
        return 0.0f;
    return static_cast<float>(value) / 255.0f;
}

} // namespace

void InjectPadState(std::optional<PadState> state)
{
    gInjected = state;
}

PadState ReadPadState()
{
    if (gInjected)
        return *gInjected;
    PadState state;
    // A controller can be detached before its removal message is handled, so an open handle alone
    // does not prove a pad is there.
    if (!gController || !SDL_GameControllerGetAttached(gController))
        return state;
    state.mConnected = true;
    for (int axis = 0; axis < PadState::AxisCount; ++axis)
        state.mAxes[axis] =
            SDL_GameControllerGetAxis(gController, static_cast<SDL_GameControllerAxis>(axis));
    for (int button = 0; button < PadState::ButtonCount; ++button)
        state.mButtons[button] =
            SDL_GameControllerGetButton(gController,
                                        static_cast<SDL_GameControllerButton>(button)) != 0;
    return state;
}

float PadValue(const PadState& state, int padButton)
{
    // A disconnected state reads as zero whatever its arrays hold, so an injected state must set
    // mConnected to have an effect.
    if (!state.mConnected)
        return 0.0f;
    auto button = [&](PadState::Button b) { return state.mButtons[b] ? 1.0f : 0.0f; };
    switch (padButton)
    {
    case PadButtonLeftStickX:
        return StickValue(state.mAxes[PadState::AxisLeftX], kLeftStickDeadZone, false);
    case PadButtonLeftStickY:
        return StickValue(state.mAxes[PadState::AxisLeftY], kLeftStickDeadZone, true);
    case PadButtonRightStickX:
        return StickValue(state.mAxes[PadState::AxisRightX], kRightStickDeadZone, false);
    case PadButtonRightStickY:
        return StickValue(state.mAxes[PadState::AxisRightY], kRightStickDeadZone, true);
    case PadButtonAxis4:
        return TriggerValue(state.mAxes[PadState::AxisTriggerLeft]);
    case PadButtonAxis5:
        return TriggerValue(state.mAxes[PadState::AxisTriggerRight]);
    case PadButtonStart:
        return button(PadState::ButtonStart);
    case PadButtonSelect:
        return button(PadState::ButtonBack);
    case PadButtonLeft:
        return button(PadState::ButtonDpadLeft);
    case PadButtonRight:
        return button(PadState::ButtonDpadRight);
    case PadButtonUp:
        return button(PadState::ButtonDpadUp);
    case PadButtonDown:
        return button(PadState::ButtonDpadDown);
    case PadButtonA:
        return button(PadState::ButtonA);
    case PadButtonB:
        return button(PadState::ButtonB);
    case PadButtonX:
        return button(PadState::ButtonX);
    case PadButtonY:
        return button(PadState::ButtonY);
    case PadButtonL1:
        return button(PadState::ButtonLeftShoulder);
    case PadButtonR1:
        return button(PadState::ButtonRightShoulder);
    case PadButtonL2:
        return TriggerValue(state.mAxes[PadState::AxisTriggerLeft]) > 0.0f ? 1.0f : 0.0f;
    case PadButtonR2:
        return TriggerValue(state.mAxes[PadState::AxisTriggerRight]) > 0.0f ? 1.0f : 0.0f;
    case PadButtonL3:
        return button(PadState::ButtonLeftStick);
    case PadButtonR3:
        return button(PadState::ButtonRightStick);
    case PadButtonHome:
        return button(PadState::ButtonGuide);
    default:
        return 0.0f;
    }
}

// A device id is its index in mDevices; entries are not removed, so ids stay valid.
DeviceId InputManager::CreateKeyboardDevice()
{
    mDevices.push_back(DeviceKind::Keyboard);
    return static_cast<DeviceId>(mDevices.size() - 1);
}

DeviceId InputManager::CreatePadDevice()
{
    mDevices.push_back(DeviceKind::Pad);
    return static_cast<DeviceId>(mDevices.size() - 1);
}

void InputManager::SetDisplaySize(int width, int height)
{
    mDisplayWidth = width;
    mDisplayHeight = height;
}

void InputManager::Update()
{
    mPadPrevious = mPadCurrent;
    mPadCurrent = ReadPadState();
}

void InputManager::HandleMessage(const WindowMessage& message)
{
    if (message.mType == MessageType::PadAdded)
    {
        // While one controller is open, further arrivals are ignored. A failed open leaves the
        // handle null, so the next arrival is tried.
        if (!gController && SDL_IsGameController(message.mDevice))
            gController = SDL_GameControllerOpen(message.mDevice);
    }
    else if (message.mType == MessageType::PadRemoved)
    {
        // Removal carries an instance id, not the device index used for opening, so it is compared
        // with the open controller's own id.
        if (gController &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gController)) == message.mDevice)
        {
            SDL_GameControllerClose(gController);
            gController = nullptr;
        }
    }
}

float InputManager::GetFloat(DeviceId device, int button) const
{
    if (device >= mDevices.size() || mDevices[device] != DeviceKind::Pad)
        return 0.0f;
    return PadValue(mPadCurrent, button);
}

float InputManager::GetFloatPrevious(DeviceId device, int button) const
{
    if (device >= mDevices.size() || mDevices[device] != DeviceKind::Pad)
        return 0.0f;
    return PadValue(mPadPrevious, button);
}

void InputMap::MapBool(int userButton, DeviceId device, int deviceButton)
{
    mMappings.push_back({userButton, device, deviceButton, false, 0.0f, 1.0f});
}

void InputMap::MapFloat(int userButton, DeviceId device, int deviceButton, float min, float max)
{
    mMappings.push_back({userButton, device, deviceButton, true, min, max});
}

// Tests the device value against zero, so a binding's min and max do not affect whether it is
// down.
bool InputMap::AnyDown(int userButton, bool previous) const
{
    for (const Mapping& m : mMappings)
    {
        if (m.mUserButton != userButton)
            continue;
        const bool down = previous ? mManager.GetBoolPrevious(m.mDevice, m.mDeviceButton)
                                   : mManager.GetBool(m.mDevice, m.mDeviceButton);
        if (down)
            return true;
    }
    return false;
}

bool InputMap::GetBool(int userButton) const
{
    return AnyDown(userButton, false);
}

bool InputMap::GetBoolIsNew(int userButton) const
{
    // All bindings count as one button: pressing a second while the first is held is not a new
    // press.
    return AnyDown(userButton, false) && !AnyDown(userButton, true);
}

bool InputMap::GetBoolWasDown(int userButton) const
{
    return !AnyDown(userButton, false) && AnyDown(userButton, true);
}

float InputMap::GetFloat(int userButton) const
{
    float result = 0.0f;
    for (const Mapping& m : mMappings)
    {
        if (m.mUserButton != userButton)
            continue;
        float value = mManager.GetFloat(m.mDevice, m.mDeviceButton);
        // Scales without clamping: over -1 to 1, a trigger at 0.75 gives -1 + 0.75 * 2 = 0.5; over
        // the default 0 to 1, a stick at -1 stays -1.
        if (m.mFloat)
            value = m.mMin + value * (m.mMax - m.mMin);
        else
            value = value != 0.0f ? m.mMax : m.mMin;
        // Keeps the sign, so -0.8 beats 0.5, and the first binding wins between equal magnitudes.
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

} // namespace TolvekEngine::Platform
