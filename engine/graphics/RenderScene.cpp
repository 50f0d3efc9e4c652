/*
 * Draws one view of the scene into a framebuffer, for a game camera or for the editor's. Both
 * entry points pack their camera into a SceneView, and DrawScene runs the passes over it in a
 * fixed order: shared uniforms, background, shadow maps, lit geometry, lines, then 2D, text and
 * post-processing over a fresh depth buffer. The geometry comes back through the view's callback
 * into DrawLitGeometry, which calls DrawRenderables once per program and blend and light
 * combination. The passes share the uniforms stored in the programs, so an early step's values are
 * still there when a later one binds the same program.
 */
#include "engine/core/Application.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/ParticleSystem.h"

#include <glad/gl.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace TolvekEngine
{
// What a scene draw reads of its camera, whichever kind it is.
struct RenderEngine::SceneView
{
    // The matrices are pointed at, not copied: the camera has to outlive the view, which lives
    // only as long as the entry point's call.
    const float4x4* mView;
    const float4x4* mPerspective;
    const float4x4* mOrthographic;
    // Handed to glViewport as they stand, in the order x, y, width, height.
    int mViewport[4];
    unsigned mColorTexture;
    float mFogDensity;
    float4 mFogColor;
    bool mFogActive;
    bool mFogPerVertex;
    float3 mPosition;
    unsigned mFramebuffer;
    int mPostProcessingTarget;
    // Holds the camera by reference, so it may run only before the entry point returns.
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

    // Uniform values belong to the program and survive glUseProgram(0), so setting them once here
    // serves the later passes that bind these programs.
    for (const Shader& shader : mShaders)
    {
        if (!shader.IsUsable())
            continue;
        // The raw glUniform calls here and in SetLightUniforms act on the program in use, so this
        // has to come before them.
        glUseProgram(shader.mProgram);
        shader.SetMat4(*view.mView, "viewMatrix");
        shader.SetMat4(*view.mPerspective, "projectionMatrix");
        shader.SetVec3(view.mPosition, "cameraPos");
        SetLightUniforms(shader);
        shader.SetFloat(view.mFogDensity, "u_fogDensity");
        // A program without this uniform yields location -1, which glUniform4fv ignores.
        glUniform4fv(glGetUniformLocation(shader.mProgram, "u_fogColor"), 1, &view.mFogColor.x);
        shader.SetInt(view.mFogActive ? 1 : 0, "u_fogActive");
        shader.SetInt(view.mFogPerVertex ? 1 : 0, "u_fogIsCalcPerVertex");
        SetGBufferUniforms(shader);
        glUseProgram(0);
    }

    // -1 stands for no skybox: the view then starts from the plain clear colour.
    if (mCurrentSkybox == -1)
    {
        glClearColor(mClearColor.x, mClearColor.y, mClearColor.z, mClearColor.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    else
    {
        DrawSkybox();
    }

    // With face culling on, the shadow maps record the faces turned away from the light, which
    // keeps lit faces from shadowing themselves through depth rounding. The normal mode has to be
    // back before the geometry is drawn.
    glCullFace(GL_FRONT);
    RenderShadowMaps(view.mFramebuffer);
    glCullFace(GL_BACK);
    // Set again so that the geometry does not depend on the viewport the shadow pass leaves.
    SetViewport(view.mViewport);

    // Comes after the shadow maps because the lit programs sample them.
    view.mGeometry();

    if (TolvekApplication::GetInstance().mEditor)
    {
        DrawLightGizmos();
        ParticleSystem::GetInstance().DrawEmitterGizmos();
        DrawGrid();
    }
    DrawLines();
    DrawDebugLines();
    // Colour stays and depth goes: nothing drawn so far can hide the gizmos, 2D and text that
    // follow, while the lines above were still tested against the scene.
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
    // Clears depth alone, to the far end of the range, without changing the stored glClearDepth
    // value.
    glClearBufferfv(GL_DEPTH, 0, &depth);
    const Texture& cubemap = mSkyboxes[mCurrentSkybox].mCubemap;
    glUseProgram(shader.mProgram);
    shader.SetInt(cubemap.mUnit, "texCube");
    cubemap.Bind();
    // The strip's corners come from gl_VertexID, but the core profile draws only with a
    // vertex array bound.
    glBindVertexArray(mEmptyVertexArray);
    // Four vertices, numbered 0 to 3 in gl_VertexID, make a strip of two triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // The cube map keeps its own unit; no other texture is ever bound there.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

namespace
{

// The matrix is set on every call because DrawInstanceGizmos uses the same program and leaves its
// last instance's matrix there, which would otherwise move the next frame's lines.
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

// Draws each active gizmo's one set of lines mCount times, moved by a different matrix each time;
// mInstances must hold at least mCount entries.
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
        // Only after the last instance, since all of them draw the same lines. An inactive gizmo
        // is skipped before this point and is not cleared.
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

void RenderEngine::DrawGameGeometry(const CameraComponent& camera)
{
    DrawLitGeometry(camera.mViewMatrix, camera.mPerspectiveMatrix);
}

void RenderEngine::DrawEditorGeometry(Camera& camera)
{
    DrawLitGeometry(camera.mViewMatrix, camera.mPerspectiveMatrix);
}

// Gives every shadow sampler a valid unit before BindShadowMaps points some at real maps. Samplers
// start at unit 0, and GL rejects a draw when a 2D and a cube sampler share one unit, hence the
// two default units. The program must be in use.
void RenderEngine::BindShadowSamplerDefaults(const Shader& shader)
{
    const std::pair<const char*, int> arrays[] = {{"dirShadow", kDefault2DTextureUnit},
                                                  {"spotShadow", kDefault2DTextureUnit},
                                                  {"pointShadow", kDefaultCubeTextureUnit}};
    for (int i = 0; i < kShadowMapsPerLightType; ++i)
    {
        for (const auto& [array, unit] : arrays)
        {
            // The longest name, "pointShadow[" with an int of up to 11 characters, "]" and the
            // terminator, takes 25 bytes.
            char name[32];
            std::snprintf(name, sizeof(name), "%s[%d]", array, i);
            glUniform1i(glGetUniformLocation(shader.mProgram, name), unit);
        }
    }
}

namespace
{

// The sampler uniforms of every material class, by the program family that declares them.
constexpr const char* kBlinnSamplers[] = {"material.diffuseTex", "material.specularTex"};
constexpr const char* kPbrSamplers[] = {
    "texPbrMaterial.albedoTex",       "texPbrMaterial.metallicTex",
    "texPbrMaterial.roughnessTex",    "texPbrMaterial.normalTex",
    "texPbrMaterial.aoTex",           "albedoPbrMaterial.metallicTex",
    "albedoPbrMaterial.roughnessTex", "albedoPbrMaterial.normalTex",
    "albedoPbrMaterial.aoTex",        "albedoTexPbrMaterial.albedoTex"};

template <std::size_t N> void PointAtDefault2D(unsigned program, const char* const (&names)[N])
{
    // Names the program does not declare give location -1 and are ignored, so one list can serve
    // several programs.
    for (const char* name : names)
        glUniform1i(glGetUniformLocation(program, name), kDefault2DTextureUnit);
}

// Relies on the table's order: any slot placed between these two counts as a shadow program.
bool IsShadowSlot(int slot)
{
    return slot >= kShaderPointShadow && slot <= kShaderSpotShadow;
}

} // namespace

void RenderEngine::ResetMaterialSamplers(const Shader& shader)
{
    // A material leaves its samplers on its textures' units, which its unbind empties, and
    // the next material sets only the samplers it has textures for.
    if (shader.mIndex == kShaderBasic || shader.mIndex == kShaderSkeletalAnimation)
        PointAtDefault2D(shader.mProgram, kBlinnSamplers);
    // Not an else: the skeletal program passes both tests and has both sets reset.
    if (shader.mIndex == kShaderPbr || shader.mIndex == kShaderSkeletalAnimation)
        PointAtDefault2D(shader.mProgram, kPbrSamplers);
}

// Falls back to material 0 when the slot has none. That one can be null too, so callers check the
// result.
Material* RenderEngine::DrawMaterial(int slot)
{
    if (const std::shared_ptr<Material>& material = mMaterialManager.GetMaterial(slot))
        return material.get();
    return mMaterialManager.GetMaterial(0).get();
}

// Level scenes put thousands of entities on one material: its uniforms, textures and sampler
// reset are applied once per run of consecutive draws rather than once per draw, and what each
// draw sees is the same.
class RenderEngine::MaterialRun
{
public:
    // The engine and shader must outlive the run, and the shader's program must stay in use until
    // End, which sets uniforms on it.
    MaterialRun(RenderEngine& engine, const Shader& shader) : mEngine(engine), mShader(shader) {}

    // Makes material with alpha current for the next draw.
    void Use(Material& material, float alpha)
    {
        // For draws with A at 1, A at 1, A at 0.5 and B at 1, the second does nothing, the third
        // sets only uniforms, and the fourth ends A before setting up B.
        if (mMaterial == &material && mAlpha == alpha)
            return;
        if (mMaterial != &material)
        {
            // Has to come first: the reset inside would otherwise undo the samplers the new
            // material has just set.
            End();
            material.SetUniforms(mShader, alpha);
            material.BindTextures();
        }
        else
        {
            material.SetUniforms(mShader, alpha);
        }
        mMaterial = &material;
        mAlpha = alpha;
    }

    // Unbinds the current material's textures and points the samplers back at the defaults.
    void End()
    {
        // Nothing to undo before the first Use or after an earlier End.
        if (mMaterial == nullptr)
            return;
        mMaterial->UnbindTextures();
        mEngine.ResetMaterialSamplers(mShader);
        mMaterial = nullptr;
    }

private:
    RenderEngine& mEngine;
    const Shader& mShader;
    Material* mMaterial = nullptr;
    float mAlpha = 0.0f;
};

// Draws what belongs to one program and one additive and lit combination. The caller must have put
// the slot's program in use.
void RenderEngine::DrawRenderables(int slot, bool additive, bool lit)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= mShaders.size())
        return;
    const Shader& shader = mShaders[slot];
    shader.SetInt(lit ? 1 : 0, "u_isAffectedByLight");
    BindImageBasedLighting(shader);
    const bool shadowPass = IsShadowSlot(slot);
    const auto passes = [&](const Material& material)
    {
        const int program = material.GetShaderIndex();
        // A shadow program stands in for the material's own, so it takes all but the 2D ones;
        // other slots take only their own. A PBR material is thus drawn in the PBR slot and the
        // shadow slots, not in the basic one.
        return shadowPass ? program != kShaderBasic2D : program == slot;
    };
    MaterialRun run{*this, shader};

    // Instance models have neither an additive nor a lit flag: they draw once per program, in
    // its opaque lit call, rather than once in each of the four calls of a pass.
    if (!additive && lit)
    {
        for (InstanceModel& model : mModelManager.mInstanceModels)
        {
            Material* material = DrawMaterial(model.mMaterialIndex);
            if (material == nullptr || !passes(*material))
                continue;
            run.Use(*material, 1.0f);
            model.Draw();
        }
    }

    // Thousands of entities share a model: its vertex array stays bound from one to the next.
    unsigned boundVertexArray = 0;
    auto& registry = ECSWorld::GetInstance().mRegistry;
    const auto view = registry.GetView<RenderComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const RenderComponent& component = it.template Get<RenderComponent>();
        // The two flags match exactly one of the four combinations, so a model is drawn at most
        // once per program in a pass over them.
        if (component.mForceNotActive || !component.mIsVisible || component.mModelIndex == -1 ||
            component.mIsAdditive != additive || component.mIsAffectedByLight != lit)
            continue;
        // mModelSlots is indexed without a check below, so an index with no model has to stop
        // here.
        if (mModelManager.GetModel(component.mModelIndex) == nullptr)
            continue;
        Material* material = DrawMaterial(component.mMaterialIndex);
        if (material == nullptr || !passes(*material))
            continue;
        run.Use(*material, component.mAlpha);
        Transform& transform = it.template Get<Transform>();
        // The first draw after a change rebuilds the matrix and later passes reuse it. Code that
        // changes position, rotation or scale must set mDirty, or the old matrix is drawn.
        if (transform.mDirty)
        {
            ComputeModelMatrix(transform.mPosition, transform.mQuat, transform.mScale,
                               transform.mModel);
            transform.mDirty = false;
        }
        Model& model = mModelManager.mModels[mModelManager.mModelSlots[component.mModelIndex]];
        for (MeshRenderer& renderer : *model.mRenderers)
            renderer.DrawWithMatrix(transform.mModel, boundVertexArray);
    }
    // Zero means the loop bound nothing; otherwise the last model's vertex array must not stay
    // open to later buffer calls.
    if (boundVertexArray != 0)
    {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // MaterialRun has no destructor to do this, and it must happen while the program is still in
    // use.
    run.End();
}

void RenderEngine::DrawLitGeometry(const float4x4& view, const float4x4& projection)
{
    // The visibility flags stay in the components between draws, so with culling off they are set
    // explicitly rather than left from an earlier cull.
    if (mCullingEnabled)
        CullRenderables(view, projection);
    else
        SetAllVisible(true);

    constexpr int kLitSlots[] = {kShaderBasic, kShaderPbr};
    for (const bool additive : {false, true})
    {
        // Additive models add their colour to what the opaque ones left.
        if (additive)
            glBlendFunc(GL_ONE, GL_ONE);
        for (const int slot : kLitSlots)
        {
            const Shader& shader = mShaders[slot];
            if (!shader.IsUsable())
                continue;
            glUseProgram(shader.mProgram);
            // Defaults first, real maps second: the other way round would overwrite the maps'
            // units.
            BindShadowSamplerDefaults(shader);
            BindShadowMaps(shader);
            DrawRenderables(slot, additive, false);
            DrawRenderables(slot, additive, true);
            glUseProgram(0);
        }
    }
    // Back to ordinary alpha blending, or the skinned models and the later overlays would be added
    // to the picture.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const Shader& skinned = mShaders[kShaderSkeletalAnimation];
    if (!skinned.IsUsable())
        return;
    glUseProgram(skinned.mProgram);
    BindImageBasedLighting(skinned);
    BindShadowSamplerDefaults(skinned);
    BindShadowMaps(skinned);
    AnimationSystem::GetInstance().Draw(skinned);
    // Skinned draws do not go through MaterialRun, so their samplers are put back here.
    ResetMaterialSamplers(skinned);
    glUseProgram(0);
}

} // namespace TolvekEngine
