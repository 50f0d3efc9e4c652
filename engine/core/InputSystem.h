#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "platform/KeyCodes.h"
#include "platform/PadInput.h"

#include <array>
#include <cstdint>

namespace TolvekEngine
{

namespace Platform
{
struct WindowMessage;
}

// Keyboard, mouse and game-pad state for the rest of the program. Keys and mouse buttons are
// read by Windows virtual-key code and pass through a per-key cache that turns levels into
// press and release edges: each key is sampled at most once per frame, at its first query.
// The pad is sampled once per frame through the input map's numbered user buttons.
class InputSystem : public Singleton<InputSystem>
{
public:
    using MillisecondClock = int32_t (*)();

    // Start-up: display size from the application, pad bindings of the input map.
    void Init();
    // The frame's FrameStep::Input.
    void Update();
    // Every window message after it was dispatched (controllers coming and going).
    void HandleMessage(const Platform::WindowMessage& message);

    bool IsKeyDown(int virtualKey);
    bool IsKeyPressed(int virtualKey);
    bool IsKeyReleased(int virtualKey);
    // The left, right or middle button went up (tested in that order).
    bool IsMouseReleased();
    bool IsDoubleClick();
    float2 GetMouseDelta();
    // The cursor's client position minus origin, wrapped at the window's edges while play
    // runs with the cursor locked.
    float2 GetCursorPosition(float2 origin);
    void UpdateMouse();
    // Brings the show count back to 0, then one show (+1) or one hide (-1).
    void SetCursorVisible(bool show);

    // Milliseconds of the steady clock since start-up; the double-click test reads it.
    static int32_t SteadyMilliseconds();
    // Replaces the double-click clock (null restores the steady one); for tests.
    void SetClickClock(MillisecondClock clock)
    {
        mClickClock = clock ? clock : &SteadyMilliseconds;
    }

    Platform::InputManager mManager;
    Platform::InputMap mInputMap{mManager};
    Platform::DeviceId mKeyboardId = 0;
    Platform::DeviceId mPadId = 0;
    bool mPadActive = false;
    int32_t mClickRecorded = 0;
    int32_t mClickInterval = 0;
    int32_t mLastClickTime = 0;
    std::array<uint8_t, 256> mKeyPrevious{};
    std::array<uint8_t, 256> mKeyCurrent{};
    std::array<uint8_t, 256> mKeyRefreshed{};
    int32_t mCursorShowCount = 0;
    bool mMenuCursor = true;
    int32_t mWheelDelta = 0;
    bool mCursorLocked = false;
    float2 mMousePosition;
    float2 mPreviousMousePosition;
    float2 mGameMousePosition;
    bool mConfirm = false;
    // Whether the most recent input test answered "not newly down": every per-key cache test
    // (not newly pressed), IsKeyDown (the key is up) and the scripts' input-map tests (the
    // tested value) overwrite it. So a key test that fired, or a pad test that did not, leaves
    // it false, and prompts follow the device last used.
    bool mKeyUp = true;

private:
    friend class Singleton<InputSystem>;
    InputSystem();
    ~InputSystem() override = default;

    void Refresh(int virtualKey);
    bool PressEdge(int virtualKey) const
    {
        return mKeyCurrent[virtualKey] && !mKeyPrevious[virtualKey];
    }
    bool ReleaseEdge(int virtualKey) const
    {
        return mKeyPrevious[virtualKey] && !mKeyCurrent[virtualKey];
    }

    MillisecondClock mClickClock = &SteadyMilliseconds;
};

} // namespace TolvekEngine
