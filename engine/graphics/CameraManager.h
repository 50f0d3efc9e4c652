#pragma once

#include <unordered_map>

struct CameraComponent;

namespace TolvekEngine
{

// The scene's cameras: a framebuffer per camera component and the active camera.
class CameraManager
{
public:
    static CameraManager& GetInstance();

    // The frame's FrameStep::Cameras: framebuffers for new camera components and for those whose
    // changed flag is set (the flag stays), then the camera flagged active becomes the active one.
    void Update();
    // Scene clear: every camera framebuffer goes; no camera is active.
    void Clear();
    // After a window resize: every camera framebuffer again at the new size.
    void ResizeFramebuffers();
    // The framebuffer made for the entity's camera, 0 (the window) when none.
    unsigned FramebufferOf(int entity) const;

    struct Target
    {
        unsigned mFramebuffer = 0;
        unsigned mColorTexture = 0;
        unsigned mRenderbuffer = 0;
        int mWidth = 0;
        int mHeight = 0;
    };

    int mActiveCamera = -1;
    std::unordered_map<int, Target> mTargets;

private:
    void CreateTarget(int entity, CameraComponent& camera);
    void ReleaseTarget(Target& target);
};

} // namespace TolvekEngine
