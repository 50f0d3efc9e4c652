/*
 * Keeps a framebuffer and current matrices for each entity that has both a CameraComponent and a
 * Transform, and plays camera paths on the active one. Update first makes sure a camera owns its
 * target, then settles which camera is active, then rebuilds the matrices. PlayCameraMovement
 * writes a position and a front into the components, and the next UpdateViewMatrix turns them into
 * a view matrix. mFramebuffers, keyed by entity, records ownership: GL objects are deleted through
 * it and not through the names in a component, which may be copies.
 */
#include "engine/graphics/CameraManager.h"

#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/math/VectorOps.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderEngine.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{
namespace
{

EntityRegistry& Registry()
{
    return ECSWorld::GetInstance().mRegistry;
}

// A stored target size GL can make: 1 up to the largest renderbuffer, with a warning when the
// stored value had to give way.
int UsableTargetSize(int stored, const char* what)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // std::clamp needs an upper bound no smaller than its lower one, hence the std::max around the
    // queried limit. A stored 0, as from a minimised window, becomes 1 and is logged.
    const int usable = std::clamp(stored, 1, std::max(largest, 1));
    if (usable != stored)
        TV_ENGINE_LOG()->warn(
            "CameraManager::InitializeFramebuffer ({0} {1} OUT OF RANGE): using {2}", what, stored,
            usable);
    return usable;
}

// A duration that cannot time a segment counts as none: the segment ends on the next step.
float UsableDuration(float duration)
{
    // An infinite duration would never count down, and NaN would spread into the interpolated
    // position.
    return std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
}

float3 WorldUpOf(const CameraComponent& camera)
{
    // Index 1 selects z as world up; any other index selects y.
    return camera.mWorldUp.GetSelectedIndex() == 1 ? float3{0.0f, 0.0f, 1.0f}
                                                   : float3{0.0f, 1.0f, 0.0f};
}

} // namespace

CameraManager& CameraManager::GetInstance()
{
    return RenderEngine::GetInstance().mCameraManager;
}

CameraManager::CameraManager()
{
    mFramebuffers.max_load_factor(1.0f);
}

void CameraManager::Update()
{
    // Making targets needs GL, so nothing happens until the render engine is initialised.
    if (!RenderEngine::GetInstance().mInitialised)
        return;
    auto& registry = Registry();
    // A camera whose entity went away cannot be drawn through, and its id may come back as
    // another entity.
    if (mActiveCamera != -1 && !(registry.HasComponent<CameraComponent>(mActiveCamera) &&
                                 registry.HasComponent<Transform>(mActiveCamera)))
        mActiveCamera = -1;

    const auto view = registry.GetView<CameraComponent, Transform>();
    for (auto it = view.begin(); it != view.end(); ++it)
    {
        const int entity = it.GetEntity();
        CameraComponent& camera = it.Get<CameraComponent>();
        Transform& transform = it.Get<Transform>();
        const auto recorded = mFramebuffers.find(entity);
        // A copy of another entity's camera carries that entity's names: it needs its own.
        const bool ownTarget =
            recorded != mFramebuffers.end() && recorded->second.mFramebuffer == camera.mFramebuffer;
        // A missing record counts as not owning a target, so after Clear the next Update gives the
        // camera a new one.
        if (!camera.mInitialized || !ownTarget)
        {
            InitializeFramebuffer(camera, entity);
            camera.mInitialized = true;
            // If two cameras are flagged while none is active, the first one visited becomes
            // active, then the second makes SetActiveCamera clear the first one's flag, so the
            // second wins.
            if (camera.mIsActive)
                SetActiveCamera(entity);
        }
        // The changed flag is only read here; each Update that finds it set rebuilds the target.
        if (registry.IsDirty<CameraComponent>(entity))
        {
            InitializeFramebuffer(camera, entity);
            if (camera.mIsActive)
                SetActiveCamera(entity);
        }
        // The matrices come last because building the target may replace max x and max y with the
        // window's size, and both projections read them.
        UpdateViewMatrix(camera, transform, transform.mPosition, camera.mFrontFromTransform);
        UpdatePerspective(camera);
        UpdateOrthographic(camera);
    }
}

void CameraManager::DeleteRecorded(int entity)
{
    // An entity's first initialisation finds no record and leaves GL alone.
    const auto it = mFramebuffers.find(entity);
    if (it == mFramebuffers.end())
        return;
    glDeleteFramebuffers(1, &it->second.mFramebuffer);
    glDeleteRenderbuffers(1, &it->second.mRenderbuffer);
    glDeleteTextures(1, &it->second.mColorTexture);
    mFramebuffers.erase(it);
}

void CameraManager::InitializeFramebuffer(CameraComponent& camera, int entity)
{
    // This has to run before the new record is stored further down, since that overwrites the old
    // names.
    DeleteRecorded(entity);
    if (camera.mUseMainScreen)
    {
        const auto& app = TolvekApplication::GetInstance();
        camera.mMinX = 0;
        camera.mMinY = 0;
        camera.mMaxX = app.mWidth;
        camera.mMaxY = app.mHeight;
    }
    // Max x and max y are used as the size itself. The clamped values go only to the storage
    // calls; the component keeps its own, which the projections read.
    const int width = UsableTargetSize(camera.mMaxX, "WIDTH");
    const int height = UsableTargetSize(camera.mMaxY, "HEIGHT");

    glGenFramebuffers(1, &camera.mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, camera.mFramebuffer);
    // The active unit's texture is remembered and bound again below, so a rebuild leaves that
    // binding as it was.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &camera.mColorTexture);
    glBindTexture(GL_TEXTURE_2D, camera.mColorTexture);
    // Four bytes a texel: software rasterisers write three-byte texels on a slow path. The
    // screen pass reads only the colour channels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and the default minifying filter would make the texture incomplete
    // when the target is sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           camera.mColorTexture, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glGenRenderbuffers(1, &camera.mRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, camera.mRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              camera.mRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        TV_ENGINE_LOG()->error("ERROR::CAMERA::Initialize::ICOMPLETE_FRAMEBUFFER!");
    // An incomplete framebuffer is recorded too: its names stay available for deletion, and Update
    // sees it as the camera's own instead of rebuilding it every frame.
    mFramebuffers[entity] = {camera.mFramebuffer, camera.mRenderbuffer, camera.mColorTexture};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void CameraManager::ResizeFramebuffers()
{
    if (!RenderEngine::GetInstance().mInitialised)
        return;
    const auto view = Registry().GetView<CameraComponent, Transform>();
    // Cameras of a fixed size are rebuilt as well, at the same dimensions; those on the main
    // screen pick up the new window size inside InitializeFramebuffer.
    for (auto it = view.begin(); it != view.end(); ++it)
        InitializeFramebuffer(it.Get<CameraComponent>(), it.GetEntity());
}

// The entity's own mIsActive is left as it is, and with no camera active before, no flag is
// touched.
void CameraManager::SetActiveCamera(int entity)
{
    if (mActiveCamera != -1)
    {
        const auto view = Registry().GetView<CameraComponent, Transform>();
        for (auto it = view.begin(); it != view.end(); ++it)
        {
            if (it.GetEntity() != entity)
                it.Get<CameraComponent>().mIsActive = false;
        }
    }
    mActiveCamera = entity;
}

void CameraManager::Clear()
{
    // Before the engine is initialised no GL call is made, yet the record and the active camera
    // are still reset.
    if (RenderEngine::GetInstance().mInitialised)
    {
        for (auto& [entity, buffers] : mFramebuffers)
        {
            glDeleteFramebuffers(1, &buffers.mFramebuffer);
            glDeleteRenderbuffers(1, &buffers.mRenderbuffer);
            glDeleteTextures(1, &buffers.mColorTexture);
        }
    }
    mFramebuffers.clear();
    mActiveCamera = -1;
}

bool CameraManager::StartCameraMovement(int pathIndex)
{
    // The order of the tests matters: a negative index is rejected before the cast, which would
    // turn -1 into a huge value, and the bound is checked before the path is indexed.
    if (pathIndex < 0 || static_cast<std::size_t>(pathIndex) >= mPaths.size() ||
        mPaths[static_cast<std::size_t>(pathIndex)].size() < 2)
        return false;
    const CameraPath& path = mPaths[static_cast<std::size_t>(pathIndex)];
    mPlaying = true;
    mPathIndex = pathIndex;
    // Key 0 is the start and key 1 the first target. mFromKey is a copy, so counting its duration
    // down leaves the stored path unchanged, while mSegmentDuration keeps the full length for the
    // ratio.
    mKeyIndex = 1;
    mFromKey = path[0];
    mSegmentDuration = path[0].mDuration;
    return true;
}

// Each call advances by the fixed kCameraPathStep, not by the frame time, and mPlaying is not
// consulted here.
void CameraManager::PlayCameraMovement()
{
    auto& registry = Registry();
    const int entity = mActiveCamera;
    if (!registry.HasComponent<Transform>(entity) ||
        !registry.HasComponent<CameraComponent>(entity))
        return;
    // mPaths can change after playback has started, so both indices are checked on each step; the
    // initial -1 stops here too.
    if (mPathIndex < 0 || static_cast<std::size_t>(mPathIndex) + 1 > mPaths.size())
        return;
    const CameraPath& path = mPaths[static_cast<std::size_t>(mPathIndex)];
    if (mKeyIndex < 0 || static_cast<std::size_t>(mKeyIndex) + 1 > path.size())
        return;

    const CameraKey& key = path[static_cast<std::size_t>(mKeyIndex)];
    // With a duration of 0.05, the first step leaves about 0.0333 and gives t = 1/3, the second
    // gives 2/3, and the third falls just below 0, so it switches keys and moves nothing.
    const float remaining = UsableDuration(mFromKey.mDuration) - kCameraPathStep;
    mFromKey.mDuration = remaining;
    const float segment = UsableDuration(mSegmentDuration);
    // A segment without a usable duration fails this test at once, which also keeps the division
    // below away from 0.
    if (remaining >= 0.0f && segment > 0.0f)
    {
        const float t = (segment - remaining) / segment;
        Transform& transform = registry.GetComponent<Transform>(entity);
        transform.mPosition = mFromKey.mPosition + (key.mPosition - mFromKey.mPosition) * t;
        transform.mDirty = true;
        CameraComponent& camera = registry.GetComponent<CameraComponent>(entity);
        // The blend of two looks need not have unit length; UpdateViewMatrix normalises it.
        camera.mFront = mFromKey.mLook + (key.mLook - mFromKey.mLook) * t;
        // The path steers the front now; the Transform's angles no longer do.
        camera.mFrontFromTransform = false;
        return;
    }
    // The target key becomes the new start, and its own duration times the segment that follows.
    mFromKey = key;
    mSegmentDuration = key.mDuration;
    // With three keys, index 1 moves on to 2; at index 2 the test is 3 < 4, so playback ends.
    if (path.size() < static_cast<std::size_t>(mKeyIndex) + 2)
        mPlaying = false;
    else
        ++mKeyIndex;
}

bool CameraManager::SaveCameraMovement(const std::string& path,
                                       const std::vector<CameraPath>& paths)
{
    if (!WriteFileWhole(path, WriteCameraPathFile(paths)))
    {
        TV_ENGINE_LOG()->error("CameraManager::SaveCameraMovement (UNABLE TO SAVE FILE): {0}",
                               path);
        return false;
    }
    return true;
}

// The result goes into the caller's list, so mPaths changes only when it is the list passed in.
bool CameraManager::LoadCameraMovement(const std::string& path, std::vector<CameraPath>& paths)
{
    std::string bytes;
    if (!ReadFileWhole(path, bytes))
    {
        TV_ENGINE_LOG()->error("CameraManager::LoadCameraMovement (UNABLE TO LOAD FILE): {0}",
                               path);
        return false;
    }
    TV_ENGINE_LOG()->info("Loading Camera Movement from: {0}", path);
    std::string error, warning;
    if (!ReadCameraPathFile(bytes, paths, error, warning))
    {
        TV_ENGINE_LOG()->error("CameraManager::LoadCameraMovement (MALFORMED FILE): {0}", path);
        TV_ENGINE_LOG()->error("{0}", error);
        return false;
    }
    // A warning does not fail the load: the paths have been read and the result stays true.
    if (!warning.empty())
        TV_ENGINE_LOG()->warn("CameraManager::LoadCameraMovement: {0} ({1})", warning, path);
    return true;
}

void CameraManager::ComputeFront(Transform& transform, float3& front)
{
    float3& angles = transform.mRotation;
    // The negated form also catches NaN, for which both comparisons are false. An angle out of
    // range is reset, not wrapped: a y of 370 becomes 0, not 10.
    if (!(angles.x >= -180.0f && angles.x <= 180.0f))
        angles.x = 0.0f;
    if (!(angles.y >= -360.0f && angles.y <= 360.0f))
        angles.y = 0.0f;
    if (!(angles.z >= -180.0f && angles.z <= 180.0f))
        angles.z = 0.0f;
    // x acts as pitch and y as yaw, as in CameraVectors. z has no effect on the front but does
    // enter the quaternion.
    const float x = angles.x * kCameraDegreesToRadians;
    const float y = angles.y * kCameraDegreesToRadians;
    front = {std::cos(y) * std::cos(x), std::sin(x), std::sin(y) * std::cos(x)};
    transform.mDirty = true;
    EulerDegreesToQuat(angles, transform.mQuat);
}

void CameraManager::UpdateViewMatrix(CameraComponent& camera, Transform& transform,
                                     const float3& eye, bool frontFromTransform)
{
    float3 front = camera.mFront;
    if (frontFromTransform)
        ComputeFront(transform, front);
    const float3 worldUp = WorldUpOf(camera);
    const float3 unitFront = Normalize(front);
    // Between unit vectors the length of this product is the sine of their angle, so a front of
    // (0, 2, 0) with y as world up gives 0 and is turned away below.
    const float3 side = Cross(unitFront, worldUp);
    // A zero, broken or upright front gives no camera frame: the last one stays.
    if (!IsFinite(front) || Length(front) <= 0.0f || !IsFinite(side) || Length(side) < 1e-6f)
        return;
    camera.mFront = unitFront;
    camera.mRight = Normalize(side);
    // A front of (0, 0, -1) with y as world up gives right (1, 0, 0) and up (0, 1, 0).
    camera.mUp = Normalize(Cross(camera.mRight, camera.mFront));
    // A position that is not finite keeps the last view matrix, although the three vectors have
    // already been updated.
    if (!IsFinite(eye))
        return;
    camera.mViewMatrix = LookAtMatrix(eye, camera.mFront, camera.mUp);
}

void CameraManager::UpdatePerspective(CameraComponent& camera)
{
    // The result can be ignored: on failure the matrix is untouched, so a camera of zero size
    // keeps its last projection.
    PerspectiveMatrix(camera.mFov, camera.mMaxX, camera.mMaxY, camera.mNear, camera.mFar,
                      camera.mPerspectiveMatrix);
}

void CameraManager::UpdateOrthographic(CameraComponent& camera)
{
    // Both sizes are divisors in OrthographicMatrix, which does not test them itself.
    if (camera.mMaxX > 0 && camera.mMaxY > 0)
        camera.mOrthographicMatrix = OrthographicMatrix(camera.mMaxX, camera.mMaxY);
}

void OrbitCameraAroundTarget(CameraComponent& camera, Transform& cameraTransform,
                             const Transform& target)
{
    const float pitch = camera.mPitch;
    const float yaw = camera.mAngleAroundPlayer + target.mRotation.y;
    const float distance = camera.mFollowDist;
    const float p = pitch * kCameraDegreesToRadians;
    const float y = yaw * kCameraDegreesToRadians;
    const float horizontal = std::cos(p) * distance;
    // The distance splits into a height and a part in the xz plane. A target at the origin with a
    // total yaw of 0, pitch 30 and distance 10 puts the camera at about (0, 5, -8.66).
    cameraTransform.mPosition = {target.mPosition.x - std::sin(y) * horizontal,
                                 target.mPosition.y + std::sin(p) * distance,
                                 target.mPosition.z - std::cos(y) * horizontal};
    // The angles used for the placement are stored as well, and the quaternion is derived from
    // them so that the two agree.
    cameraTransform.mRotation = {pitch, yaw, 0.0f};
    cameraTransform.mDirty = true;
    EulerDegreesToQuat(cameraTransform.mRotation, cameraTransform.mQuat);
}

} // namespace TolvekEngine
