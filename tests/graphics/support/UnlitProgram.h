#pragma once

// Programs of the shader table as the drawing tests and benchmarks use them when they look at
// geometry or material colours, not at light: unlit and unfogged through identity camera
// matrices. Header only, so that the benchmarks share it without the test framework.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"

#include <glad/gl.h>

namespace TolvekTest
{

// Makes the started engine's program of the given slot current with identity view and
// projection, lighting and fog off and alpha 1; returns it.
inline const TolvekEngine::Shader& UseUnlit(int slot)
{
    const TolvekEngine::Shader& shader = TolvekEngine::RenderEngine::GetInstance().mShaders[slot];
    glUseProgram(shader.mProgram);
    shader.SetMat4(float4x4{}, "viewMatrix");
    shader.SetMat4(float4x4{}, "projectionMatrix");
    shader.SetInt(0, "u_isAffectedByLight");
    shader.SetInt(0, "u_fogActive");
    shader.SetFloat(1.0f, "u_alpha");
    return shader;
}

// "basic" made current as UseUnlit makes it, with a plain material of the given colour (red
// when none is given); returns it.
inline const TolvekEngine::Shader& UseUnlitBasic(const float3& colour)
{
    const TolvekEngine::Shader& basic = UseUnlit(TolvekEngine::kShaderBasic);
    basic.SetInt(1, "material.index");
    basic.SetVec3(colour, "material.diffuse");
    return basic;
}

inline const TolvekEngine::Shader& UseUnlitBasic()
{
    return UseUnlitBasic({1.0f, 0.0f, 0.0f});
}

} // namespace TolvekTest
