#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{
class Camera;
}

namespace TolvekEditor
{

// The editor camera's controller: which render-engine camera is the editor's and the state of
// a focus movement. The steering itself is the scene view's.
class CameraControl : public TolvekEngine::Singleton<CameraControl>
{
public:
    // The render engine's camera at mCameraIndex.
    TolvekEngine::Camera& GetCamera() const;
    // Recomputes the editor camera's front from its pitch and yaw, stores it in the camera
    // and returns the point one unit in front of its position.
    float3 GetPointInFront() const;
    // The editor camera back at its start: position (-30, 7, 0), pitch -7, yaw 0, roll 0,
    // field of view 45, planes 0.1 and 1000, fog density 0.01, fog colour (0, 1, 1, 1), fog
    // and per-vertex fog off.
    void ResetCamera() const;
    // One frame of steering by the mouse: a running focus movement first (a middle or right
    // press stops it); then, over the hovered scene view, a left drag moves along the front or
    // turns, a right drag turns and tilts, a middle drag moves up or sideways, and otherwise
    // the wheel moves along the front.
    void Update(bool hovered);

    int mCameraIndex = 0;
    bool mEasing = false;
    float3 mCurrentPosition{0.0f, 0.0f, 0.0f};
    float3 mTargetPosition{0.0f, 0.0f, 0.0f};

private:
    friend class TolvekEngine::Singleton<CameraControl>;
    CameraControl() = default;
    ~CameraControl() override = default;
};

} // namespace TolvekEditor
