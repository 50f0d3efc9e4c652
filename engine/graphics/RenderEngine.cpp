#include "engine/graphics/RenderEngine.h"

#include "engine/core/Application.h"
#include "engine/core/Logger.h"
#include "engine/graphics/RenderScene.h"
#include "platform/Window.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glad/gl.h>

#include <algorithm>
#include <cstdlib>

namespace TolvekEngine
{
namespace
{
GLADapiproc LoadGLFunction(const char* name)
{
    return reinterpret_cast<GLADapiproc>(Platform::GetGLProcAddress(name));
}
} // namespace

RenderEngine::~RenderEngine()
{
    Shutdown();
}

void RenderEngine::Init()
{
    if (mInitialised)
        return;
    if (!Platform::GetGLContext() || gladLoadGL(&LoadGLFunction) == 0)
    {
        TV_ENGINE_LOG()->critical("ERROR::GLAD::FAILED_TO_INITIALIZE_OPENGL_LOADER");
        std::exit(EXIT_FAILURE);
    }
    FT_Library freeType = nullptr;
    if (FT_Init_FreeType(&freeType) != 0)
    {
        TV_ENGINE_LOG()->critical("ERROR::FREETYPE::COULD_NOT_INIT_FREETYPE_LIBRARY");
        std::exit(EXIT_FAILURE);
    }
    mFreeType = freeType;
    mInitialised = true;

    const auto& app = TolvekApplication::GetInstance();
    mScreenWidth = app.mWidth;
    mScreenHeight = app.mHeight;
    glViewport(0, 0, mScreenWidth, mScreenHeight);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Texture and glyph rows are tightly packed; 1- and 3-channel rows are not 4-aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The core profile draws nothing without a bound vertex array, even without attributes.
    glGenVertexArrays(1, &mEmptyVertexArray);

    mCameras.resize(1);
    for (Camera& camera : mCameras)
    {
        camera.Initialize();
        camera.UpdatePerspective();
    }
    RecreateScreenFramebuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mScreenScaleX = 1.0f;
    mScreenScaleY = 1.0f;
}

void RenderEngine::Shutdown()
{
    if (!mInitialised)
        return;
    mInitialised = false;
    // GL objects go while the context still exists.
    if (Platform::GetGLContext())
    {
        mCameraManager.Clear();
        for (Camera& camera : mCameras)
            camera.Release();
        glDeleteFramebuffers(2, mScreenFramebuffers);
        glDeleteTextures(2, mScreenTextures);
        glDeleteVertexArrays(1, &mEmptyVertexArray);
        for (ShaderProgram& shader : mShaders)
            glDeleteProgram(shader.mProgram);
    }
    mCameras.clear();
    mShaders.clear();
    mScreenFramebuffers[0] = mScreenFramebuffers[1] = 0;
    mScreenTextures[0] = mScreenTextures[1] = 0;
    mEmptyVertexArray = 0;
    if (mFreeType)
        FT_Done_FreeType(static_cast<FT_Library>(mFreeType));
    mFreeType = nullptr;
}

bool RenderEngine::RecreateScreenFramebuffers()
{
    const int width = mScreenWidth > 0 ? mScreenWidth : 1;
    const int height = mScreenHeight > 0 ? mScreenHeight : 1;
    for (int i = 0; i < 2; ++i)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mScreenFramebuffers[i]);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &mScreenTextures[i]);
        glGenFramebuffers(1, &mScreenFramebuffers[i]);
        glGenTextures(1, &mScreenTextures[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, mScreenFramebuffers[i]);
        glBindTexture(GL_TEXTURE_2D, mScreenTextures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               mScreenTextures[i], 0);
        const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &drawBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
    }
    return true;
}

void RenderEngine::RenderGameScene(const CameraComponent& camera, const float3& cameraPosition,
                                   unsigned framebuffer, bool editorView)
{
    if (!mInitialised)
        return;
    DrawGameScene(*this, camera, cameraPosition, framebuffer, editorView);
}

void RenderEngine::UpdateRenderables()
{
    if (!mInitialised)
        return;
    ResolveRenderables(*this);
    UpdateSpriteMaterials();
}

void RenderEngine::LoadSkybox(const std::string& path, bool makeCurrent)
{
    auto it = std::find_if(mSkyboxes.begin(), mSkyboxes.end(),
                           [&](const Skybox& skybox) { return skybox.mPath == path; });
    if (it == mSkyboxes.end())
    {
        mSkyboxes.push_back({path});
        it = mSkyboxes.end() - 1;
    }
    if (makeCurrent)
        mCurrentSkybox = static_cast<int>(it - mSkyboxes.begin());
}

void RenderEngine::ClearRenderers()
{
    mGridRenderer.Clear();
    mLineRenderer.Clear();
    mDebugLineRenderer.Clear();
    for (IModel* model : mModelList)
        model->Clear();
}

} // namespace TolvekEngine
