#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/CameraPathFile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct CameraComponent;
class Transform;

namespace TolvekEngine
{

// The GL objects made for one camera entity.
struct CameraBuffers
{
    uint32_t mFramebuffer = 0;
    uint32_t mRenderbuffer = 0;
    uint32_t mColorTexture = 0;
};

// The scene's cameras: a framebuffer per camera entity, their matrices every frame, the one
// active camera the game scene is drawn through, and the playback of camera paths.
class CameraManager
{
public:
    static CameraManager& GetInstance();

    CameraManager();

    // The frame's FrameStep::Cameras, for every entity with a camera and a Transform: a framebuffer
    // for a camera that has none of its own, another for one whose changed flag is set, the
    // active-camera rules, then its view, perspective and orthographic matrices.
    void Update();
    // (Re)creates the entity's framebuffer: RGB colour texture and depth24/stencil8
    // renderbuffer of max x by max y (the window's size with main screen on). The objects
    // recorded for the entity are deleted first, never those of another entity.
    void InitializeFramebuffer(CameraComponent& camera, int entity);
    // After a window resize: InitializeFramebuffer for every camera entity.
    void ResizeFramebuffers();
    // The entity becomes the active camera; when one was active before, every other camera's
    // active flag is cleared.
    void SetActiveCamera(int entity);
    // Deletes every recorded GL object, empties the record; no camera is active.
    void Clear();
    // Starts path index from its first key: only a path of two keys or more can play. Returns
    // whether playback started.
    bool StartCameraMovement(int pathIndex);
    // One playback step of 0.0166667 s on the active camera, while mPlaying.
    void PlayCameraMovement();

    // Writes the paths as a camera-movement file, whole; false (logged) when it cannot.
    static bool SaveCameraMovement(const std::string& path, const std::vector<CameraPath>& paths);
    // Replaces paths by the file's; false (logged) when the file cannot be read or is
    // malformed, with paths untouched.
    static bool LoadCameraMovement(const std::string& path, std::vector<CameraPath>& paths);

    // The front of a camera from its Transform's Euler angles; angles out of range become 0
    // and are written back.
    static void ComputeFront(Transform& transform, float3& front);
    // Front (from the Transform when asked), right, up and the view matrix from eye. A front
    // that gives no usable frame keeps the camera's last vectors and view matrix.
    static void UpdateViewMatrix(CameraComponent& camera, Transform& transform, const float3& eye,
                                 bool frontFromTransform);
    static void UpdatePerspective(CameraComponent& camera);
    static void UpdateOrthographic(CameraComponent& camera);

    std::unordered_map<int, CameraBuffers> mFramebuffers;
    bool mPlaying = false;
    int mKeyIndex = -1;
    int mPathIndex = -1;
    // The key the current move starts from; its duration counts down the segment.
    CameraKey mFromKey;
    std::vector<CameraPath> mPaths;
    int mActiveCamera = -1;
    float mSegmentDuration = 1.0f;

private:
    void DeleteRecorded(int entity);
};

// Places the camera's Transform on a sphere around the target: follow distance away, at the
// camera's pitch, turned by the angle around the player plus the target's yaw.
void OrbitCameraAroundTarget(CameraComponent& camera, Transform& cameraTransform,
                             const Transform& target);

// The step of a camera path's playback, in seconds.
inline constexpr float kCameraPathStep = 0.0166667f;

} // namespace TolvekEngine
