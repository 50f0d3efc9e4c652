#pragma once

#include "engine/core/math/MathTypes.h"

#include <cstdint>

namespace TolvekEngine
{

// Degrees to radians, as every camera computes it (slightly below pi / 180).
inline constexpr float kCameraDegreesToRadians = 0.01745328f;

// The right-handed look-at matrix from eye along front, with up as the camera's up vector: the
// second row of the translation uses up itself, which callers keep orthonormal to the other
// two axes.
float4x4 LookAtMatrix(const float3& eye, const float3& front, const float3& up);

// A perspective projection of a vertical field of view (degrees) over width x height; false,
// and out untouched, when width or height is not above 0.
bool PerspectiveMatrix(float fovDegrees, int width, int height, float nearPlane, float farPlane,
                       float4x4& out);

// The orthographic projection of the 2D passes in pixels: left 0, right width, bottom 0, top
// height, near 0, far 100.
float4x4 OrthographicMatrix(int width, int height);

// Front, right and up from yaw and pitch (degrees) around worldUp. False, and the outputs
// untouched, when the result is not a usable frame (front parallel to world up, or not finite).
bool CameraVectors(float yawDegrees, float pitchDegrees, const float3& worldUp, float3& front,
                   float3& right, float3& up);

// One of the render engine's own cameras (camera 0 is the editor camera): a position steered by
// yaw, pitch and moves, its matrices, fog values and a framebuffer of its viewport's size.
class Camera
{
public:
    // A camera at (0, 0, 0) looking down -z with a 1 x 1 viewport.
    Camera();
    // Sets the viewport (x, y, width, height), position and world up, then computes the vectors
    // from yaw and pitch, which replaces the given front.
    Camera(const int viewport[4], const float3& position, const float3& front,
           const float3& worldUp);

    // Front, right and up from yaw and pitch; a pitch that gives no usable frame keeps the last.
    void UpdateVectors();
    // UpdateVectors, then the view matrix from position, front and up.
    void UpdateViewMatrix();
    const float4x4& GetViewMatrix();
    // The perspective matrix for the viewport; nothing when its width or height is 0 or less.
    void UpdatePerspective();
    void UpdateOrthographic();
    // (Re)creates the framebuffer: RGB colour texture and depth24/stencil8 renderbuffer of the
    // viewport's size (the window's when mUseWindowSize); an incomplete framebuffer is logged.
    void Initialize();
    // Turn by amount x sensitivity x the frame time; a yaw beyond +-360 starts again at 0 and
    // pitch stays within +-80.
    void AddYaw(float amount);
    void AddPitch(float amount);
    // Moves by amount x the frame time along front (0), -front (1), -right (2), right (3),
    // up (4) or -up (5); another direction does nothing.
    void Move(int direction, float amount);
    // Deletes the GL objects; the context has to be current.
    void Release();

    float mSensitivity = 5.0f;
    float3 mWorldUp{0.0f, 1.0f, 0.0f};
    float3 mPosition;
    float3 mUp{0.0f, 1.0f, 0.0f};
    float3 mFront{0.0f, 0.0f, -1.0f};
    float3 mRight{1.0f, 0.0f, 0.0f};
    float mPitch = -7.0f;
    float mYaw = 0.0f;
    float mRoll = 0.0f;
    float mFov = 45.0f;
    float mNear = 0.1f;
    float mFar = 1000.0f;
    bool mUseWindowSize = false;
    float4x4 mViewMatrix;
    float4x4 mOrthographicMatrix;
    float4x4 mPerspectiveMatrix;
    int32_t mViewportX = 0;
    int32_t mViewportY = 0;
    int32_t mViewportWidth = 1;
    int32_t mViewportHeight = 1;
    float mFogDensity = 0.01f;
    float4 mFogColor{0.0f, 1.0f, 1.0f, 1.0f};
    bool mFogActive = false;
    bool mFogPerVertex = false;
    uint32_t mFramebuffer = 0;
    uint32_t mRenderbuffer = 0;
    uint32_t mColorTexture = 0;
};

} // namespace TolvekEngine
