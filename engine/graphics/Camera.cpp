#include "engine/graphics/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/Logger.h"

#include <glad/gl.h>

#include <cmath>

namespace TolvekEngine
{

float4x4 PerspectiveMatrix(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265358979f / 360.0f);
    float4x4 m;
    m[0] = {f / aspect, 0.0f, 0.0f, 0.0f};
    m[1] = {0.0f, f, 0.0f, 0.0f};
    m[2] = {0.0f, 0.0f, (farPlane + nearPlane) / (nearPlane - farPlane), -1.0f};
    m[3] = {0.0f, 0.0f, 2.0f * farPlane * nearPlane / (nearPlane - farPlane), 0.0f};
    return m;
}

void Camera::Initialize()
{
    const auto& app = TolvekApplication::GetInstance();
    Release();
    const int width = app.mWidth > 0 ? app.mWidth : 1;
    const int height = app.mHeight > 0 ? app.mHeight : 1;

    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glGenTextures(1, &mColorTexture);
    glBindTexture(GL_TEXTURE_2D, mColorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture, 0);
    glGenRenderbuffers(1, &mDepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              mDepthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        TV_ENGINE_LOG()->error("ERROR::CAMERA::Initialize::ICOMPLETE_FRAMEBUFFER!");
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Camera::UpdatePerspective()
{
    const auto& app = TolvekApplication::GetInstance();
    if (app.mHeight == 0)
        return;
    mProjection = PerspectiveMatrix(
        mFov, static_cast<float>(app.mWidth) / static_cast<float>(app.mHeight), mNear, mFar);
}

void Camera::Release()
{
    if (mFramebuffer)
        glDeleteFramebuffers(1, &mFramebuffer);
    if (mColorTexture)
        glDeleteTextures(1, &mColorTexture);
    if (mDepthStencil)
        glDeleteRenderbuffers(1, &mDepthStencil);
    mFramebuffer = mColorTexture = mDepthStencil = 0;
}

} // namespace TolvekEngine
