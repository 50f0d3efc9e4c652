#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>

namespace TolvekEditor
{

// The scene view ("Camera"): the scene through the scene-view camera in a 16:9 image, the
// editor camera's mouse steering, the manipulator and picking over it, and prefab files
// dropped on it.
class CameraEditor : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    // The frame's view: base fields, keys while this window has the keyboard navigation, the
    // fit, the scene drawn and shown, the scene-view rectangle, the camera steering (unless
    // a manipulator drag runs) and the gizmo pass. The frame calls AcceptDrop right after,
    // on the image.
    void Update() override;
    // A "FILE" payload dropped on the image is instanced as a prefab, whatever the path's
    // extension; true when one was taken.
    bool AcceptDrop() override;

    // Index of the render-engine camera the view draws through: 0, or 1 when the render
    // engine has a second camera (key 9 toggles).
    static inline int sSceneCameraIndex = 0;

    ImVec2 mImageSize{0.0f, 0.0f};

private:
    // Keys 9, W, E and R on their press edge while play is off.
    static void SceneViewKeys();
};

} // namespace TolvekEditor
