#include "engine/graphics/RenderEngine.h"

#include "engine/core/Logger.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ShaderTable.h"
#include "engine/graphics/assets/ModelFile.h"

#include <glad/gl.h>

#include <array>

namespace TolvekEngine
{
namespace
{

constexpr int kIrradianceSize = 32;
constexpr int kPrefilterSize = 128;
// Roughness 0, 0.25, 0.5, 0.75 and 1 on levels 0 to 4 (128 down to 8 texels).
constexpr int kPrefilterLevels = 5;
constexpr int kBrdfSize = 1024;

// The views from the centre of the capture cube in the cube map's face order (+X, -X, +Y, -Y,
// +Z, -Z), each turned so that its screen axes run along the face's texture axes.
std::array<float4x4, 6> CaptureViews()
{
    const float3 centre{};
    return {LookAtMatrix(centre, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}),
            LookAtMatrix(centre, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}),
            LookAtMatrix(centre, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}),
            LookAtMatrix(centre, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}),
            LookAtMatrix(centre, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}),
            LookAtMatrix(centre, {0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f})};
}

// Exactly one face per view: a wider or narrower view would fold neighbouring faces in or
// leave the face's rim out. The cube's walls lie at 0.5 from the eye.
float4x4 CaptureProjection()
{
    float4x4 projection;
    PerspectiveMatrix(90.0f, 1, 1, 0.1f, 10.0f, projection);
    return projection;
}

// The capture framebuffer and its depth renderbuffer for one precomputation, with the GL state
// the captures need: the cube is seen from inside, so no face culling, and the RG table has no
// alpha to blend with. The window's framebuffer and the caller's state come back at the end.
class CaptureTarget
{
public:
    CaptureTarget()
    {
        mCullFace = glIsEnabled(GL_CULL_FACE);
        mBlend = glIsEnabled(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glGenFramebuffers(1, &mFramebuffer);
        glGenRenderbuffers(1, &mDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    }
    ~CaptureTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteRenderbuffers(1, &mDepth);
        if (mCullFace)
            glEnable(GL_CULL_FACE);
        if (mBlend)
            glEnable(GL_BLEND);
    }
    CaptureTarget(const CaptureTarget&) = delete;
    CaptureTarget& operator=(const CaptureTarget&) = delete;

    // Draws into level of the colour target (a cube face or a 2D texture) of size x size, with a
    // depth buffer of that size, cleared. False, logged with what was drawn, when the
    // framebuffer is not complete: nothing may then be drawn.
    bool Attach(GLenum target, unsigned texture, int level, int size, const char* what)
    {
        if (size != mDepthSize)
        {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
            mDepthSize = size;
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, texture, level);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            TV_ENGINE_LOG()->error(
                "RenderEngine::PrecomputeIBL (INCOMPLETE CAPTURE FRAMEBUFFER): {0}, status 0x{1:x}",
                what, status);
            return false;
        }
        glViewport(0, 0, size, size);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return true;
    }

private:
    unsigned mFramebuffer = 0;
    unsigned mDepth = 0;
    int mDepthSize = 0;
    GLboolean mCullFace = GL_FALSE;
    GLboolean mBlend = GL_FALSE;
};

bool RequireProgram(const Shader& shader)
{
    if (shader.IsUsable())
        return true;
    TV_ENGINE_LOG()->error("RenderEngine::PrecomputeIBL (PROGRAM NOT USABLE): {0}", shader.mName);
    return false;
}

// Draws the cube through program once per face of level of the cube map, the environment bound
// for the program's "environmentMap".
bool CaptureFaces(CaptureTarget& capture, MeshRenderer& cube, const Shader& program,
                  const Texture& environment, const Texture& cubemap, int level, int size,
                  const char* what)
{
    const std::array<float4x4, 6> views = CaptureViews();
    program.SetInt(environment.mUnit, "environmentMap");
    program.SetMat4(CaptureProjection(), "projectionMatrix");
    environment.Bind();
    for (GLenum face = 0; face < 6; ++face)
    {
        if (!capture.Attach(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cubemap.mId, level, size, what))
            return false;
        program.SetMat4(views[face], "viewMatrix");
        cube.Draw();
    }
    return true;
}

// The convolved irradiance: 32 x 32, linear, one level.
bool DrawIrradiance(CaptureTarget& capture, MeshRenderer& cube, const Shader& program,
                    const Texture& environment, Texture& irradiance)
{
    irradiance.CreateFloatCubemap(GL_RGB16F, GL_RGB, kIrradianceSize, kIrradianceSize);
    if (irradiance.mId == 0)
        return false;
    irradiance.Bind();
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    glUseProgram(program.mProgram);
    const bool drawn = CaptureFaces(capture, cube, program, environment, irradiance, 0,
                                    kIrradianceSize, "irradiance");
    glUseProgram(0);
    return drawn;
}

// The environment filtered for rising roughness on levels 0 to 4, read trilinearly between
// them; the levels below 8 texels are never read.
bool DrawPrefilter(CaptureTarget& capture, MeshRenderer& cube, const Shader& program,
                   const Texture& environment, Texture& prefilter)
{
    prefilter.CreateFloatCubemap(GL_RGB16F, GL_RGB, kPrefilterSize, kPrefilterSize);
    if (prefilter.mId == 0)
        return false;
    prefilter.Bind();
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, kPrefilterLevels - 1);
    glUseProgram(program.mProgram);
    bool drawn = true;
    for (int level = 0; level < kPrefilterLevels && drawn; ++level)
    {
        program.SetFloat(static_cast<float>(level) / (kPrefilterLevels - 1), "roughness");
        drawn = CaptureFaces(capture, cube, program, environment, prefilter, level,
                             kPrefilterSize >> level, "prefilter");
    }
    glUseProgram(0);
    return drawn;
}

// The split-sum table over the whole 1024 x 1024 target from the built-in quad.
bool DrawBrdf(CaptureTarget& capture, const Shader& program, Texture& brdf)
{
    brdf.CreateFloat2D(GL_RG16F, GL_RG, kBrdfSize, kBrdfSize);
    if (brdf.mId == 0)
        return false;
    if (!capture.Attach(GL_TEXTURE_2D, brdf.mId, 0, kBrdfSize, "BRDF table"))
        return false;
    MeshRenderer quad(CreateQuadMesh());
    quad.Init();
    glUseProgram(program.mProgram);
    quad.Draw();
    glUseProgram(0);
    quad.Destroy();
    return true;
}

} // namespace

void RenderEngine::PrecomputeIBL(int skybox)
{
    if (!mInitialised || skybox < 0 || static_cast<std::size_t>(skybox) >= mSkyboxes.size())
        return;
    const Texture& environment = mSkyboxes[skybox].mCubemap;
    const Shader& irradianceProgram = mShaders[kShaderIrradiance];
    const Shader& prefilterProgram = mShaders[kShaderPrefilter];
    const Shader& brdfProgram = mShaders[kShaderBrdf];
    if (environment.mId == 0 || !RequireProgram(irradianceProgram) ||
        !RequireProgram(prefilterProgram))
        return;

    // The new maps are drawn beside the old ones, which stay in use when a capture fails.
    Texture irradiance;
    Texture prefilter;
    bool drawn = false;
    {
        if (mCaptureCube.mVAO == 0)
        {
            mCaptureCube = MeshRenderer(CreateCubeMesh());
            mCaptureCube.Init();
        }
        CaptureTarget capture;
        drawn = DrawIrradiance(capture, mCaptureCube, irradianceProgram, environment, irradiance) &&
                DrawPrefilter(capture, mCaptureCube, prefilterProgram, environment, prefilter);
        if (mBrdfLut.mId == 0 && RequireProgram(brdfProgram))
        {
            Texture brdf;
            if (DrawBrdf(capture, brdfProgram, brdf))
                mBrdfLut = brdf;
            else
                brdf.Release();
        }
    }
    // The skybox's unit was left active by binding it; no other texture may land there.
    glActiveTexture(GL_TEXTURE0);
    ResetViewport();
    if (!drawn)
    {
        irradiance.Release();
        prefilter.Release();
        return;
    }
    mIrradianceMap.Release();
    mPrefilterMap.Release();
    mIrradianceMap = irradiance;
    mPrefilterMap = prefilter;
}

void RenderEngine::BindImageBasedLighting(const Shader& shader)
{
    const bool current =
        mCurrentSkybox >= 0 && static_cast<std::size_t>(mCurrentSkybox) < mSkyboxes.size();
    const auto bound = [current](const Texture& map, int defaultUnit)
    {
        if (!current || map.mId == 0)
            return defaultUnit;
        map.Bind();
        return map.mUnit;
    };
    shader.SetInt(bound(mIrradianceMap, kDefaultCubeTextureUnit), "irradianceMap");
    shader.SetInt(bound(mPrefilterMap, kDefaultCubeTextureUnit), "prefilterMap");
    shader.SetInt(bound(mBrdfLut, kDefault2DTextureUnit), "brdfLUT");
    // The maps keep their own units; the material textures bound next land elsewhere.
    glActiveTexture(GL_TEXTURE0);
}

void RenderEngine::ReleaseImageBasedLighting()
{
    mIrradianceMap.Release();
    mPrefilterMap.Release();
    mBrdfLut.Release();
    mCaptureCube.Destroy();
    mCaptureCube = MeshRenderer();
}

} // namespace TolvekEngine
