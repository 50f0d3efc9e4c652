/*
 * Turns raw key, mouse and pad state into the answers the program asks for each frame. Update
 * comes first in a frame: with keyboard focus it clears the per-key sampled flags and reads the
 * mouse, then it moves the menu cursor, updates the device manager and sets mConfirm. Later key
 * queries go through Refresh, which samples a key at its first query and keeps the result for the
 * rest of the frame. The query methods also write mPadActive and mKeyUp, so these two reflect the
 * latest query and depend on call order.
 */
#include "engine/core/InputSystem.h"

#include "engine/core/Application.h"
#include "engine/core/GUITool.h"
#include "platform/Events.h"
#include "platform/Window.h"

#include <chrono>
#include <cmath>

namespace TolvekEngine
{
namespace
{
bool ValidKey(int virtualKey)
{
    // The range matches the 256 entries of the key arrays, which Refresh and the edge tests index
    // without a check of their own.
    return virtualKey >= 0 && virtualKey <= 255;
}

const auto gClockStart = std::chrono::steady_clock::now();
} // namespace

InputSystem::InputSystem()
{
    mMenuCursor = true;
    mKeyboardId = mManager.CreateKeyboardDevice();
    mPadId = mManager.CreatePadDevice();
}

int32_t InputSystem::SteadyMilliseconds()
{
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - gClockStart)
                                    .count());
}

void InputSystem::Init()
{
    const auto& app = TolvekApplication::GetInstance();
    mManager.SetDisplaySize(app.mWidth, app.mHeight);
    // Cleared first, so that a second Init does not add to the bindings of the first. User buttons
    // 11 and 12, bound below to the left stick, are the ones Update reads for the menu cursor.
    mInputMap.Clear();
    using namespace Platform;
    mInputMap.MapBool(10, mPadId, PadButtonY);
    mInputMap.MapBool(8, mPadId, PadButtonL2);
    mInputMap.MapBool(7, mPadId, PadButtonR2);
    mInputMap.MapBool(9, mPadId, PadButtonB);
    mInputMap.MapBool(9, mPadId, PadButtonA);
    mInputMap.MapBool(0, mPadId, PadButtonUp);
    mInputMap.MapBool(1, mPadId, PadButtonDown);
    mInputMap.MapBool(2, mPadId, PadButtonLeft);
    mInputMap.MapBool(3, mPadId, PadButtonRight);
    mInputMap.MapBool(15, mPadId, PadButtonStart);
    mInputMap.MapBool(17, mPadId, PadButtonSelect);
    mInputMap.MapBool(19, mPadId, PadButtonL1);
    mInputMap.MapBool(20, mPadId, PadButtonR1);
    mInputMap.MapFloat(13, mPadId, PadButtonRightStickX, 0.0f, 1.0f);
    mInputMap.MapFloat(14, mPadId, PadButtonRightStickY, 0.0f, 1.0f);
    mInputMap.MapFloat(11, mPadId, PadButtonLeftStickX, 0.0f, 1.0f);
    mInputMap.MapFloat(12, mPadId, PadButtonLeftStickY, 0.0f, 1.0f);
}

void InputSystem::Update()
{
    if (Platform::HasKeyboardFocus())
    {
        // Lets every key be sampled anew at its next query; without this the edges of an earlier
        // frame would stay.
        mKeyRefreshed.fill(0);
        UpdateMouse();
    }
    else
    {
        mWheelDelta = 0;
        // Zeroed positions mark a reset: on the first focused frame the previous position is still
        // zero, and GetMouseDelta reports no jump.
        mMousePosition = mPreviousMousePosition = float2{};
    }

    if (mMenuCursor)
    {
        // The left stick moves the cursor in the menus; stick up moves it up.
        const float x = mInputMap.GetFloat(11);
        const float y = mInputMap.GetFloat(12);
        int cursorX = 0, cursorY = 0;
        Platform::GetCursorClientPosition(cursorX, cursorY);
        // The cast drops the fraction, so a deflection below 0.1 moves nothing and 0.55 moves 5
        // pixels per frame.
        const int stepX = x != 0.0f ? static_cast<int>(x * 10.0f) : 0;
        const int stepY = y != 0.0f ? static_cast<int>(y * 10.0f) : 0;
        // Setting the cursor where it already is would only pull a pointer that has left the
        // window back into it.
        if (stepX != 0 || stepY != 0)
            Platform::WarpCursor(cursorX + stepX, cursorY - stepY);
    }

    mManager.Update();

    // The press is not used up here: a later query of Return in the same frame reads the same
    // cached edge. Space is sampled here only when Return gave no press.
    mConfirm = IsKeyPressed(Platform::VK::Return);
    if (!mConfirm)
        mConfirm = IsKeyPressed(Platform::VK::Space);
}

void InputSystem::HandleMessage(const Platform::WindowMessage& message)
{
    mManager.HandleMessage(message);
}

bool InputSystem::IsKeyDown(int virtualKey)
{
    const bool down = ValidKey(virtualKey) && Platform::IsVirtualKeyDown(virtualKey);
    mPadActive = !down;
    mKeyUp = !down;
    // The flags above already hold the key's real state; without focus only the returned value is
    // forced to false.
    if (!Platform::HasKeyboardFocus())
        return false;
    return down;
}

void InputSystem::Refresh(int virtualKey)
{
    // A second sample in one frame would destroy the edge: a key just pressed has previous 0 and
    // current 1, and sampling again would make both 1.
    if (mKeyRefreshed[virtualKey])
        return;
    mKeyPrevious[virtualKey] = mKeyCurrent[virtualKey];
    mKeyCurrent[virtualKey] = IsKeyDown(virtualKey) ? 1 : 0;
    mKeyRefreshed[virtualKey] = 1;
}

bool InputSystem::IsKeyPressed(int virtualKey)
{
    if (!ValidKey(virtualKey))
    {
        mPadActive = true;
        mKeyUp = true;
        return false;
    }
    // Taken from the cached values before sampling. If Refresh does sample the key, its call to
    // IsKeyDown overwrites this with the key's level; otherwise the value stands.
    mPadActive = !PressEdge(virtualKey);
    Refresh(virtualKey);
    mKeyUp = !PressEdge(virtualKey);
    return PressEdge(virtualKey);
}

bool InputSystem::IsKeyReleased(int virtualKey)
{
    if (!ValidKey(virtualKey))
    {
        mKeyUp = true;
        return false;
    }
    Refresh(virtualKey);
    // Follows the press edge even in this release test, so a key that has just gone up leaves
    // mKeyUp true.
    mKeyUp = !PressEdge(virtualKey);
    return ReleaseEdge(virtualKey);
}

bool InputSystem::IsMouseReleased()
{
    for (int button : {Platform::VK::LButton, Platform::VK::RButton, Platform::VK::MButton})
    {
        Refresh(button);
        mKeyUp = !PressEdge(button);
        // Returns at the first button released, so the buttons after it are not sampled by this
        // call.
        if (ReleaseEdge(button))
            return true;
    }
    return false;
}

bool InputSystem::IsDoubleClick()
{
    const int button = Platform::VK::LButton;
    mPadActive = !PressEdge(button);
    Refresh(button);
    mKeyUp = !PressEdge(button);
    if (!PressEdge(button))
        return false;
    const int32_t now = mClickClock();
    if (mClickRecorded == 1)
    {
        mClickInterval = now - mLastClickTime;
        // Clicks at 1000 and 1200 ms give an interval of 200 and count as a double click. A gap
        // under 11 or over 299 ms makes this click the new first one; a repeated call in the frame
        // of a single click measures almost 0 and is thus turned down.
        if (mClickInterval >= 11 && mClickInterval <= 299)
            return true;
    }
    mLastClickTime = now;
    mClickRecorded = 1;
    return false;
}

float2 InputSystem::GetMouseDelta()
{
    mPadActive = false;
    if (!Platform::HasKeyboardFocus())
    {
        mMousePosition = mPreviousMousePosition = float2{};
        return {};
    }
    // Right after a reset (focus loss, wrap) the stored positions are exactly zero; no jump
    // is reported then.
    constexpr float kTolerance = 0.00001f;
    if (std::fabs(mPreviousMousePosition.x) < kTolerance &&
        std::fabs(mPreviousMousePosition.y) < kTolerance)
        return {};
    return {mMousePosition.x - mPreviousMousePosition.x,
            mMousePosition.y - mPreviousMousePosition.y};
}

float2 InputSystem::GetCursorPosition(float2 origin)
{
    int x = 0, y = 0;
    Platform::GetCursorClientPosition(x, y);
    const auto& app = TolvekApplication::GetInstance();
    if (mCursorLocked && TolvekEditor::GUITool::GetInstance().mPlaying &&
        (x >= app.mWidth - 5 || y >= app.mHeight || x <= 0 || y <= 0))
    {
        if (x >= app.mWidth - 5)
            x = 0;
        else if (x <= 0)
            x = app.mWidth;
        if (y >= app.mHeight)
            y = 0;
        else if (y <= 0)
            y = app.mHeight;
        Platform::WarpCursor(x, y);
        // The jump of the warp must not show up as mouse movement. UpdateMouse then stores the new
        // position as the current one, but the previous one stays zero, which GetMouseDelta takes
        // as a reset.
        mMousePosition = mPreviousMousePosition = float2{};
    }
    return {static_cast<float>(x) - origin.x, static_cast<float>(y) - origin.y};
}

void InputSystem::UpdateMouse()
{
    // Must precede GetCursorPosition, which may zero the previous position when it wraps the
    // cursor.
    mPreviousMousePosition = mMousePosition;
    mMousePosition = GetCursorPosition({0.0f, 0.0f});

    const auto& app = TolvekApplication::GetInstance();
    float x = mMousePosition.x;
    // Client y grows downwards; the game's position is measured from the bottom edge.
    float y = static_cast<float>(app.mHeight) - mMousePosition.y;
    if (app.mFullScreen)
    {
        const float2 scale = app.ScreenScale();
        x /= scale.x;
        y /= scale.y;
    }
    if (app.mEditor)
    {
        const float4 viewport = app.SceneViewport();
        const float width = viewport.x, height = viewport.y;
        const float left = viewport.z, top = viewport.w;
        // Stretches the scene viewport to the full display size. With mWidth 1280 and a viewport
        // 640 wide starting at 100, x = 420 gives 2 * 320 = 640, the middle.
        x = static_cast<float>(app.mWidth) / width * (x - left);
        // The subtracted term is the viewport's lower edge measured from the bottom. With mHeight
        // 720, height 360 and top 60 it is 300, so a flipped y of 480 gives 2 * 180 = 360.
        y = static_cast<float>(app.mHeight) / height *
            (y - (static_cast<float>(app.mHeight) - (height + top)));
    }
    mGameMousePosition = {x, y};
}

void InputSystem::SetCursorVisible(bool show)
{
    // Undoes earlier calls one by one, so repeated shows or hides never pile up: from +1, a hide
    // passes through 0 and ends at -1.
    while (mCursorShowCount > 0)
    {
        Platform::ShowCursor(false);
        --mCursorShowCount;
    }
    while (mCursorShowCount < 0)
    {
        Platform::ShowCursor(true);
        ++mCursorShowCount;
    }
    Platform::ShowCursor(show);
    mCursorShowCount += show ? 1 : -1;
}

} // namespace TolvekEngine
