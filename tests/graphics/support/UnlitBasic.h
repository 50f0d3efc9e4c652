#pragma once

// "basic" as the drawing tests and benchmarks use it when they look at geometry, not at
// light: unlit and unfogged, one plain colour, through identity camera matrices. Header only,
// so that the benchmarks share it without the test framework.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"

#include <glad/gl.h>

namespace TolvekTest
{

// Makes the started engine's "basic" program current with identity view and projection,
// lighting and fog off, alpha 1 and a plain material of the given colour (red when none is
// given); returns it.
inline const TolvekEngine::Shader& UseUnlitBasic(const float3& colour)
{
    const TolvekEngine::Shader& basic =
        TolvekEngine::RenderEngine::GetInstance().mShaders[TolvekEngine::kShaderBasic];
    glUseProgram(basic.mProgram);
    basic.SetMat4(float4x4{}, "viewMatrix");
    basic.SetMat4(float4x4{}, "projectionMatrix");
    basic.SetInt(0, "u_isAffectedByLight");
    basic.SetInt(0, "u_fogActive");
    basic.SetFloat(1.0f, "u_alpha");
    basic.SetInt(1, "material.index");
    basic.SetVec3(colour, "material.diffuse");
    return basic;
}

inline const TolvekEngine::Shader& UseUnlitBasic()
{
    return UseUnlitBasic({1.0f, 0.0f, 0.0f});
}

} // namespace TolvekTest
