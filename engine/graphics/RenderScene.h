#pragma once

// The render engine's work over the world's components.

#include "engine/core/math/MathTypes.h"

struct CameraComponent;

namespace TolvekEngine
{

class RenderEngine;

// Binds the framebuffer, clears it with the clear colour while no skybox is current, and
// puts a camera's off-screen picture onto the window.
void DrawGameScene(RenderEngine& render, const CameraComponent& camera,
                   const float3& cameraPosition, unsigned framebuffer, int postProcessingTarget);

// The model, material and instance-model indices of the render components whose changed flag
// is set or whose model index is still -1.
void ResolveRenderables(RenderEngine& render);

} // namespace TolvekEngine
