// The lights of the scene as the programs see them: three uniform arrays of ten elements, one
// per light type, rebuilt from the light components at every scene draw; the G-buffer sampler
// values; and the editor's light markers.

#include "engine/core/components/LightComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/RenderEngine.h"

#include <glad/gl.h>

#include <cmath>
#include <cstdio>

namespace TolvekEngine
{
namespace
{

constexpr int kLightsPerType = 10;
constexpr float kDegreesToRadians = 0.01745328f;

enum LightType
{
    kPointLight = 0,
    kDirectionalLight = 1,
    kSpotLight = 2,
    kLightTypeCount = 3
};

constexpr const char* kArrayNames[kLightTypeCount] = {"pointLightArr", "dirLightArr",
                                                      "spotLightArr"};

// Looks up "<array>[<index>].<member>" on the program.
GLint MemberLocation(unsigned program, int type, int index, const char* member)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s[%d].%s", kArrayNames[type], index, member);
    return glGetUniformLocation(program, name);
}

void SetVec3(unsigned program, int type, int index, const char* member, const float3& value)
{
    glUniform3fv(MemberLocation(program, type, index, member), 1, &value.x);
}

void SetFloat(unsigned program, int type, int index, const char* member, float value)
{
    glUniform1f(MemberLocation(program, type, index, member), value);
}

void SetInt(unsigned program, int type, int index, const char* member, int value)
{
    glUniform1i(MemberLocation(program, type, index, member), value);
}

// One element, its members in a fixed order; a type uploads only the members it has.
void UploadLight(unsigned program, int type, int index, const LightComponent& light,
                 const float3& position)
{
    SetVec3(program, type, index, "pos", position);
    if (type != kPointLight)
        SetVec3(program, type, index, "dir", light.direction);
    SetVec3(program, type, index, "color", light.color);
    SetFloat(program, type, index, "intensity", light.intensity);
    SetFloat(program, type, index, "ambient", light.ambient * light.intensity);
    SetFloat(program, type, index, "diffuse", light.diffuse * light.intensity);
    SetFloat(program, type, index, "specular", light.specular * light.intensity);
    // The program compares against the cosine, so it never takes an arc cosine per fragment.
    if (type == kSpotLight)
        SetFloat(program, type, index, "cutOffRad",
                 std::cos(light.cutOffDegree * kDegreesToRadians));
    if (type != kDirectionalLight)
        SetFloat(program, type, index, "maxDist", light.maxDist);
    SetInt(program, type, index, "isActive", 1);
    SetInt(program, type, index, "shadowActive", light.generateShadow ? 1 : 0);
}

} // namespace

void RenderEngine::SetLightUniforms(const Shader& shader)
{
    // Most programs of the table declare no light array; naming every element of all three on
    // each of them would be most of the scene draw's uniform work.
    bool declared = false;
    for (int type = 0; type < kLightTypeCount && !declared; ++type)
        declared = MemberLocation(shader.mProgram, type, 0, "isActive") != -1 ||
                   MemberLocation(shader.mProgram, type, 0, "pos") != -1;
    if (!declared)
        return;
    int counts[kLightTypeCount] = {0, 0, 0};
    const auto view = ECSWorld::GetInstance().mRegistry.GetView<LightComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const LightComponent& light = it.template Get<LightComponent>();
        const int type = light.lightTypeEnum.GetSelectedIndex();
        if (!light.isActive || type < 0 || type >= kLightTypeCount ||
            counts[type] >= kLightsPerType)
            continue;
        UploadLight(shader.mProgram, type, counts[type], light,
                    it.template Get<Transform>().mPosition);
        ++counts[type];
    }
    // Elements not written this time keep their old values but are switched off.
    for (int type = 0; type < kLightTypeCount; ++type)
    {
        for (int index = counts[type]; index < kLightsPerType; ++index)
            SetInt(shader.mProgram, type, index, "isActive", 0);
    }
}

void RenderEngine::SetGBufferUniforms(const Shader& shader)
{
    shader.SetInt(mGBuffer.mPosition.mUnit, "u_gPosition");
    shader.SetInt(mGBuffer.mNormal.mUnit, "u_gNormal");
    shader.SetInt(mGBuffer.mAlbedo.mUnit, "u_gAlbedo");
    shader.SetInt(mGBuffer.mPbr.mUnit, "u_gPbr");
}

void RenderEngine::DrawLightGizmos()
{
    constexpr float4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    constexpr float kRayLength = 2.5f;
    constexpr float kMarkerRadius = 0.1f;
    const auto view = ECSWorld::GetInstance().mRegistry.GetView<LightComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const LightComponent& light = it.template Get<LightComponent>();
        const float3& position = it.template Get<Transform>().mPosition;
        if (light.isActive && light.lightTypeEnum.GetSelectedIndex() != kPointLight)
            DebugDrawRay(mDebugLines, DebugRay{position, light.direction}, kRayLength, kGreen);
        DebugDrawSphere(mDebugLines, DebugSphere{position, kMarkerRadius}, kGreen);
    }
}

} // namespace TolvekEngine
