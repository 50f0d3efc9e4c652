/*
 * Checks camera mathematics on plain values, with no window or framebuffer: view and projection
 * matrices, yaw and pitch limits, movement, the orbit around a target and the fallback for
 * unusable directions. The fixture tests drive the Camera class, whose turns and moves scale with
 * frame time, so the fixture fixes that time. The remaining tests call the functions that work on
 * a CameraComponent and a Transform. Matrices are indexed column first, then row, and a zero yaw
 * faces +x. Changing an angle field has no effect on vectors or matrices until the matching update
 * method is called.
 */
#include "engine/graphics/Camera.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/CameraManager.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace TolvekEngine;

namespace
{

// Multiplies the matrix by a column vector. The first index is the column, so m[3] holds the
// translation.
float4 Apply(const float4x4& m, const float4& v)
{
    float4 out;
    for (int r = 0; r < 4; ++r)
        out[r] = m[0][r] * v.x + m[1][r] * v.y + m[2][r] * v.z + m[3][r] * v.w;
    return out;
}

// Where a world point lands in normalised device coordinates.
float3 ToScreen(const float4x4& projection, const float4x4& view, const float3& p)
{
    // The view goes first, then the projection. The division by w needs a point off the camera's
    // own plane, where w would be zero.
    const float4 clip = Apply(projection, Apply(view, {p.x, p.y, p.z, 1.0f}));
    return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
}

// In order: x, y, width, height.
constexpr int kViewport[4] = {0, 0, 160, 120};

// Frame time of one second, so that turns and moves take their amounts as they are.
class CameraMaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& timings = TimeSystem::GetInstance().mTimings;
        // The time system is shared by the whole process, so the real frame time is kept here and
        // put back in TearDown.
        mSaved = timings[0];
        timings[0] = 1000000000;
    }
    void TearDown() override { TimeSystem::GetInstance().mTimings[0] = mSaved; }
    int64_t mSaved = 0;
};

} // namespace

TEST_F(CameraMaths, ACameraFacingXSeesAheadInTheMiddleAndUpAbove)
{
    // The front passed in is +z, yet the camera looks along +x, because the front is worked out
    // from yaw and pitch.
    Camera camera(kViewport, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    // A new camera is tilted down, which would move the point straight ahead off the centre.
    camera.mPitch = 0.0f;
    camera.UpdateViewMatrix();
    camera.UpdatePerspective();
    const float3 ahead = ToScreen(camera.mPerspectiveMatrix, camera.mViewMatrix, {5, 0, 0});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    // The half height at distance 5 is about 2.071, so a point one unit up lands at 1 / 2.071 =
    // 0.483.
    const float3 above = ToScreen(camera.mPerspectiveMatrix, camera.mViewMatrix, {5, 1, 0});
    EXPECT_NEAR(above.x, 0.0f, 1e-5f);
    // tan(22.5 degrees) x 5 is the half height at that distance.
    EXPECT_NEAR(above.y, 1.0f / (5.0f * std::tan(22.5f * 3.14159265f / 180.0f)), 1e-3f);
    const float3 right = ToScreen(camera.mPerspectiveMatrix, camera.mViewMatrix, {5, 0, 1});
    EXPECT_GT(right.x, 0.0f) << "+z is to the right of a camera facing +x";
    // Behind the camera w is negative, and dividing by it pushes the depth above 1.
    const float3 behind = ToScreen(camera.mPerspectiveMatrix, camera.mViewMatrix, {-5, 0, 0});
    EXPECT_GT(behind.z, 1.0f) << "behind the camera is outside the depth range";
}

TEST_F(CameraMaths, TheOrthographicMatrixMapsTheWindowToTheCorners)
{
    Camera camera(kViewport, {}, {}, {0.0f, 1.0f, 0.0f});
    camera.UpdateOrthographic();
    // Window coordinates map with (0, 0) at the lower left: x = 160 gives 160 x 2/160 - 1 = 1.
    const float4 low = Apply(camera.mOrthographicMatrix, {0.0f, 0.0f, 0.0f, 1.0f});
    const float4 high = Apply(camera.mOrthographicMatrix, {160.0f, 120.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(low.x, -1.0f);
    EXPECT_FLOAT_EQ(low.y, -1.0f);
    EXPECT_FLOAT_EQ(high.x, 1.0f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    // -0.02 is -2/100, so the depth range is 100 units long.
    EXPECT_FLOAT_EQ(camera.mOrthographicMatrix[2][2], -0.02f);
}

TEST_F(CameraMaths, ANewCameraLooksDownSevenDegreesWhateverFrontItWasGiven)
{
    Camera camera(kViewport, {-30.0f, 7.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    // Degrees are turned to radians with a rounded factor, giving about -0.1222, so the front is
    // near (0.9925, -0.1219, 0).
    const float p = -7.0f * 0.01745328f;
    EXPECT_FLOAT_EQ(camera.mFront.x, std::cos(p));
    EXPECT_FLOAT_EQ(camera.mFront.y, std::sin(p));
    EXPECT_NEAR(camera.mFront.z, 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ(camera.mSensitivity, 5.0f);
    EXPECT_FLOAT_EQ(camera.mFov, 45.0f);
    // The constructor creates no GL object, so the name stays 0.
    EXPECT_EQ(camera.mFramebuffer, 0u);
}

TEST_F(CameraMaths, YawBeyondAFullTurnStartsAtZeroAndPitchStaysWithinEighty)
{
    Camera camera(kViewport, {}, {}, {0.0f, 1.0f, 0.0f});
    camera.mYaw = 359.0f;
    // AddYaw multiplies by the sensitivity and the frame time, so dividing by the sensitivity here
    // adds exactly 2 degrees. The sum of 361 is reset to 0, not wrapped to 1.
    camera.AddYaw(2.0f / camera.mSensitivity);
    EXPECT_FLOAT_EQ(camera.mYaw, 0.0f);
    camera.mYaw = -359.0f;
    camera.AddYaw(-2.0f / camera.mSensitivity);
    EXPECT_FLOAT_EQ(camera.mYaw, 0.0f);
    camera.AddYaw(1.0f);
    // 1 x sensitivity 5 x one second = 5 degrees.
    EXPECT_FLOAT_EQ(camera.mYaw, 5.0f);

    // From -7 the amounts, times 5, lead to 80, 80, -80, -80 and then 20: the excess is cut off at
    // the limit and not remembered.
    for (float amount : {1000.0f, 3.0f, -1000.0f, -3.0f, 20.0f})
    {
        camera.AddPitch(amount);
        EXPECT_GE(camera.mPitch, -80.0f);
        EXPECT_LE(camera.mPitch, 80.0f);
    }
    camera.mPitch = 0.0f;
    camera.AddPitch(1000.0f);
    EXPECT_FLOAT_EQ(camera.mPitch, 80.0f);
}

TEST_F(CameraMaths, MovesFollowTheCamerasAxes)
{
    Camera camera(kViewport, {}, {}, {0.0f, 1.0f, 0.0f});
    // Levelled first, otherwise moving forward would also go down.
    camera.mPitch = 0.0f;
    camera.UpdateVectors();
    // Directions 0 to 5 are forward, back, left, right, up and down. The values 6 and -1 stand for
    // unknown directions, which must leave the camera in place.
    const struct
    {
        int direction;
        float3 expected;
    } cases[] = {{0, {2, 0, 0}}, {1, {-2, 0, 0}}, {2, {0, 0, -2}}, {3, {0, 0, 2}},
                 {4, {0, 2, 0}}, {5, {0, -2, 0}}, {6, {0, 0, 0}},  {-1, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        camera.mPosition = {};
        camera.Move(c.direction, 2.0f);
        EXPECT_NEAR(camera.mPosition.x, c.expected.x, 1e-5f) << c.direction;
        EXPECT_NEAR(camera.mPosition.y, c.expected.y, 1e-5f) << c.direction;
        EXPECT_NEAR(camera.mPosition.z, c.expected.z, 1e-5f) << c.direction;
    }
}

TEST_F(CameraMaths, AZeroHeightKeepsThePerspective)
{
    Camera camera(kViewport, {}, {}, {0.0f, 1.0f, 0.0f});
    camera.UpdatePerspective();
    const float4x4 before = camera.mPerspectiveMatrix;
    // The aspect ratio divides by the height, so the update has to leave the old matrix alone, bit
    // for bit.
    camera.mViewportHeight = 0;
    camera.UpdatePerspective();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(camera.mPerspectiveMatrix.Data()[i], before.Data()[i]);
    EXPECT_FLOAT_EQ(before[2][3], -1.0f);
    // The view is wider than high, so x is scaled by 120/160 = 0.75 of y, and shapes keep their
    // proportions.
    EXPECT_FLOAT_EQ(before[0][0], before[1][1] * 120.0f / 160.0f);
}

// A pitch straight up leaves no side direction: the camera keeps its last frame, no NaN.
TEST_F(CameraMaths, AnUprightPitchKeepsTheLastVectors)
{
    Camera camera(kViewport, {}, {}, {0.0f, 1.0f, 0.0f});
    camera.UpdateViewMatrix();
    const float4x4 view = camera.mViewMatrix;
    // Written directly to the field, because AddPitch would stop at 80.
    camera.mPitch = 90.0f;
    camera.UpdateViewMatrix();
    EXPECT_TRUE(IsFinite(camera.mFront));
    EXPECT_TRUE(IsFinite(camera.mRight));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(camera.mViewMatrix.Data()[i]));
    EXPECT_NEAR(camera.mViewMatrix[0][0], view[0][0], 1e-3f);
}

TEST(CameraComponentMaths, OutOfRangeAnglesAreResetAndWrittenBack)
{
    Transform transform;
    // 200 is outside the range for x and goes to 0, not to -160, while the valid y of 30 stays.
    // The front is then (cos 30, 0, sin 30), about (0.866, 0, 0.5).
    transform.mRotation = {200.0f, 30.0f, 0.0f};
    transform.mDirty = false;
    float3 front;
    CameraManager::ComputeFront(transform, front);
    const float y = 30.0f * 0.01745328f;
    EXPECT_FLOAT_EQ(front.x, std::cos(y));
    EXPECT_FLOAT_EQ(front.y, 0.0f);
    EXPECT_FLOAT_EQ(front.z, std::sin(y));
    EXPECT_FLOAT_EQ(transform.mRotation.x, 0.0f);
    EXPECT_FLOAT_EQ(transform.mRotation.y, 30.0f);
    // The rotation was corrected, so the transform must be marked as changed and its quaternion
    // rebuilt from the corrected angles.
    EXPECT_TRUE(transform.mDirty);
    Quaternion expected;
    EulerDegreesToQuat({0.0f, 30.0f, 0.0f}, expected);
    EXPECT_FLOAT_EQ(transform.mQuat.y, expected.y);
    EXPECT_FLOAT_EQ(transform.mQuat.w, expected.w);

    // The limits themselves are allowed: 180 for x and z, 360 for y. One degree beyond resets that
    // angle to zero, and so does NaN.
    const struct
    {
        float3 in;
        float3 out;
    } cases[] = {{{-181, 0, 0}, {0, 0, 0}}, {{180, 360, 180}, {180, 360, 180}},
                 {{0, 361, 0}, {0, 0, 0}},  {{0, -360.5f, 0}, {0, 0, 0}},
                 {{0, 0, 181}, {0, 0, 0}},  {{NAN, 0, 0}, {0, 0, 0}}};
    for (const auto& c : cases)
    {
        transform.mRotation = c.in;
        CameraManager::ComputeFront(transform, front);
        EXPECT_FLOAT_EQ(transform.mRotation.x, c.out.x);
        EXPECT_FLOAT_EQ(transform.mRotation.y, c.out.y);
        EXPECT_FLOAT_EQ(transform.mRotation.z, c.out.z);
    }
}

TEST(CameraComponentMaths, TheOrbitPlacesTheCameraBehindTheTarget)
{
    CameraComponent camera;
    camera.mPitch = 0.0f;
    camera.mAngleAroundPlayer = 0.0f;
    camera.mFollowDist = 5.0f;
    Transform cameraTransform, target;
    // Cleared so that the check below proves the orbit call raised it.
    cameraTransform.mDirty = false;
    OrbitCameraAroundTarget(camera, cameraTransform, target);
    EXPECT_NEAR(cameraTransform.mPosition.x, 0.0f, 1e-6f);
    EXPECT_NEAR(cameraTransform.mPosition.y, 0.0f, 1e-6f);
    EXPECT_NEAR(cameraTransform.mPosition.z, -5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cameraTransform.mRotation.x, 0.0f);
    EXPECT_FLOAT_EQ(cameraTransform.mRotation.y, 0.0f);
    EXPECT_TRUE(cameraTransform.mDirty);

    // Pitched up 30 degrees around a target turned by 90: above it, off along -x.
    camera.mPitch = 30.0f;
    // The camera rises by 5 x sin 30 = 2.5 to y = 4.5 and sits 5 x cos 30 = 4.33 back, at x =
    // -3.33. The target's turn of 90 degrees sends all of that distance along x, so z stays 3.
    target.mPosition = {1.0f, 2.0f, 3.0f};
    target.mRotation = {0.0f, 90.0f, 0.0f};
    OrbitCameraAroundTarget(camera, cameraTransform, target);
    EXPECT_NEAR(cameraTransform.mPosition.x, 1.0f - 5.0f * std::cos(30.0f * 0.01745328f), 1e-4f);
    EXPECT_NEAR(cameraTransform.mPosition.y, 2.0f + 2.5f, 1e-4f);
    EXPECT_NEAR(cameraTransform.mPosition.z, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cameraTransform.mRotation.y, 90.0f);
}

TEST(CameraComponentMaths, WorldUpZTurnsTheRightVector)
{
    CameraComponent camera;
    camera.mWorldUp.mSelectedIndex = 1;
    Transform transform;
    transform.mRotation = {0.0f, 0.0f, 0.0f};
    // With true the front comes from the transform's rotation, here (1, 0, 0); with false the
    // mFront already in the component is used.
    CameraManager::UpdateViewMatrix(camera, transform, transform.mPosition, true);
    // front (1, 0, 0) x (0, 0, 1) = (0, -1, 0)
    EXPECT_NEAR(camera.mRight.x, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.mRight.y, -1.0f, 1e-6f);
    EXPECT_NEAR(camera.mRight.z, 0.0f, 1e-6f);
    // Up is right x front: (0, -1, 0) x (1, 0, 0) = (0, 0, 1).
    EXPECT_NEAR(camera.mUp.z, 1.0f, 1e-6f);

    camera.mWorldUp.mSelectedIndex = 0;
    CameraManager::UpdateViewMatrix(camera, transform, transform.mPosition, true);
    // With y as the world's up, (1, 0, 0) x (0, 1, 0) = (0, 0, 1).
    EXPECT_NEAR(camera.mRight.z, 1.0f, 1e-6f);
}

// A zero, not-finite or upright front keeps the last vectors and view matrix.
TEST(CameraComponentMaths, AnUnusableFrontKeepsTheLastView)
{
    CameraComponent camera;
    Transform transform;
    transform.mPosition = {1.0f, 2.0f, 3.0f};
    // A usable front first gives a known view to compare with.
    CameraManager::UpdateViewMatrix(camera, transform, transform.mPosition, true);
    const float4x4 view = camera.mViewMatrix;
    const float3 right = camera.mRight;
    // The last one, (0, 2, 0), is finite but parallel to the world's up, so their cross product is
    // zero and gives no right vector.
    for (float3 front :
         {float3{0, 0, 0}, float3{NAN, 0, 0}, float3{0, INFINITY, 0}, float3{0, 2, 0}})
    {
        camera.mFront = front;
        CameraManager::UpdateViewMatrix(camera, transform, transform.mPosition, false);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(camera.mViewMatrix.Data()[i], view.Data()[i]);
        EXPECT_EQ(camera.mRight.z, right.z);
    }
}
