// The editor camera's steering by the mouse over the scene view.

#include "editor/CameraControl.h"
#include "engine/core/InputSystem.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/Camera.h"
#include "platform/KeyCodes.h"

#include <cmath>

namespace TolvekEditor
{
namespace
{
// Share of the remaining distance covered per call, not per second, so the ease runs faster at a
// higher frame rate.
constexpr float kEaseFactor = 0.08f;
constexpr float kEaseDone = 0.08f;
constexpr float kWheelFactor = 0.5f;

// Direction numbers of Camera::Move.
constexpr int kForward = 0;
constexpr int kRight = 3;
constexpr int kUp = 4;

bool Near(float a, float b)
{
    const float d = a - b;
    return d > -kEaseDone && d < kEaseDone;
}
} // namespace

// Advances a running ease first, wherever the pointer is, and then applies one mouse action: left
// button before right, right before middle, and the wheel only with none of them held.
void CameraControl::Update(bool hovered)
{
    namespace VK = TolvekEngine::Platform::VK;
    auto& input = TolvekEngine::InputSystem::GetInstance();
    TolvekEngine::Camera& camera = GetCamera();
    if (mEasing)
    {
        // From 0 towards 10 the steps give 0.8, then 1.536, and so on; the gap drops below 0.08
        // after 58 calls.
        mCurrentPosition.x += (mTargetPosition.x - mCurrentPosition.x) * kEaseFactor;
        mCurrentPosition.y += (mTargetPosition.y - mCurrentPosition.y) * kEaseFactor;
        mCurrentPosition.z += (mTargetPosition.z - mCurrentPosition.z) * kEaseFactor;
        camera.mPosition = mCurrentPosition;
        // All three axes must be close. The camera is not snapped to the target, so it may rest up
        // to 0.08 short on each axis.
        if (Near(mCurrentPosition.x, mTargetPosition.x) &&
            Near(mCurrentPosition.y, mTargetPosition.y) &&
            Near(mCurrentPosition.z, mTargetPosition.z))
            mEasing = false;
        // Either button cancels the ease, even outside the view; this call's mouse delta is
        // dropped and steering begins with the next one.
        if (input.IsKeyDown(VK::MButton) || input.IsKeyDown(VK::RButton))
        {
            mEasing = false;
            return;
        }
    }
    if (!hovered)
    {
        // The value stays until the next wheel message: a notch turned over another window
        // must not move the camera when the pointer comes over the view later.
        input.mWheelDelta = 0;
        return;
    }

    const float2 delta = input.GetMouseDelta();
    const float dx = delta.x;
    const float dy = -delta.y;
    if (input.IsKeyDown(VK::LButton))
    {
        // Only the larger movement counts, so a drag never moves and turns in one call: dx 2 and
        // dy -5 moves by -5, while a tie turns.
        if (std::fabs(dy) > std::fabs(dx))
            camera.Move(kForward, dy);
        else
            camera.AddYaw(dx);
    }
    else if (input.IsKeyDown(VK::RButton))
    {
        camera.AddYaw(dx);
        camera.AddPitch(dy);
    }
    else if (input.IsKeyDown(VK::MButton))
    {
        if (std::fabs(dy) > std::fabs(dx))
            camera.Move(kUp, dy * 2.0f);
        else
            camera.Move(kRight, dx * 3.0f);
    }
    else
    {
        const float wheel = static_cast<float>(input.mWheelDelta) * kWheelFactor;
        // Cleared before the early return below, so one notch is applied once.
        input.mWheelDelta = 0;
        if (wheel > -0.00001f && wheel < 0.00001f)
            return;
        const auto& timings = TolvekEngine::TimeSystem::GetInstance().mTimings;
        const auto frame = timings.find(0);
        // The timing is in nanoseconds. A delta of 120 gives 60, and with a frame of 16,000,000 ns
        // (0.016 s) the camera advances 0.96 times its front vector. Without a timing entry the
        // wheel moves nothing.
        const float seconds = frame == timings.end()
                                  ? 0.0f
                                  : static_cast<float>(static_cast<double>(frame->second) * 1e-9);
        camera.mPosition = camera.mPosition + camera.mFront * (wheel * seconds);
    }
}

} // namespace TolvekEditor
