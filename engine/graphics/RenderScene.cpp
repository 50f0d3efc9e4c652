#include "engine/graphics/RenderScene.h"

#include "engine/core/Application.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/systems/ParticleSystem.h"

#include <glad/gl.h>

#include <cmath>
#include <functional>

namespace TolvekEngine
{
// What a scene draw reads of its camera, whichever kind it is.
struct RenderEngine::SceneView
{
    const float4x4* mView;
    const float4x4* mPerspective;
    const float4x4* mOrthographic;
    int mViewport[4];
    unsigned mColorTexture;
    float mFogDensity;
    float4 mFogColor;
    bool mFogActive;
    bool mFogPerVertex;
    float3 mPosition;
    unsigned mFramebuffer;
    int mPostProcessingTarget;
    std::function<void()> mGeometry;
};

namespace
{

void SetViewport(const int viewport[4])
{
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

} // namespace

void RenderEngine::RenderGameScene(const CameraComponent& camera, const float3& cameraPosition,
                                   unsigned framebuffer, int postProcessingTarget)
{
    if (!mInitialised)
        return;
    SceneView view{&camera.mViewMatrix,
                   &camera.mPerspectiveMatrix,
                   &camera.mOrthographicMatrix,
                   {camera.mMinX, camera.mMinY, camera.mMaxX, camera.mMaxY},
                   camera.mColorTexture,
                   camera.mFogDensity,
                   camera.mFogColor,
                   camera.mFogIsActive,
                   camera.mFogIsCalcPerVertex,
                   cameraPosition,
                   framebuffer,
                   postProcessingTarget,
                   [this, &camera] { DrawGameGeometry(camera); }};
    DrawScene(view);
}

void RenderEngine::RenderEditorScene(Camera& camera, const float3& cameraPosition,
                                     unsigned framebuffer)
{
    if (!mInitialised)
        return;
    SceneView view{
        &camera.mViewMatrix,
        &camera.mPerspectiveMatrix,
        &camera.mOrthographicMatrix,
        {camera.mViewportX, camera.mViewportY, camera.mViewportWidth, camera.mViewportHeight},
        camera.mColorTexture,
        camera.mFogDensity,
        camera.mFogColor,
        camera.mFogActive,
        camera.mFogPerVertex,
        cameraPosition,
        framebuffer,
        0,
        [this, &camera] { DrawEditorGeometry(camera); }};
    DrawScene(view);
}

void RenderEngine::DrawScene(const SceneView& view)
{
    glBindFramebuffer(GL_FRAMEBUFFER, view.mFramebuffer);
    SetViewport(view.mViewport);

    for (const Shader& shader : mShaders)
    {
        if (!shader.IsUsable())
            continue;
        glUseProgram(shader.mProgram);
        shader.SetMat4(*view.mView, "viewMatrix");
        shader.SetMat4(*view.mPerspective, "projectionMatrix");
        shader.SetVec3(view.mPosition, "cameraPos");
        SetLightUniforms(shader);
        shader.SetFloat(view.mFogDensity, "u_fogDensity");
        glUniform4fv(glGetUniformLocation(shader.mProgram, "u_fogColor"), 1, &view.mFogColor.x);
        shader.SetInt(view.mFogActive ? 1 : 0, "u_fogActive");
        shader.SetInt(view.mFogPerVertex ? 1 : 0, "u_fogIsCalcPerVertex");
        SetGBufferUniforms(shader);
        glUseProgram(0);
    }

    if (mCurrentSkybox == -1)
    {
        glClearColor(mClearColor.x, mClearColor.y, mClearColor.z, mClearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    else
    {
        DrawSkybox();
    }

    glCullFace(GL_FRONT);
    RenderShadowMaps(view.mFramebuffer);
    glCullFace(GL_BACK);
    SetViewport(view.mViewport);

    view.mGeometry();

    if (TolvekApplication::GetInstance().mEditor)
    {
        DrawLightGizmos();
        ParticleSystem::GetInstance().DrawEmitterGizmos();
        DrawGrid();
    }
    DrawLines();
    DrawDebugLines();
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawInstanceGizmos();
    Draw2D(*view.mOrthographic);
    DrawText(*view.mOrthographic);
    DrawPostProcessing(*view.mOrthographic, view.mColorTexture, view.mPostProcessingTarget);

    ResetViewport();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderEngine::DrawSkybox()
{
    if (mCurrentSkybox < 0 || static_cast<std::size_t>(mCurrentSkybox) >= mSkyboxes.size())
        return;
    const Shader& shader = mShaders[kShaderSkybox];
    if (!shader.IsUsable())
        return;
    const float depth = 1.0f;
    glClearBufferfv(GL_DEPTH, 0, &depth);
    const Texture& cubemap = mSkyboxes[mCurrentSkybox].mCubemap;
    glUseProgram(shader.mProgram);
    shader.SetInt(cubemap.mUnit, "texCube");
    cubemap.Bind();
    // The strip's corners come from gl_VertexID, but the core profile draws only with a
    // vertex array bound.
    glBindVertexArray(mEmptyVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // The cube map keeps its own unit; no other texture is ever bound there.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

namespace
{

template <std::size_t N> void DrawWithLineProgram(const Shader& shader, LineRenderer<N>& lines)
{
    if (!shader.IsUsable())
        return;
    glUseProgram(shader.mProgram);
    shader.SetMat4(float4x4{}, "modelMatrix");
    lines.Draw();
    glUseProgram(0);
}

} // namespace

void RenderEngine::DrawGrid()
{
    DrawWithLineProgram(mShaders[kShaderLine], mGrid);
}

void RenderEngine::DrawLines()
{
    DrawWithLineProgram(mShaders[kShaderLine], mLines);
}

void RenderEngine::DrawDebugLines()
{
    DrawWithLineProgram(mShaders[kShaderLine], mDebugLines);
}

void RenderEngine::DrawInstanceGizmos()
{
    const Shader& shader = mShaders[kShaderLine];
    if (!shader.IsUsable())
        return;
    glUseProgram(shader.mProgram);
    for (const auto& gizmo : mInstanceGizmos)
    {
        if (!gizmo->mActive)
            continue;
        for (std::uint32_t i = 0; i < gizmo->mCount; ++i)
        {
            shader.SetMat4(gizmo->mInstances[i], "modelMatrix");
            gizmo->mLines.Draw();
        }
        gizmo->mLines.Clear();
    }
    glUseProgram(0);
}

void RenderEngine::DrawPostProcessing(const float4x4& orthographic, unsigned colourTexture,
                                      int target)
{
    const Shader& shader = mShaders[kShaderPostProcessing];
    if (!shader.IsUsable())
        return;
    glUseProgram(shader.mProgram);
    shader.SetMat4(orthographic, "u_projectionMatrix");
    mPostProcessing.Draw(shader, colourTexture, target);
    glUseProgram(0);
}

// The light arrays: lights are not uploaded yet.
void RenderEngine::SetLightUniforms(const Shader&) {}

// The G-buffer samplers: no G-buffer is made yet.
void RenderEngine::SetGBufferUniforms(const Shader&) {}

// The lit geometry passes: render components are not drawn yet.
void RenderEngine::DrawGameGeometry(const CameraComponent&) {}

void RenderEngine::DrawEditorGeometry(Camera&) {}

// The editor's light markers: lights are not drawn yet.
void RenderEngine::DrawLightGizmos() {}

// Image-based lighting from the current skybox: not precomputed yet.
void RenderEngine::PrecomputeIBL(int) {}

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
