#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"

namespace TolvekEditor
{

// The editor's free camera. Its steering comes with the editor's scene view; the place it
// stands and looks is what new-scene resets and prefab drops use.
class CameraControl : public TolvekEngine::Singleton<CameraControl>
{
public:
    static constexpr float kDropDistance = 10.0f;

    // Back to the start position, looking down -Z.
    void Reset();
    // The point distance units in front of the camera.
    float3 PointInFront(float distance) const;

    float3 mPosition{0.0f, 0.0f, 10.0f};
    float3 mFront{0.0f, 0.0f, -1.0f};

private:
    friend class TolvekEngine::Singleton<CameraControl>;
    CameraControl() = default;
    ~CameraControl() override = default;
};

} // namespace TolvekEditor
