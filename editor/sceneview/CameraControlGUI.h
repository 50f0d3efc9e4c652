#pragma once

#include "editor/BaseWindow.h"

namespace TolvekEditor
{

// The editor camera's settings ("CameraControl"): which camera, position, lens, angles, a
// reset, and the fog.
class CameraControlGUI : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    // The widgets, each read from and written to the editor camera.
    void Update() override;

    // The entry of the camera-type combo, taken from the camera control's index at the first
    // Update (-1 until then).
    static inline int sCameraType = -1;
};

} // namespace TolvekEditor
