#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace TolvekEngine::Platform
{

struct WindowMessage;

// The raw state of one game controller in the platform's own order: the axes as signed
// 16-bit values (sticks: down and right positive; triggers 0 to 32767), the buttons as down.
struct PadState
{
    enum Axis
    {
        AxisLeftX,
        AxisLeftY,
        AxisRightX,
        AxisRightY,
        AxisTriggerLeft,
        AxisTriggerRight,
        AxisCount
    };
    enum Button
    {
        ButtonA,
        ButtonB,
        ButtonX,
        ButtonY,
        ButtonBack,
        ButtonGuide,
        ButtonStart,
        ButtonLeftStick,
        ButtonRightStick,
        ButtonLeftShoulder,
        ButtonRightShoulder,
        ButtonDpadUp,
        ButtonDpadDown,
        ButtonDpadLeft,
        ButtonDpadRight,
        ButtonCount
    };

    bool mConnected = false;
    std::array<int16_t, AxisCount> mAxes{};
    std::array<bool, ButtonCount> mButtons{};
};

// Tests hand in a controller state that the pad device then reads in place of a real
// controller; nullopt goes back to the hardware.
void InjectPadState(std::optional<PadState> state);

// The injected state, else the state of the first open controller, else a disconnected one.
PadState ReadPadState();

// The pad's buttons and axes by the input map's device-button numbers.
enum PadButton : int
{
    PadButtonLeftStickX = 0,
    PadButtonLeftStickY = 1,
    PadButtonRightStickX = 2,
    PadButtonRightStickY = 3,
    PadButtonAxis4 = 4, // left trigger, 0 to 1
    PadButtonAxis5 = 5, // right trigger, 0 to 1
    PadButtonStart = 44,
    PadButtonSelect = 45,
    PadButtonLeft = 46,
    PadButtonRight = 47,
    PadButtonUp = 48,
    PadButtonDown = 49,
    PadButtonA = 50,
    PadButtonB = 51,
    PadButtonX = 52,
    PadButtonY = 53,
    PadButtonL1 = 54,
    PadButtonR1 = 55,
    PadButtonL2 = 56,
    PadButtonR2 = 57,
    PadButtonL3 = 58,
    PadButtonR3 = 59,
    PadButtonHome = 60,
    PadButtonMax = 61
};

// Dead zones of the sticks and the triggers, in raw units.
constexpr int kLeftStickDeadZone = 7849;
constexpr int kRightStickDeadZone = 8689;
constexpr int kTriggerThreshold = 30; // of 255

// The value of one pad button from a raw state: sticks -1 to 1 with up and right positive and
// 0 inside the dead zone; triggers 0 to 1, 0 up to the threshold; buttons 0 or 1 (the triggers
// count as down above the threshold).
float PadValue(const PadState& state, int padButton);

using DeviceId = uint32_t;

// The input manager: a keyboard device, which reports nothing (keys come from the key
// state), and a pad device sampled once per update, with the previous sample kept for edges.
class InputManager
{
public:
    DeviceId CreateKeyboardDevice();
    DeviceId CreatePadDevice();

    void SetDisplaySize(int width, int height);
    int GetDisplayWidth() const { return mDisplayWidth; }
    int GetDisplayHeight() const { return mDisplayHeight; }

    // Samples the pad: the latest sample becomes the previous one.
    void Update();

    // Opens and closes controllers as they come and go.
    void HandleMessage(const WindowMessage& message);

    float GetFloat(DeviceId device, int button) const;
    float GetFloatPrevious(DeviceId device, int button) const;
    bool GetBool(DeviceId device, int button) const { return GetFloat(device, button) != 0.0f; }
    bool GetBoolPrevious(DeviceId device, int button) const
    {
        return GetFloatPrevious(device, button) != 0.0f;
    }

private:
    enum class DeviceKind
    {
        Keyboard,
        Pad
    };
    std::vector<DeviceKind> mDevices;
    PadState mPadCurrent;
    PadState mPadPrevious;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
};

// Numbered user buttons bound to device buttons; a user button with several bindings is down
// when any of them is, and its float is the binding with the largest magnitude.
class InputMap
{
public:
    explicit InputMap(const InputManager& manager) : mManager(manager) {}

    void MapBool(int userButton, DeviceId device, int deviceButton);
    void MapFloat(int userButton, DeviceId device, int deviceButton, float min = 0.0f,
                  float max = 1.0f);
    void Clear() { mMappings.clear(); }

    bool GetBool(int userButton) const;
    // Down now and up at the previous sample.
    bool GetBoolIsNew(int userButton) const;
    // Up now and down at the previous sample.
    bool GetBoolWasDown(int userButton) const;
    float GetFloat(int userButton) const;

private:
    struct Mapping
    {
        int mUserButton;
        DeviceId mDevice;
        int mDeviceButton;
        bool mFloat;
        float mMin;
        float mMax;
    };

    bool AnyDown(int userButton, bool previous) const;

    const InputManager& mManager;
    std::vector<Mapping> mMappings;
};

} // namespace TolvekEngine::Platform
