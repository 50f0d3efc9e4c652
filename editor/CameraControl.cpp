#include "editor/CameraControl.h"

namespace TolvekEditor
{

void CameraControl::Reset()
{
    mPosition = {0.0f, 0.0f, 10.0f};
    mFront = {0.0f, 0.0f, -1.0f};
}

float3 CameraControl::PointInFront(float distance) const
{
    return {mPosition.x + mFront.x * distance, mPosition.y + mFront.y * distance,
            mPosition.z + mFront.z * distance};
}

} // namespace TolvekEditor
