#pragma once

// The depth maps that lights cast shadows with, one record per shadow-casting light, and the
// light-space matrices they are rendered and read through. A record is a plain value (copies
// share its GL objects); only Release deletes them.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace TolvekEngine
{

// The camera of a light's depth pass: a right-handed look-at from position along direction
// (not normalised). The up vector is +y, or +z when the direction is exactly vertical.
float4x4 LightViewMatrix(const float3& position, const float3& direction);
// The orthographic box every directional light sees: 1000 units wide and high, near 0.1,
// far 1000.
float4x4 DirLightProjection();
// The 90-degree perspective of spot and point lights.
float4x4 LightPerspective(int width, int height, float nearPlane, float farPlane);
// Whether a light with this direction can build a view: a zero or non-finite direction has no
// look-at, so such a light casts no shadow while it keeps it.
bool CastsAlongDirection(const float3& direction);

// A directional light's orthographic depth map.
struct DirShadowMap
{
    int32_t mWidth = 8192;
    int32_t mHeight = 8192;
    // The window's size when the map was made.
    int32_t mScreenWidth = 0;
    int32_t mScreenHeight = 0;
    unsigned mFramebuffer = 0;
    Texture mDepth;
    // Projection x view of the last pass.
    float4x4 mLightSpace;
    // Whether Init made a complete framebuffer; an incomplete map casts nothing.
    bool mComplete = false;

    // Makes the framebuffer and the depth texture of mWidth x mHeight (lookups outside it
    // read the far depth); an incomplete framebuffer is logged. Returns mComplete.
    bool Init();
    // mLightSpace for a light at position shining along direction.
    void UpdateLightSpace(const float3& position, const float3& direction);
    // Makes program current and sets "u_dirLightSpaceMatrix[index]" (the plain name for
    // index -1) to mLightSpace.
    void SetLightSpaceUniform(const Shader& program, int index) const;
    // Deletes the framebuffer and the depth texture, giving its unit back.
    void Release();
};

// A spot light's perspective depth map.
struct SpotShadowMap
{
    int32_t mWidth = 1024;
    int32_t mHeight = 1024;
    unsigned mFramebuffer = 0;
    Texture mDepth;
    // The matrices of the last pass: mLightSpace = mProjection x mView.
    float4x4 mView;
    float4x4 mProjection;
    float4x4 mLightSpace;
    bool mComplete = false;

    // As DirShadowMap::Init.
    bool Init();
    // mView, mProjection (90 degrees, near 0.1, far 200) and mLightSpace for a light at
    // position shining along direction; the cone angle plays no part.
    void UpdateLightSpace(const float3& position, const float3& direction);
    // Makes program current and sets "u_spotLightSpaceMatrix[index]" (the plain name for
    // index -1) to mLightSpace.
    void SetLightSpaceUniform(const Shader& program, int index) const;
    void Release();
};

// A point light's depth cube map, all six faces rendered in one pass.
struct PointShadowMap
{
    int32_t mWidth = 1024;
    int32_t mHeight = 1024;
    unsigned mFramebuffer = 0;
    Texture mDepth;
    bool mComplete = false;

    // Makes the framebuffer with the whole cube map as its layered depth attachment; an
    // incomplete framebuffer is logged. Returns mComplete.
    bool Init();
    // Makes program current and sets the six face matrices "u_shadowMatrices[i]" (GL cube-face
    // order), "u_far_plane" (an int, 1000) and "u_lightPos" for a light at position.
    void SetShadowMatrices(const float3& position, const Shader& program) const;
    void Release();
};

// A point-light cube map made at start-up and kept for the engine's life; no pass draws it.
struct OmniShadowCubemap
{
    std::vector<float4x4> mShadowTransforms;
    int32_t mWidth = 1024;
    int32_t mHeight = 1024;
    unsigned mFramebuffer = 0;
    Texture mDepth;
    float4x4 mProjection;

    // The framebuffer and the depth cube map (bound on its unit), then the point-light
    // projection.
    void Init();
    void Release();
};

// The shadow maps of the scene's lights by entity id. Records stay until Clear, also when
// their light stops casting shadows.
struct ShadowMapSet
{
    std::unordered_map<int32_t, DirShadowMap> mDirShadowMaps;
    std::unordered_map<int32_t, PointShadowMap> mPointShadowMaps;
    std::unordered_map<int32_t, SpotShadowMap> mSpotShadowMaps;

    // Deletes every record's GL objects, giving their units back, and empties the maps.
    void Clear();
};

// The far plane that point-light depth is stored against.
inline constexpr int kPointShadowFarPlane = 1000;

} // namespace TolvekEngine
