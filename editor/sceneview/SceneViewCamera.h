#pragma once

namespace TolvekEngine
{
class Camera;
}

namespace TolvekEditor
{

// The camera's perspective matrix from its field of view, planes and viewport, unless those
// make no projection (a field of view outside (0, 180), a near plane not above 0, a far plane
// not beyond it, a value not finite): then the last usable matrix stays, so that typed values
// never put a NaN into drawing or picking. True when the matrix was rebuilt.
bool UpdateSceneViewProjection(TolvekEngine::Camera& camera);

// A 16:9 image fitted into a width x height area: the whole height when the area is wider,
// the whole width otherwise.
void FitSixteenByNine(float width, float height, float& imageWidth, float& imageHeight);

} // namespace TolvekEditor
