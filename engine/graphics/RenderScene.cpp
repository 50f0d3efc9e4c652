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
