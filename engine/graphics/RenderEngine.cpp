/*
 * Brings up the renderer's GL state and shared resources, keeps cameras and skyboxes in step with
 * the window and the scene, and releases everything at the end. Init runs its steps in a fixed
 * order, as later ones use the shader table, default textures and cameras made earlier.
 * mInitialised guards the methods that could be called before Init or after Shutdown. Shutdown
 * empties the lists, so Init can run again.
 */
#include "engine/graphics/RenderEngine.h"

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/GLContext.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/ModelFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glad/gl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace TolvekEngine
{
namespace
{

int WindowWidth()
{
    return TolvekApplication::GetInstance().mWidth;
}

int WindowHeight()
{
    return TolvekApplication::GetInstance().mHeight;
}

// Leaves no program current. The matrix is sent untransposed, so its data must already be in the
// column order GL expects.
void SetMatrixOn(const Shader& shader, const char* name, const float4x4& matrix)
{
    glUseProgram(shader.mProgram);
    glUniformMatrix4fv(glGetUniformLocation(shader.mProgram, name), 1, GL_FALSE, matrix.Data());
    glUseProgram(0);
}

} // namespace

// Does nothing if Shutdown has already run or Init never got past its first steps. Otherwise the
// GL context must still be current here.
RenderEngine::~RenderEngine()
{
    Shutdown();
}

void RenderEngine::Init()
{
    if (mInitialised)
        return;
    LoadOpenGL();
    InitFreeType();
    const GLVersion& version = ContextVersion();
    TV_ENGINE_LOG()->trace("OpenGL {0}.{1}", version.mMajor, version.mMinor);
    // Set only after the two steps that throw, so a failed start can be tried again. It has to be
    // set before LoadDefaultSkybox, since LoadSkybox builds GL objects only when it is true.
    mInitialised = true;
    SetGLState();
    CreateDefaultTextures();
    LoadShaders(mShaders, FileSystem::GetInstance().mRootFolder.string());
    CreateDefaultMaterial();
    CreateBasicModels();
    InstallAssetLoaders();
    CreateEditorCamera();
    LoadFonts();
    InitTextRenderer();
    InitGizmos();
    LoadDefaultSkybox();
    InitLineRenderers();
    InitPostProcessing();
    InitPointShadowMap();
    InitQuadRenderer();
    // Each camera writes the same uniforms, so with several cameras the last one's values remain.
    for (Camera& camera : mCameras)
        SetCameraUniforms(camera);
    RecordWindowSize();
    UpdateRender2DAnchors();
    UpdateTextAnchors();
    PrintRendererName();
}

void RenderEngine::LoadOpenGL()
{
    if (!LoadGLFunctions())
    {
        TV_ENGINE_LOG()->error("Fail to load GLAD");
        throw std::runtime_error("FAIL TO LOAD GLAD");
    }
}

void RenderEngine::InitFreeType()
{
    FT_Library freeType = nullptr;
    if (FT_Init_FreeType(&freeType) != 0)
    {
        TV_ENGINE_LOG()->error("ERROR::FREETYPE: Could not init FreeType Library");
        throw std::runtime_error("FAIL TO LOAD FREETYPE");
    }
    // Kept only on success; Shutdown casts it back and frees it.
    mFreeType = freeType;
}

void RenderEngine::SetGLState()
{
    glEnable(GL_DEPTH_TEST);
    // Lets a fragment at exactly the cleared depth of 1 pass, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glViewport(0, 0, WindowWidth(), WindowHeight());
    // Texture and glyph rows are tightly packed; 1- and 3-channel rows are not 4-aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Holds no attributes. A core context refuses to draw with no vertex array bound, even when
    // the shader needs no vertex data.
    glGenVertexArrays(1, &mEmptyVertexArray);
}

// Every sampler of every program points at unit 0 (2D kinds) or 1 (cube maps) until a pass
// sets it elsewhere; these two textures keep those units holding a texture of the right kind.
void RenderEngine::CreateDefaultTextures()
{
    const unsigned char black[4] = {0, 0, 0, 255};
    glActiveTexture(GL_TEXTURE0 + kDefaultCubeTextureUnit);
    glGenTextures(1, &mDefaultCubemap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mDefaultCubemap);
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, black);
    // The initial minifying filter expects mipmaps, and a texture with a single level would count
    // as incomplete under it.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glActiveTexture(GL_TEXTURE0 + kDefault2DTextureUnit);
    glGenTextures(1, &mDefaultTexture2D);
    glBindTexture(GL_TEXTURE_2D, mDefaultTexture2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Puts both defaults back after other code has bound something else. The 2D unit comes last and so
// stays the active one.
void RenderEngine::RestoreDefaultTextures()
{
    if (!mInitialised)
        return;
    glActiveTexture(GL_TEXTURE0 + kDefaultCubeTextureUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mDefaultCubemap);
    glActiveTexture(GL_TEXTURE0 + kDefault2DTextureUnit);
    glBindTexture(GL_TEXTURE_2D, mDefaultTexture2D);
}

// The first material added, so slot 0: a material index of 0 means it everywhere.
void RenderEngine::CreateDefaultMaterial()
{
    auto material = std::make_shared<BlinnMaterial>("default");
    material->mAmbient = {0.3f, 0.3f, 0.3f};
    material->mDiffuse = {0.5f, 0.5f, 0.5f};
    material->mSpecular = {1.0f, 1.0f, 1.0f};
    mMaterialManager.AddMaterial(material);
}

// The cube, cylinder and sphere models: models are not built yet.
// Normalised, without paths (so the scene writer never lists them). The sources use forward
// slashes, unlike every other path of the engine.
void RenderEngine::CreateBasicModels()
{
    // Only the first mesh of a file is used. If the import yields none, an empty mesh stands in,
    // so the model id exists all the same.
    const auto firstMesh = [](const char* path)
    {
        std::vector<Mesh> meshes;
        AssetHelper::ImportModel(path, meshes);
        return meshes.empty() ? Mesh{} : meshes.front();
    };
    const std::pair<const char*, Mesh> basics[] = {
        {"cube", CreateCubeMesh()},
        {"cylinder", firstMesh("Assets/GameAssets/Models/BasicModels/cylinder.obj")},
        {"sphere", firstMesh("Assets/GameAssets/Models/BasicModels/sphere.obj")},
    };
    for (const auto& [id, mesh] : basics)
    {
        Model model;
        model.Build(id, "", {mesh}, true);
        mModelManager.AddModel(model);
    }
    // Entry 0 of the table is the cube, so reordering the table would change this instance model.
    mModelManager.AddInstanceModel(
        InstanceModel("cube_instance_default", {MeshRenderer(basics[0].second)}));
}

// The functions capture nothing and fetch the managers when called, so they hold no reference to
// this engine.
void RenderEngine::InstallAssetLoaders()
{
    auto& loaders = AssetsLoader::GetInstance().mLoaders;
    loaders.mMaterial = [](const AssetRequest& request)
    { MaterialManager::GetInstance().LoadMaterial(request.mPath); };
    loaders.mModel = [](const AssetRequest& request)
    { ModelManager::GetInstance().LoadModelWithId(request.mId, request.mPath); };
    loaders.mInstanceModel = [](const AssetRequest& request) {
        ModelManager::GetInstance().LoadInstanceModel(request.mId, request.mPath,
                                                      request.mMaterial);
    };
}

void RenderEngine::CreateEditorCamera()
{
    const int viewport[4] = {0, 0, WindowWidth(), WindowHeight()};
    Camera camera(viewport, {-30.0f, 7.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    camera.mUseWindowSize = true;
    mCameras.push_back(camera);
    // Initialises the stored camera and not the local one, so whatever is set up belongs to the
    // copy that stays in the list.
    mCameras.back().Initialize();
}

void RenderEngine::InitGizmos()
{
    // On an empty list slots 0 and 1 are translate gizmos, 2 is rotate and 3 is scale; code that
    // picks a gizmo by index depends on this order.
    mInstanceGizmos.push_back(std::make_shared<InstanceTranslateGizmo>());
    mInstanceGizmos.push_back(std::make_shared<InstanceTranslateGizmo>());
    mInstanceGizmos.push_back(std::make_shared<InstanceRotateGizmo>());
    mInstanceGizmos.push_back(std::make_shared<InstanceScaleGizmo>());
    for (const auto& gizmo : mInstanceGizmos)
        gizmo->Build();
}

void RenderEngine::LoadDefaultSkybox()
{
    LoadSkybox("Assets\\GameAssets\\Skybox\\default.skybox", true);
}

void RenderEngine::InitLineRenderers()
{
    mGrid.Init();
    mDebugLines.Init();
    mDebugLines.mLineWidth = 3.0f;
    mLines.Init();
}

void RenderEngine::InitPostProcessing()
{
    // Needs the shader table to be loaded, as it indexes straight into it.
    mPostProcessing.Init(mShaders[kShaderPostProcessing]);
}

void RenderEngine::InitPointShadowMap()
{
    mPointShadowMap.Init();
}

// Gives each usable program the view, projection, light and fog values of one camera. A program
// without one of the uniforms is no problem, because GL ignores a write to location -1. No program
// is current afterwards.
void RenderEngine::SetCameraUniforms(Camera& camera)
{
    for (const Shader& shader : mShaders)
    {
        if (!shader.IsUsable())
            continue;
        glUseProgram(shader.mProgram);
        shader.SetMat4(camera.GetViewMatrix(), "viewMatrix");
        shader.SetVec3(camera.mPosition, "cameraPos");
        // Refreshes mPerspectiveMatrix, which the next line reads.
        camera.UpdatePerspective();
        shader.SetMat4(camera.mPerspectiveMatrix, "projectionMatrix");
        SetLightUniforms(shader);
        shader.SetFloat(camera.mFogDensity, "u_fogDensity");
        const GLint fogColor = glGetUniformLocation(shader.mProgram, "u_fogColor");
        glUniform4f(fogColor, camera.mFogColor.x, camera.mFogColor.y, camera.mFogColor.z,
                    camera.mFogColor.w);
        shader.SetInt(camera.mFogActive ? 1 : 0, "u_fogActive");
        shader.SetInt(camera.mFogPerVertex ? 1 : 0, "u_fogIsCalcPerVertex");
        shader.SetInt(1, "u_shadowActive");
        glUseProgram(0);
    }
}

// Makes the present window size the reference, which is why both screen scales return to 1.
void RenderEngine::RecordWindowSize()
{
    mInitialHeight = WindowHeight();
    mInitialWidth = WindowWidth();
    mScreenScaleX = 1.0f;
    mScreenScaleY = 1.0f;
    UpdateRender2DAnchors();
    UpdateTextAnchors();
}

void RenderEngine::PrintRendererName()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, which %s cannot take.
    std::printf("Running on graphics from: %s\n", renderer ? renderer : "");
    std::fflush(stdout);
}

void RenderEngine::Shutdown()
{
    if (!mInitialised)
        return;
    // Cleared first, so a second call returns at once and the guarded methods do nothing during
    // the teardown.
    mInitialised = false;
    DeletePrograms();
    ReleaseCameras();
    ReleaseModels();
    ReleaseSkyboxes();
    ReleaseImageBasedLighting();
    ReleaseLineRenderers();
    ReleaseShadowMaps();
    Release2D();
    mCameraManager.Clear();
    ReleaseDefaults();
    if (mFreeType)
        FT_Done_FreeType(static_cast<FT_Library>(mFreeType));
    mFreeType = nullptr;
    // A later Init builds the table, camera 0 and the default skybox afresh.
    mShaders.clear();
    mCameras.clear();
    mSkyboxes.clear();
    mCurrentSkybox = -1;
    mRequestedSkybox = -1;
}

void RenderEngine::DeletePrograms()
{
    for (Shader& shader : mShaders)
    {
        if (shader.mProgram != 0)
            glDeleteProgram(shader.mProgram);
        // The entry stays in the table with no program until Shutdown clears the table, so a
        // second pass deletes nothing.
        shader.mProgram = 0;
        shader.mLinked = false;
    }
}

void RenderEngine::ReleaseCameras()
{
    for (Camera& camera : mCameras)
        camera.Release();
}

void RenderEngine::ReleaseModels()
{
    mModelManager.Clear();
    // External models are not owned here: they are told to destroy their resources, then
    // forgotten, but not deleted.
    for (IModel* model : mExternalModels)
        model->Destroy();
    mExternalModels.clear();
}

// A model added twice is kept once, so its Destroy runs once. The pointer must not be null, and
// the model must be removed before it dies, since ReleaseModels calls through it.
void RenderEngine::AddExternalModel(IModel* model)
{
    if (std::find(mExternalModels.begin(), mExternalModels.end(), model) == mExternalModels.end())
        mExternalModels.push_back(model);
}

void RenderEngine::RemoveExternalModel(IModel* model)
{
    // Removing a model that was not added changes nothing.
    std::erase(mExternalModels, model);
}

void RenderEngine::ReleaseSkyboxes()
{
    for (SkyboxRenderer& skybox : mSkyboxes)
        skybox.Destroy();
}

void RenderEngine::ReleaseLineRenderers()
{
    mGrid.Destroy();
    mDebugLines.Destroy();
    mLines.Destroy();
    // The gizmos and the post-processing end here too, and the emptied list lets a later Init add
    // its gizmos from slot 0.
    for (const auto& gizmo : mInstanceGizmos)
        gizmo->mLines.Destroy();
    mInstanceGizmos.clear();
    mPostProcessing.Destroy();
}

void RenderEngine::ReleaseDefaults()
{
    glDeleteVertexArrays(1, &mEmptyVertexArray);
    glDeleteTextures(1, &mDefaultTexture2D);
    glDeleteTextures(1, &mDefaultCubemap);
    mEmptyVertexArray = mDefaultTexture2D = mDefaultCubemap = 0;
}

// Always returns a camera: with two in the list, index 5 is logged and gives the first. On an
// empty list even index 0 is logged.
Camera& RenderEngine::GetCamera(unsigned index)
{
    if (index < mCameras.size())
        return mCameras[index];
    TV_ENGINE_LOG()->error("Camera index not found: {0}", index);
    // Before start-up there is no camera 0 yet; a default one stands in.
    if (mCameras.empty())
        mCameras.emplace_back();
    return mCameras.front();
}

void RenderEngine::ResetViewport()
{
    glViewport(0, 0, WindowWidth(), WindowHeight());
}

int RenderEngine::FindSkybox(const std::string& path) const
{
    for (std::size_t i = 0; i < mSkyboxes.size(); ++i)
    {
        // Compares the text exactly, so the same file written with other slashes counts as another
        // skybox.
        if (mSkyboxes[i].mFilePath == path)
            return static_cast<int>(i);
    }
    return -1;
}

// Finds or reads a skybox and, if asked, makes it current. Each path is read once; its entry stays
// in the list even after a failed read, so later requests find it there.
void RenderEngine::LoadSkybox(const std::string& path, bool makeCurrent)
{
    int index = FindSkybox(path);
    // A file the reader refused has said so once; building or making it current would only
    // repeat that.
    bool refused = false;
    if (index == -1)
    {
        mSkyboxes.emplace_back();
        SkyboxRenderer& skybox = mSkyboxes.back();
        refused = !skybox.LoadFile(path);
        // A failed read leaves the file path empty; the entry still answers to its path.
        skybox.mFilePath = path;
        // Before Init there are no GL functions to call, so the file is only read.
        if (mInitialised && !refused)
            skybox.Init();
        index = static_cast<int>(mSkyboxes.size()) - 1;
    }
    if (!makeCurrent)
        return;
    // Recorded before the completeness check, so CurrentSkyboxPath reports the requested file even
    // when it cannot be shown. mCurrentSkybox then keeps its former value.
    mRequestedSkybox = index;
    // A sky without all its faces would show black; the scene's clear colour stays instead.
    if (!mSkyboxes[index].IsComplete())
    {
        if (refused)
            return;
        TV_ENGINE_LOG()->error("RenderEngine::LoadSkybox (INCOMPLETE SKYBOX NOT MADE CURRENT): {0}",
                               path);
        return;
    }
    mCurrentSkybox = index;
    PrecomputeIBL(mCurrentSkybox);
}

// Only the choice is dropped. The loaded skyboxes stay in the list, so asking for one again needs
// no new read.
void RenderEngine::ResetCurrentSkybox()
{
    mCurrentSkybox = -1;
    mRequestedSkybox = -1;
}

void RenderEngine::SetSceneBackground(const float4& clearColor, bool useSkybox,
                                      const std::string& path)
{
    mClearColor = clearColor;
    // Without useSkybox the path is ignored and the current skybox is left as it is.
    if (useSkybox)
        LoadSkybox(path, true);
}

const std::string* RenderEngine::CurrentSkyboxPath() const
{
    // The last one asked for; a skybox made current by setting the index (the editor's
    // window) when nothing was asked for since.
    const int index = mRequestedSkybox != -1 ? mRequestedSkybox : mCurrentSkybox;
    // Null means no skybox is chosen. Otherwise the pointer leads to the entry's own string, so it
    // should not be kept across a change to the list.
    if (index < 0 || static_cast<std::size_t>(index) >= mSkyboxes.size())
        return nullptr;
    return &mSkyboxes[index].mFilePath;
}

void RenderEngine::ClearWindow()
{
    if (!mInitialised)
        return;
    // The window's framebuffer stays bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderEngine::ResetFrameState()
{
    if (!mInitialised)
        return;
    glBindVertexArray(0);
    glUseProgram(0);
    // "No texture" on unit 0 is the default texture, so that samplers there still read one.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mDefaultTexture2D);
}

void RenderEngine::ClearRenderers()
{
    mGrid.Clear();
    mLines.Clear();
    mDebugLines.Clear();
    ClearInstanceModels();
}

void RenderEngine::ClearInstanceModels()
{
    for (InstanceModel& model : mModelManager.mInstanceModels)
        model.Clear();
}

// The application's own width and height must already hold the new size, because
// PostProcessing::Resize reads them and not the arguments.
void RenderEngine::OnWindowResize(int width, int height)
{
    if (!mInitialised)
        return;
    glViewport(0, 0, width, height);
    for (Camera& camera : mCameras)
        camera.Initialize();
    mCameraManager.ResizeFramebuffers();
    mPostProcessing.Resize();
    // A minimised window can report 0 x 0, which has no aspect ratio, so the last projection and
    // anchors are kept until a real size arrives.
    if (width > 0 && height > 0)
    {
        // Only the first camera's projection is sent to the programs here.
        Camera& first = GetCamera(0);
        first.UpdatePerspective();
        for (const Shader& shader : mShaders)
        {
            if (shader.IsUsable())
                SetMatrixOn(shader, "projectionMatrix", first.mPerspectiveMatrix);
        }
        UpdateRender2DAnchors();
        UpdateTextAnchors();
    }
    mScreenScaleX = 1.0f;
    mScreenScaleY = 1.0f;
}

void RenderEngine::ClearSceneLights()
{
    // A directional map alone holds 256 MiB: dropping the records without their GL objects
    // would leak that on every scene change.
    mLights.Clear();
}

// Unlike ClearSceneLights, this also releases the point shadow map, which Init makes once and
// scene changes leave in place.
void RenderEngine::ReleaseShadowMaps()
{
    mLights.Clear();
    mPointShadowMap.Release();
}

} // namespace TolvekEngine
