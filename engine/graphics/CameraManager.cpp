#include "engine/graphics/CameraManager.h"

#include "engine/core/Application.h"
#include "engine/core/Logger.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/RenderScene.h"

#include <glad/gl.h>

namespace TolvekEngine
{

CameraManager& CameraManager::GetInstance()
{
    return RenderEngine::GetInstance().mCameraManager;
}

void CameraManager::Update()
{
    auto& render = RenderEngine::GetInstance();
    auto& registry = ECSWorld::GetInstance().mRegistry;
    auto list = registry.GetComponentList<CameraComponent>();
    int active = -1;
    if (list && render.mInitialised)
    {
        for (int slot = 0; slot < list->mCount; ++slot)
        {
            const int entity = list->mDense[slot];
            CameraComponent& camera = list->mData[slot];
            if (!camera.mInitialized || list->IsDirty(entity))
                CreateTarget(entity, camera);
            if (active == -1 && camera.mIsActive && list->mActive[slot])
                active = entity;
        }
    }
    mActiveCamera = active;
    if (active == -1)
        return;

    CameraComponent& camera = list->Get(active);
    const Transform& transform = registry.GetComponent<Transform>(active);
    const auto& app = TolvekApplication::GetInstance();
    const float aspect =
        app.mHeight > 0 ? static_cast<float>(app.mWidth) / static_cast<float>(app.mHeight) : 1.0f;
    camera.mPerspectiveMatrix = PerspectiveMatrix(camera.mFov, aspect, camera.mNear, camera.mFar);
    const float3 up = camera.mWorldUp.GetSelectedIndex() == 1 ? float3{0.0f, 0.0f, 1.0f}
                                                              : float3{0.0f, 1.0f, 0.0f};
    camera.mViewMatrix = LookAtMatrix(transform.mPosition, camera.mFront, up);
}

void CameraManager::Clear()
{
    for (auto& [entity, target] : mTargets)
        ReleaseTarget(target);
    mTargets.clear();
    mActiveCamera = -1;
}

void CameraManager::ResizeFramebuffers()
{
    auto& registry = ECSWorld::GetInstance().mRegistry;
    auto list = registry.GetComponentList<CameraComponent>();
    if (!list || !RenderEngine::GetInstance().mInitialised)
        return;
    for (int slot = 0; slot < list->mCount; ++slot)
        CreateTarget(list->mDense[slot], list->mData[slot]);
}

unsigned CameraManager::FramebufferOf(int entity) const
{
    const auto it = mTargets.find(entity);
    return it == mTargets.end() ? 0u : it->second.mFramebuffer;
}

void CameraManager::CreateTarget(int entity, CameraComponent& camera)
{
    const auto& app = TolvekApplication::GetInstance();
    auto found = mTargets.find(entity);
    if (found != mTargets.end())
        ReleaseTarget(found->second);
    Target target;
    target.mWidth = app.mWidth > 0 ? app.mWidth : 1;
    target.mHeight = app.mHeight > 0 ? app.mHeight : 1;

    glGenFramebuffers(1, &target.mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.mFramebuffer);
    glGenTextures(1, &target.mColorTexture);
    glBindTexture(GL_TEXTURE_2D, target.mColorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, target.mWidth, target.mHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           target.mColorTexture, 0);
    glGenRenderbuffers(1, &target.mRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.mRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.mWidth, target.mHeight);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.mRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        TV_ENGINE_LOG()->error("ERROR::CAMERA::Initialize::ICOMPLETE_FRAMEBUFFER!");
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    camera.mFramebuffer = target.mFramebuffer;
    camera.mColorTexture = target.mColorTexture;
    camera.mRenderbuffer = target.mRenderbuffer;
    camera.mInitialized = true;
    mTargets[entity] = target;
}

void CameraManager::ReleaseTarget(Target& target)
{
    if (RenderEngine::GetInstance().mInitialised)
    {
        glDeleteFramebuffers(1, &target.mFramebuffer);
        glDeleteTextures(1, &target.mColorTexture);
        glDeleteRenderbuffers(1, &target.mRenderbuffer);
    }
    target = Target{};
}

} // namespace TolvekEngine
