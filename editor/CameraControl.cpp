/*
 * Reads and resets the editor's view directly on the render engine's camera, with no copy kept
 * here, so other users of that camera see each change.
 */
#include "editor/CameraControl.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"

#include <cmath>

namespace TolvekEditor
{
namespace
{
constexpr float kDegreesToRadians = 0.017453279f;
}

TolvekEngine::Camera& CameraControl::GetCamera() const
{
    return TolvekEngine::RenderEngine::GetInstance().GetCamera(static_cast<unsigned>(mCameraIndex));
}

float3 CameraControl::GetPointInFront() const
{
    TolvekEngine::Camera& camera = GetCamera();
    const float yaw = camera.mYaw * kDegreesToRadians;
    const float pitch = camera.mPitch * kDegreesToRadians;
    // Yaw 0 and pitch 0 look along +x, and yaw 90 looks along +z. With the reset values, pitch -7
    // gives a front of about (0.993, -0.122, 0), so the point in front is about (-29.007, 6.878,
    // 0).
    camera.mFront = {std::cos(yaw) * std::cos(pitch), std::sin(pitch),
                     std::sin(yaw) * std::cos(pitch)};
    return {camera.mPosition.x + camera.mFront.x, camera.mPosition.y + camera.mFront.y,
            camera.mPosition.z + camera.mFront.z};
}

void CameraControl::ResetCamera() const
{
    TolvekEngine::Camera& camera = GetCamera();
    camera.mPosition = {-30.0f, 7.0f, 0.0f};
    camera.mPitch = -7.0f;
    camera.mYaw = 0.0f;
    camera.mRoll = 0.0f;
    camera.mFov = 45.0f;
    camera.mNear = 0.1f;
    camera.mFar = 1000.0f;
    camera.mFogDensity = 0.01f;
    camera.mFogColor = {0.0f, 1.0f, 1.0f, 1.0f};
    camera.mFogActive = false;
    camera.mFogPerVertex = false;
    // Called last so that it sees the new field of view and planes.
    camera.UpdatePerspective();
}

} // namespace TolvekEditor
