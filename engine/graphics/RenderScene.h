#pragma once

// The render engine's work over the world's components. The scene draw and its passes
// (RenderEngine::RenderGameScene and the Draw functions) are defined in RenderScene.cpp too.

#include "engine/core/math/MathTypes.h"

struct CameraComponent;

namespace TolvekEngine
{

class RenderEngine;

// The model, material and instance-model indices of the render components whose changed flag
// is set or whose model index is still -1.
void ResolveRenderables(RenderEngine& render);

} // namespace TolvekEngine
