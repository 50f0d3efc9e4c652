#include "engine/graphics/RenderScene.h"

#include "engine/core/Application.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"

#include <glad/gl.h>

#include <cmath>

namespace TolvekEngine
{
namespace
{
float3 Normalised(const float3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

float3 Cross(const float3& a, const float3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const float3& a, const float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

float4x4 LookAtMatrix(const float3& eye, const float3& front, const float3& up)
{
    const float3 f = Normalised(front);
    const float3 s = Normalised(Cross(f, up));
    const float3 u = Cross(s, f);
    float4x4 m;
    m[0] = {s.x, u.x, -f.x, 0.0f};
    m[1] = {s.y, u.y, -f.y, 0.0f};
    m[2] = {s.z, u.z, -f.z, 0.0f};
    m[3] = {-Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1.0f};
    return m;
}

void DrawGameScene(RenderEngine& render, const CameraComponent&, const float3&,
                   unsigned framebuffer, int)
{
    const int width = TolvekApplication::GetInstance().mWidth;
    const int height = TolvekApplication::GetInstance().mHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    if (render.mCurrentSkybox == -1)
    {
        const float4& colour = render.mClearColor;
        glClearColor(colour.x, colour.y, colour.z, colour.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The camera's own picture ends on the window.
    if (framebuffer != 0)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ResolveRenderables(RenderEngine& render)
{
    auto& registry = ECSWorld::GetInstance().mRegistry;
    if (auto list = registry.GetComponentList<RenderComponent>())
    {
        for (int slot = 0; slot < list->mCount; ++slot)
        {
            RenderComponent& value = list->mData[slot];
            if (!list->IsDirty(list->mDense[slot]) && value.mModelIndex != -1)
                continue;
            value.mModelIndex = render.mModelManager.GetModelIndex(value.mName.ToString());
            value.mMaterialIndex =
                render.mMaterialManager.GetMaterialIndex(value.mMaterialName.ToString());
        }
    }
    if (auto list = registry.GetComponentList<InstanceMeshComponent>())
    {
        for (int slot = 0; slot < list->mCount; ++slot)
        {
            InstanceMeshComponent& value = list->mData[slot];
            if (!list->IsDirty(list->mDense[slot]) && value.mInstanceModelIndex != -1)
                continue;
            value.mInstanceModelIndex =
                render.mModelManager.GetInstanceModelIndex(value.mName.ToString());
        }
    }
}

} // namespace TolvekEngine
