/*
 * Guards the scene view's projection against unusable lens values and computes the 16:9 fit used
 * by both camera views.
 */
#include "editor/sceneview/SceneViewCamera.h"

#include "engine/graphics/Camera.h"

#include <cmath>

namespace TolvekEditor
{

bool UpdateSceneViewProjection(TolvekEngine::Camera& camera)
{
    const bool usable = std::isfinite(camera.mFov) && camera.mFov > 0.0f && camera.mFov < 180.0f &&
                        std::isfinite(camera.mNear) && camera.mNear > 0.0f &&
                        std::isfinite(camera.mFar) && camera.mFar > camera.mNear;
    if (usable)
        camera.UpdatePerspective();
    return usable;
}

void FitSixteenByNine(float width, float height, float& imageWidth, float& imageHeight)
{
    // Cross-multiplying avoids dividing by a zero height. For 1920 x 1000, 17280 exceeds 16000, so
    // the height rules and the width becomes about 1777.8.
    if (width * 9.0f > height * 16.0f)
    {
        imageWidth = height * 16.0f / 9.0f;
        imageHeight = height;
    }
    else
    {
        imageWidth = width;
        // 0.0625 is 1/16: a width of 1600 gives a height of 900.
        imageHeight = width * 9.0f * 0.0625f;
    }
}

} // namespace TolvekEditor
