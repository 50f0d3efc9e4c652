/*
 * Creates the depth-only framebuffers that shadow passes render into and computes the matrices
 * that take world positions into a light's clip space. Directional and spot maps share one 2D
 * set-up and keep their last matrix: Init comes first, then UpdateLightSpace for the light's
 * current place, then SetLightSpaceUniform for each program that needs the result. Point maps
 * store no matrix and compute six views on each upload. The matrices are column-major and multiply
 * column vectors, so in projection * view the view acts first.
 */
#include "engine/graphics/ShadowMaps.h"

#include "engine/core/Application.h"
#include "engine/core/Logger.h"
#include "engine/core/math/VectorOps.h"

#include <glad/gl.h>

#include <array>
#include <cmath>
#include <string>

namespace TolvekEngine
{
namespace
{

// Half of the 90-degree field of view in the engine's degree factor, a hair under pi / 4.
constexpr float kHalfFieldOfView = 45.0f * 0.01745328f;
// Shared by the directional, spot and point projections.
constexpr float kNearPlane = 0.1f;
constexpr float kSpotFarPlane = 200.0f;
constexpr float kDirHalfExtent = 500.0f;
constexpr float kDirFarPlane = 1000.0f;

// The projections below write only their non-zero elements, so they have to start from zeros and
// not from the identity.
float4x4 Zero()
{
    float4x4 m;
    for (auto& column : m.mColumns)
        column = {0.0f, 0.0f, 0.0f, 0.0f};
    return m;
}

// Attaches the depth texture (layered for a cube map) and reads or draws no colour. Returns
// whether the framebuffer is complete; an incomplete one is logged with its status.
bool AttachDepth(unsigned framebuffer, const Texture& depth, const char* owner)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (depth.mTarget == GL_TEXTURE_CUBE_MAP)
        glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth.mId, 0);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.mId, 0);
    // There is no colour attachment, and a draw or read buffer that names one can make the
    // framebuffer incomplete. Both settings belong to the bound framebuffer, so they are made
    // before the status check and the unbind.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Attaching texture 0 means attaching nothing, so a zero id counts as failure whatever the
    // status says.
    if (depth.mId != 0 && status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    TV_ENGINE_LOG()->error("{0}::Init (FRAMEBUFFER NOT COMPLETE): status 0x{1:x}, texture {2}",
                           owner, status, depth.mId);
    return false;
}

// The 2D depth map of directional and spot lights: lookups outside it read the far depth, so
// ground beyond the map's reach stays lit.
bool InitDepthMap2D(unsigned& framebuffer, Texture& depth, int width, int height, const char* owner)
{
    glGenFramebuffers(1, &framebuffer);
    depth.CreateFloat2D(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, width, height);
    // The parameter calls below act on the texture bound to the active unit, so the map has to be
    // bound first.
    depth.Bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glActiveTexture(GL_TEXTURE0);
    return AttachDepth(framebuffer, depth, owner);
}

// Writes to the program in use, so callers make it current first. A name the program lacks gives
// location -1, which GL ignores silently.
void SetMatrix(const Shader& program, const float4x4& matrix, const std::string& name)
{
    glUniformMatrix4fv(glGetUniformLocation(program.mProgram, name.c_str()), 1, GL_FALSE,
                       matrix.Data());
}

// A negative index gives the plain name: ("u_shadowMatrices", 3) becomes "u_shadowMatrices[3]",
// while -1 leaves the name as it is.
std::string ElementName(const char* array, int index)
{
    return index < 0 ? std::string(array) : std::string(array) + "[" + std::to_string(index) + "]";
}

// Zeroing the id lets a second call on the same record skip the framebuffer. Copies of the record
// still hold the old id.
void ReleaseDepth(unsigned& framebuffer, Texture& depth)
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
    depth.Release();
}

// The six views of a cube map, in GL face order: +X, -X, +Y, -Y, +Z, -Z.
struct CubeFace
{
    float3 mDirection;
    float3 mUp;
};
// The two vertical faces take their up vector along z, because an up vector parallel to the view
// direction has a zero cross product and gives no side axis.
constexpr std::array<CubeFace, 6> kCubeFaces{{{{1, 0, 0}, {0, -1, 0}},
                                              {{-1, 0, 0}, {0, -1, 0}},
                                              {{0, 1, 0}, {0, 0, 1}},
                                              {{0, -1, 0}, {0, 0, -1}},
                                              {{0, 0, 1}, {0, -1, 0}},
                                              {{0, 0, -1}, {0, -1, 0}}}};

// Builds the side, up and backward axes as the rows of the rotation and puts the eye's offset in
// the last column. u needs no normalising, as s and f are perpendicular unit vectors. With the eye
// at (0, 0, 5) looking at the origin, f is (0, 0, -1) and the origin lands at z = -5, in front of
// the camera.
float4x4 LookAt(const float3& eye, const float3& centre, const float3& up)
{
    const float3 f = Normalize(centre - eye);
    const float3 s = Normalize(Cross(f, up));
    const float3 u = Cross(s, f);
    float4x4 m;
    m[0] = {s.x, u.x, -f.x, 0.0f};
    m[1] = {s.y, u.y, -f.y, 0.0f};
    m[2] = {s.z, u.z, -f.z, 0.0f};
    m[3] = {-Dot(s, eye), -Dot(u, eye), Dot(f, eye), 1.0f};
    return m;
}

} // namespace

float4x4 LightViewMatrix(const float3& position, const float3& direction)
{
    // The test is exact: (0, -1, 0) switches to +z, while (0.001, -1, 0) still has a usable cross
    // product with +y.
    const bool vertical = direction.x == 0.0f && direction.z == 0.0f && direction.y != 0.0f;
    const float3 up = vertical ? float3{0.0f, 0.0f, 1.0f} : float3{0.0f, 1.0f, 0.0f};
    return LookAt(position, position + direction, up);
}

// Maps the box to -1..1 on each axis: x = 500 times 2 / 1000 gives 1, view z = -0.1 gives depth -1
// and z = -1000 gives depth 1.
float4x4 DirLightProjection()
{
    float4x4 m = Zero();
    const float width = 2.0f * kDirHalfExtent;
    m[0][0] = 2.0f / width;
    m[1][1] = 2.0f / width;
    m[2][2] = -2.0f / (kDirFarPlane - kNearPlane);
    m[3][2] = -(kDirFarPlane + kNearPlane) / (kDirFarPlane - kNearPlane);
    m[3][3] = 1.0f;
    return m;
}

float4x4 LightPerspective(int width, int height, float nearPlane, float farPlane)
{
    // A height of zero falls back to a square aspect instead of dividing by zero.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float f = 1.0f / std::tan(kHalfFieldOfView);
    float4x4 m = Zero();
    m[0][0] = f / aspect;
    m[1][1] = f;
    m[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    // Copies -z into w, so the later divide shrinks distant points. At z = -nearPlane, clip z is
    // -nearPlane and w is nearPlane, which gives depth -1.
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return m;
}

// An infinite component would pass the length test alone, so finiteness is tested as well.
bool CastsAlongDirection(const float3& direction)
{
    return IsFinite(direction) && Length(direction) > 0.0f;
}

// Overwrites the ids in the record, so a map that already holds GL objects needs Release before
// another Init.
bool DirShadowMap::Init()
{
    const TolvekApplication& app = TolvekApplication::GetInstance();
    mScreenWidth = app.mWidth;
    mScreenHeight = app.mHeight;
    mComplete = InitDepthMap2D(mFramebuffer, mDepth, mWidth, mHeight, "DirShadowMap");
    return mComplete;
}

void DirShadowMap::UpdateLightSpace(const float3& position, const float3& direction)
{
    mLightSpace = DirLightProjection() * LightViewMatrix(position, direction);
}

// Uploads the stored matrix without recomputing it, so UpdateLightSpace has to run first whenever
// the light moves or turns.
void DirShadowMap::SetLightSpaceUniform(const Shader& program, int index) const
{
    glUseProgram(program.mProgram);
    SetMatrix(program, mLightSpace, ElementName("u_dirLightSpaceMatrix", index));
}

void DirShadowMap::Release()
{
    ReleaseDepth(mFramebuffer, mDepth);
    mComplete = false;
}

bool SpotShadowMap::Init()
{
    mComplete = InitDepthMap2D(mFramebuffer, mDepth, mWidth, mHeight, "SpotShadowMap");
    return mComplete;
}

void SpotShadowMap::UpdateLightSpace(const float3& position, const float3& direction)
{
    // The aspect comes from the map's own size, which is 1 at the default 1024 x 1024.
    mProjection = LightPerspective(mWidth, mHeight, kNearPlane, kSpotFarPlane);
    mView = LightViewMatrix(position, direction);
    mLightSpace = mProjection * mView;
}

void SpotShadowMap::SetLightSpaceUniform(const Shader& program, int index) const
{
    glUseProgram(program.mProgram);
    SetMatrix(program, mLightSpace, ElementName("u_spotLightSpaceMatrix", index));
}

void SpotShadowMap::Release()
{
    ReleaseDepth(mFramebuffer, mDepth);
    mComplete = false;
}

// No border is set, unlike the 2D maps: a cube map is looked up by direction, and every direction
// hits a face.
bool PointShadowMap::Init()
{
    glGenFramebuffers(1, &mFramebuffer);
    mDepth.CreateFloatCubemap(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, mWidth, mHeight);
    mComplete = AttachDepth(mFramebuffer, mDepth, "PointShadowMap");
    return mComplete;
}

void PointShadowMap::SetShadowMatrices(const float3& position, const Shader& program) const
{
    // One projection serves all six faces. On a square map, a 90-degree view covers one face of
    // the cube, so the six together surround the light.
    const float4x4 projection =
        LightPerspective(mWidth, mHeight, kNearPlane, static_cast<float>(kPointShadowFarPlane));
    glUseProgram(program.mProgram);
    for (std::size_t i = 0; i < kCubeFaces.size(); ++i)
    {
        const float4x4 view =
            LookAt(position, position + kCubeFaces[i].mDirection, kCubeFaces[i].mUp);
        SetMatrix(program, projection * view, ElementName("u_shadowMatrices", static_cast<int>(i)));
    }
    // The same constant as the projection's far plane, so both change together.
    program.SetInt(kPointShadowFarPlane, "u_far_plane");
    program.SetVec3(position, "u_lightPos");
}

void PointShadowMap::Release()
{
    ReleaseDepth(mFramebuffer, mDepth);
    mComplete = false;
}

void OmniShadowCubemap::Init()
{
    glGenFramebuffers(1, &mFramebuffer);
    mDepth.CreateFloatCubemap(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, mWidth, mHeight);
    mDepth.Bind();
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, mDepth.mId, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Texture::Bind leaves the cube map's unit active; unit 0 is every pass's starting point.
    glActiveTexture(GL_TEXTURE0);
    // Depends only on the map's size and constants, so it is computed once here.
    mProjection =
        LightPerspective(mWidth, mHeight, kNearPlane, static_cast<float>(kPointShadowFarPlane));
}

void OmniShadowCubemap::Release()
{
    ReleaseDepth(mFramebuffer, mDepth);
}

// Releases before emptying, because destroying a record does not delete its GL objects and their
// ids would be lost.
void ShadowMapSet::Clear()
{
    for (auto& [entity, map] : mDirShadowMaps)
        map.Release();
    for (auto& [entity, map] : mPointShadowMaps)
        map.Release();
    for (auto& [entity, map] : mSpotShadowMaps)
        map.Release();
    mDirShadowMaps.clear();
    mPointShadowMaps.clear();
    mSpotShadowMaps.clear();
}

} // namespace TolvekEngine
