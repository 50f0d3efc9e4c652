// A level-sized scene drawn per frame, under xvfb-run at 1280 x 720: 6000 cubes with render
// components, one PBR material made in code and dynamic bodies (so culling sees them), two point
// lights, a directional and a spot light. Each engine figure has its anchor in the same run:
// - BM_LevelFrame/shadows:N: UpdateRenderables, RenderGameScene and the renderers' Clear, ended
//   by glFinish; shadows:1 has the directional and the spot light cast shadows;
// - BM_BareFrame/shadows:N: the same GL work without the engine: the same linked programs and
//   mesh, uniforms once per frame, for every cube the engine left visible one 64-byte upload and
//   one draw, the same depth passes, a clear and a screen quad.
// Goal: engine / bare at most 1.25 for both settings, medians of at least 5 interleaved
// repetitions: xvfb-run -a bench_render --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true. BM_InstancedFloor draws the camera's cubes in one
// instanced call: the floor that no per-entity loop reaches on llvmpipe, in milliseconds only.

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/LightComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/assets/ModelFile.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/systems/CreateEntityColliders.h"
#include "engine/systems/PhysicsSystem.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glad/gl.h>

#include <string>
#include <vector>

using namespace TolvekEngine;

namespace
{

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kColumns = 100;
constexpr int kRows = 60;
constexpr float kSpacing = 3.0f;
// The world holds 6000 entities: the camera and the four lights leave room for 5995 cubes.
constexpr int kCubes = 6000 - 5;

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

RenderEngine& Render()
{
    return RenderEngine::GetInstance();
}

struct Level
{
    int mCamera = -1;
    int mSun = -1;
    int mSpot = -1;
    std::vector<int> mCubes;
};

int AddLight(int type, const float3& position, const float3& direction)
{
    const int entity = Registry().CreateEntity();
    Registry().AddComponent<Transform>(entity);
    Registry().GetComponent<Transform>(entity).mPosition = position;
    Registry().AddComponent<LightComponent>(entity);
    LightComponent& light = Registry().GetComponent<LightComponent>(entity);
    light.lightTypeEnum.Select(static_cast<std::uint32_t>(type));
    light.direction = direction;
    light.intensity = 1.0f;
    return entity;
}

// The window, the engine and the level, once.
Level* StartLevel()
{
    static Level level;
    static const bool started = []
    {
        Logger::GetInstance().Init();
        TolvekApplication::GetInstance().mWidth = kWidth;
        TolvekApplication::GetInstance().mHeight = kHeight;
        if (!CreateAppWindow())
            return false;
        FileSystem::GetInstance().Init();
        Render().Init();
        RegisterComponents();
        RegisterScripts();
        PhysicsSystem::GetInstance().Init();

        auto material = std::make_shared<PBRMaterial>("bench_pbr");
        material->mAlbedo = {0.8f, 0.7f, 0.6f};
        material->mRoughness = 0.5f;
        material->mAo = 1.0f;
        Render().mMaterialManager.AddMaterial(material);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns && row * kColumns + column < kCubes; ++column)
            {
                const int cube = Registry().CreateEntity();
                Registry().AddComponent<Transform>(cube);
                Registry().GetComponent<Transform>(cube).mPosition = {column * kSpacing, 0.5f,
                                                                      (row - kRows / 2) * kSpacing};
                Registry().AddComponent<RenderComponent>(cube);
                RenderComponent& component = Registry().GetComponent<RenderComponent>(cube);
                component.mName = "cube";
                component.mMaterialName = "bench_pbr";
                Registry().AddComponent<RigidBody>(cube);
                Registry().GetComponent<RigidBody>(cube).mMass = 1.0f;
                level.mCubes.push_back(cube);
            }
        // Resolving the model first gives the bodies the cube's bounds.
        Render().UpdateRenderables();
        for (int cube : level.mCubes)
            CreateEntityColliders(Registry(), cube);
        PhysicsSystem::GetInstance().SyncToPhysics();

        AddLight(0, {60, 10, -20}, {0, -1, 0});
        AddLight(0, {200, 10, 20}, {0, -1, 0});
        level.mSun = AddLight(1, {150, 100, 0}, {-0.3f, -1.0f, -0.2f});
        level.mSpot = AddLight(2, {40, 30, 0}, {1.0f, -1.0f, 0.0f});

        level.mCamera = Registry().CreateEntity();
        Registry().AddComponent<Transform>(level.mCamera);
        Transform& eye = Registry().GetComponent<Transform>(level.mCamera);
        eye.mPosition = {-20, 25, 0};
        eye.mRotation = {-20, 0, 0};
        Registry().AddComponent<CameraComponent>(level.mCamera);
        Render().mCameraManager.Update();
        // The level clears to its background colour, as the bare frame does.
        Render().ResetCurrentSkybox();
        return true;
    }();
    return started ? &level : nullptr;
}

void SetShadows(const Level& level, bool on)
{
    Registry().GetComponent<LightComponent>(level.mSun).generateShadow = on;
    Registry().GetComponent<LightComponent>(level.mSpot).generateShadow = on;
}

void EngineFrame(const Level& level)
{
    Render().UpdateRenderables();
    Render().mCameraManager.Update();
    CameraComponent& camera = Registry().GetComponent<CameraComponent>(level.mCamera);
    Render().RenderGameScene(camera, Registry().GetComponent<Transform>(level.mCamera).mPosition,
                             camera.mFramebuffer, 0);
    Render().ClearRenderers();
    glFinish();
}

void BM_LevelFrame(benchmark::State& state, bool shadows)
{
    const Level* level = StartLevel();
    if (!level)
    {
        state.SkipWithError("no GL context");
        return;
    }
    SetShadows(*level, shadows);
    EngineFrame(*level);
    for (auto _ : state)
        EngineFrame(*level);
}

// The model matrices of the cubes left visible, read after the engine's culling.
std::vector<float4x4> VisibleMatrices(const Level& level)
{
    std::vector<float4x4> matrices;
    for (int cube : level.mCubes)
        if (Registry().GetComponent<RenderComponent>(cube).mIsVisible)
            matrices.push_back(Registry().GetComponent<Transform>(cube).mModel);
    return matrices;
}

std::vector<float4x4> AllMatrices(const Level& level)
{
    std::vector<float4x4> matrices;
    for (int cube : level.mCubes)
        matrices.push_back(Registry().GetComponent<Transform>(cube).mModel);
    return matrices;
}

// The bare side's own GL objects: the cube mesh with an instance buffer, a colour target of
// the window's size and the two depth targets.
struct BareScene
{
    unsigned mVertexArray = 0;
    unsigned mInstances = 0;
    int mIndexCount = 0;
    unsigned mTarget = 0;
    unsigned mColour = 0;
    unsigned mDepth = 0;
    unsigned mSunTarget = 0;
    unsigned mSunDepth = 0;
    unsigned mSpotTarget = 0;
    unsigned mSpotDepth = 0;
    std::vector<float4x4> mCamera;
    std::vector<float4x4> mSunCasters;
    std::vector<float4x4> mSpotCasters;
    float4x4 mSunSpace;
    float4x4 mSpotSpace;
};

unsigned DepthTarget(int size, unsigned& texture)
{
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    unsigned framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return framebuffer;
}

BareScene* StartBare(bool shadows)
{
    static BareScene scenes[2];
    static bool made[2] = {false, false};
    BareScene& scene = scenes[shadows ? 1 : 0];
    if (made[shadows ? 1 : 0])
        return &scene;
    const Level* level = StartLevel();
    if (!level)
        return nullptr;
    made[shadows ? 1 : 0] = true;
    // What the engine drew: each light's casters, then the camera's cubes.
    SetShadows(*level, shadows);
    EngineFrame(*level);
    scene.mCamera = VisibleMatrices(*level);
    if (shadows)
    {
        scene.mSunCasters = AllMatrices(*level);
        const SpotShadowMap& spot = Render().mLights.mSpotShadowMaps.at(level->mSpot);
        Render().CullRenderables(spot.mView, spot.mProjection);
        scene.mSpotCasters = VisibleMatrices(*level);
        scene.mSunSpace = Render().mLights.mDirShadowMaps.at(level->mSun).mLightSpace;
        scene.mSpotSpace = spot.mLightSpace;
        Render().SetAllVisible(true);
    }

    // The engine's own "cube" model (normalised by the loader) so both sides shade the same
    // pixels; only its vertex data is taken, the buffers are the reference's own.
    ModelManager& models = Render().mModelManager;
    const Model* model = models.GetModel(models.GetModelIndex("cube"));
    if (!model || model->mRenderers->empty())
        return nullptr;
    glGenVertexArrays(1, &scene.mVertexArray);
    glBindVertexArray(scene.mVertexArray);
    Mesh mesh = model->mRenderers->front().mMesh;
    mesh.SetupBuffers();
    scene.mIndexCount = static_cast<int>(mesh.mIndices.size());
    glGenBuffers(1, &scene.mInstances);
    glBindBuffer(GL_ARRAY_BUFFER, scene.mInstances);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float4x4) * level->mCubes.size(), nullptr,
                 GL_DYNAMIC_DRAW);
    SetupModelMatrixAttributes();
    glBindVertexArray(0);

    glGenTextures(1, &scene.mColour);
    glBindTexture(GL_TEXTURE_2D, scene.mColour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &scene.mDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene.mDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glGenFramebuffers(1, &scene.mTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.mTarget);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene.mColour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              scene.mDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (shadows)
    {
        scene.mSunTarget = DepthTarget(8192, scene.mSunDepth);
        scene.mSpotTarget = DepthTarget(1024, scene.mSpotDepth);
    }
    return &scene;
}

void SetMat4(unsigned program, const char* name, const float4x4& matrix)
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, matrix.Data());
}

// One upload and one draw per cube.
void DrawEach(const BareScene& scene, const std::vector<float4x4>& matrices)
{
    glBindVertexArray(scene.mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, scene.mInstances);
    for (const float4x4& matrix : matrices)
    {
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4), matrix.Data());
        glDrawElements(GL_TRIANGLES, scene.mIndexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

void DepthPass(const BareScene& scene, unsigned target, int size, int slot, const char* matrix,
               const float4x4& lightSpace, const std::vector<float4x4>& casters)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    const unsigned program = Render().mShaders[slot].mProgram;
    glUseProgram(program);
    SetMat4(program, matrix, lightSpace);
    glUniform1i(glGetUniformLocation(program, "u_isSkeletalAnimation"), 0);
    DrawEach(scene, casters);
}

// The camera pass's uniforms, once per frame. The program is the engine's own, so the lights,
// the material and the shadow samplers the engine's frame left in it shade the same way.
void LitUniforms(unsigned program, const Level& level)
{
    const CameraComponent& camera = Registry().GetComponent<CameraComponent>(level.mCamera);
    glUseProgram(program);
    SetMat4(program, "viewMatrix", camera.mViewMatrix);
    SetMat4(program, "projectionMatrix", camera.mPerspectiveMatrix);
    const float3& eye = Registry().GetComponent<Transform>(level.mCamera).mPosition;
    glUniform3f(glGetUniformLocation(program, "cameraPos"), eye.x, eye.y, eye.z);
    glUniform1i(glGetUniformLocation(program, "u_isAffectedByLight"), 1);
}

void BareFrame(const BareScene& scene, const Level& level, bool shadows)
{
    if (shadows)
    {
        glCullFace(GL_FRONT);
        DepthPass(scene, scene.mSunTarget, 8192, kShaderDirShadow, "u_dirLightSpaceMatrix",
                  scene.mSunSpace, scene.mSunCasters);
        DepthPass(scene, scene.mSpotTarget, 1024, kShaderSpotShadow, "u_spotLightSpaceMatrix",
                  scene.mSpotSpace, scene.mSpotCasters);
        glCullFace(GL_BACK);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scene.mTarget);
    glViewport(0, 0, kWidth, kHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    LitUniforms(Render().mShaders[kShaderPbr].mProgram, level);
    DrawEach(scene, scene.mCamera);
    // The picture onto the window through the screen quad.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    const Shader& post = Render().mShaders[kShaderPostProcessing];
    glUseProgram(post.mProgram);
    Render().mPostProcessing.Draw(post, scene.mColour, 0);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(0);
    glFinish();
}

void BM_BareFrame(benchmark::State& state, bool shadows)
{
    const BareScene* scene = StartBare(shadows);
    const Level* level = StartLevel();
    if (!scene || !level)
    {
        state.SkipWithError("no GL context");
        return;
    }
    BareFrame(*scene, *level, shadows);
    for (auto _ : state)
        BareFrame(*scene, *level, shadows);
    state.counters["cubes"] = static_cast<double>(scene->mCamera.size());
}

void BM_InstancedFloor(benchmark::State& state)
{
    const BareScene* scene = StartBare(false);
    const Level* level = StartLevel();
    if (!scene || !level)
    {
        state.SkipWithError("no GL context");
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, scene->mInstances);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4) * scene->mCamera.size(),
                    scene->mCamera.data());
    const auto frame = [&]
    {
        glBindFramebuffer(GL_FRAMEBUFFER, scene->mTarget);
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        LitUniforms(Render().mShaders[kShaderPbr].mProgram, *level);
        glBindVertexArray(scene->mVertexArray);
        glDrawElementsInstanced(GL_TRIANGLES, scene->mIndexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(scene->mCamera.size()));
        glBindVertexArray(0);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    };
    frame();
    for (auto _ : state)
        frame();
}

} // namespace

int main(int argc, char** argv)
{
    for (const bool shadows : {false, true})
    {
        const std::string suffix = shadows ? "/shadows:1" : "/shadows:0";
        benchmark::RegisterBenchmark(("BM_LevelFrame" + suffix).c_str(), BM_LevelFrame, shadows)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_BareFrame" + suffix).c_str(), BM_BareFrame, shadows)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_InstancedFloor", BM_InstancedFloor)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return TolvekBench::RunWithRatios(
        argc, argv,
        {
            {"BM_LevelFrame/shadows:0", "BM_BareFrame/shadows:0",
             "level frame / bare frame without shadows, ms (goal <= 1.25)"},
            {"BM_LevelFrame/shadows:1", "BM_BareFrame/shadows:1",
             "level frame / bare frame with shadows, ms (goal <= 1.25)"},
        });
}
