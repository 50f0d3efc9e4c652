/*
 * Turns yaw and pitch into a camera frame, builds view and projection matrices, and gives a camera
 * its own offscreen framebuffer. The steering methods change only an angle or the position; front,
 * right, up and the view matrix follow when UpdateVectors or GetViewMatrix runs, so Move uses the
 * axes of the last such update. Input that gives no usable result leaves the previous vectors or
 * projection in place. The free functions keep no state and serve CameraManager too.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Application.h"
#include "engine/core/Logger.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/math/VectorOps.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{
namespace
{

float FrameSeconds()
{
    // Entry 0 is scaled from nanoseconds to seconds: 16000000 becomes 0.016. Without that entry
    // the result is 0, so turns and moves add nothing.
    const auto& timings = TimeSystem::GetInstance().mTimings;
    const auto it = timings.find(0);
    return it == timings.end() ? 0.0f : static_cast<float>(static_cast<double>(it->second) * 1e-9);
}

} // namespace

float4x4 LookAtMatrix(const float3& eye, const float3& front, const float3& up)
{
    const float3 centre = eye + front;
    // z points backwards, opposite to front. Eye (0, 0, 5), front (0, 0, -1) and up (0, 1, 0) give
    // the plain unit axes and a last column of (0, 0, -5, 1).
    const float3 z = Normalize(eye - centre);
    const float3 x = Normalize(Cross(up, z));
    const float3 y = Cross(z, x);
    float4x4 m;
    // Each m[i] is a column, so the camera axes lie along the rows and turn world directions into
    // camera space.
    m[0] = {x.x, y.x, z.x, 0.0f};
    m[1] = {x.y, y.y, z.y, 0.0f};
    m[2] = {x.z, y.z, z.z, 0.0f};
    m[3] = {-Dot(x, eye), -Dot(up, eye), -Dot(z, eye), 1.0f};
    return m;
}

bool PerspectiveMatrix(float fovDegrees, int width, int height, float nearPlane, float farPlane,
                       float4x4& out)
{
    if (width <= 0 || height <= 0)
        return false;
    const float half = fovDegrees * kCameraDegreesToRadians * 0.5f;
    // This is the cotangent of half the angle: 45 degrees gives about 2.414, and at 800 x 600 the
    // x scale is that over 1.333, about 1.811.
    const float f = std::cos(half) / std::sin(half);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    float4x4 m;
    for (auto& column : m.mColumns)
        column = {0.0f, 0.0f, 0.0f, 0.0f};
    m[0][0] = f / aspect;
    m[1][1] = f;
    // Depth lands in -1 to 1 after the division by w, which is -z: with near 0.1 and far 1000, z =
    // -0.1 gives -1 and z = -1000 gives 1.
    m[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    out = m;
    return true;
}

// Width and height are divisors and are not tested here, so a caller has to rule out 0 first, as
// UpdateOrthographic does.
float4x4 OrthographicMatrix(int width, int height)
{
    float4x4 m;
    for (auto& column : m.mColumns)
        column = {0.0f, 0.0f, 0.0f, 0.0f};
    m[0][0] = 2.0f / static_cast<float>(width);
    m[1][1] = 2.0f / static_cast<float>(height);
    // Together with the -1 in the last column, z = 0 maps to -1 and z = -100 to 1.
    m[2][2] = -0.02f;
    m[3] = {-1.0f, -1.0f, -1.0f, 1.0f};
    return m;
}

bool CameraVectors(float yawDegrees, float pitchDegrees, const float3& worldUp, float3& front,
                   float3& right, float3& up)
{
    const float p = pitchDegrees * kCameraDegreesToRadians;
    const float y = yawDegrees * kCameraDegreesToRadians;
    // Yaw turns in the xz plane: with pitch 0, yaw 0 gives (1, 0, 0) and yaw 90 about (0, 0, 1).
    const float3 newFront =
        Normalize({std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p)});
    const float3 side = Cross(newFront, worldUp);
    // A front along world up leaves no side direction; the camera keeps its last frame.
    if (!IsFinite(newFront) || !IsFinite(side) || Length(side) < 1e-6f)
        return false;
    // The outputs are written only after the tests have passed, so a caller never ends up with
    // half a frame.
    front = newFront;
    right = Normalize(side);
    up = Normalize(Cross(right, front));
    return true;
}

Camera::Camera()
{
    UpdateVectors();
}

Camera::Camera(const int viewport[4], const float3& position, const float3& front,
               const float3& worldUp)
    : mWorldUp(worldUp), mPosition(position), mUp(worldUp), mFront(front), mViewportX(viewport[0]),
      mViewportY(viewport[1]), mViewportWidth(viewport[2]), mViewportHeight(viewport[3])
{
    UpdateVectors();
}

void Camera::UpdateVectors()
{
    CameraVectors(mYaw, mPitch, mWorldUp, mFront, mRight, mUp);
}

void Camera::UpdateViewMatrix()
{
    UpdateVectors();
    mViewMatrix = LookAtMatrix(mPosition, mFront, mUp);
}

const float4x4& Camera::GetViewMatrix()
{
    UpdateViewMatrix();
    return mViewMatrix;
}

void Camera::UpdatePerspective()
{
    PerspectiveMatrix(mFov, mViewportWidth, mViewportHeight, mNear, mFar, mPerspectiveMatrix);
}

void Camera::UpdateOrthographic()
{
    if (mViewportWidth > 0 && mViewportHeight > 0)
        mOrthographicMatrix = OrthographicMatrix(mViewportWidth, mViewportHeight);
}

void Camera::Initialize()
{
    // The old objects go first, because the new names overwrite the members that hold the old
    // ones.
    Release();
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    if (mUseWindowSize)
    {
        const auto& app = TolvekApplication::GetInstance();
        mViewportX = 0;
        mViewportY = 0;
        mViewportWidth = app.mWidth;
        mViewportHeight = app.mHeight;
    }
    // A minimised window reports 0; GL refuses empty storage, so the target keeps one texel.
    const int width = std::max(mViewportWidth, 1);
    const int height = std::max(mViewportHeight, 1);

    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &mColorTexture);
    glBindTexture(GL_TEXTURE_2D, mColorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists; the default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture, 0);
    // The active unit keeps the texture it had (unit 0 holds the default texture).
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    glGenRenderbuffers(1, &mRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              mRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        TV_ENGINE_LOG()->error("ERROR::CAMERA::Initialize::ICOMPLETE_FRAMEBUFFER!");
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Camera::AddYaw(float amount)
{
    // An amount of 10 with sensitivity 5 and a frame of 0.016 s adds 0.8 degrees.
    mYaw += FrameSeconds() * (amount * mSensitivity);
    if (mYaw > 360.0f || mYaw < -360.0f)
        mYaw = 0.0f;
}

void Camera::AddPitch(float amount)
{
    // The limit keeps front away from the default world up, where CameraVectors finds no side
    // direction.
    mPitch = std::clamp(mPitch + FrameSeconds() * (amount * mSensitivity), -80.0f, 80.0f);
}

void Camera::Move(int direction, float amount)
{
    const float s = amount * FrameSeconds();
    switch (direction)
    {
    case 0:
        mPosition = mPosition + mFront * s;
        break;
    case 1:
        mPosition = mPosition - mFront * s;
        break;
    case 2:
        mPosition = mPosition - mRight * s;
        break;
    case 3:
        mPosition = mPosition + mRight * s;
        break;
    case 4:
        // This is the camera's own up, which tilts with pitch, not world up.
        mPosition = mPosition + mUp * s;
        break;
    case 5:
        mPosition = mPosition - mUp * s;
        break;
    default:
        break;
    }
}

void Camera::Release()
{
    // A camera that was never initialised holds zeros and makes no GL call; zeroing the names
    // below makes a second Release do nothing.
    if (mFramebuffer)
        glDeleteFramebuffers(1, &mFramebuffer);
    if (mColorTexture)
        glDeleteTextures(1, &mColorTexture);
    if (mRenderbuffer)
        glDeleteRenderbuffers(1, &mRenderbuffer);
    mFramebuffer = mColorTexture = mRenderbuffer = 0;
}

} // namespace TolvekEngine
