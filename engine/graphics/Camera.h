#pragma once

#include "engine/core/math/MathTypes.h"

namespace TolvekEngine
{

// One of the render engine's own cameras: a perspective projection and a framebuffer at the
// screen's size that a view can be drawn into.
class Camera
{
public:
    // (Re)creates the framebuffer (an RGB colour texture and a depth-stencil renderbuffer) at
    // the render engine's screen size.
    void Initialize();
    // Perspective from the field of view (degrees), the screen's width-to-height ratio, near
    // and far; nothing when the screen height is 0.
    void UpdatePerspective();
    // Deletes the GL objects; the context has to be current.
    void Release();

    float mFov = 45.0f;
    float mNear = 0.1f;
    float mFar = 1000.0f;
    float4x4 mProjection;
    unsigned mFramebuffer = 0;
    unsigned mColorTexture = 0;
    unsigned mDepthStencil = 0;
};

// A column-major perspective matrix (OpenGL's convention); fovDegrees is the vertical angle.
float4x4 PerspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane);

} // namespace TolvekEngine
