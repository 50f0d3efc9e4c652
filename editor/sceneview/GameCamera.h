#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>

namespace TolvekEditor
{

// The scene through the game's active camera, shown while "Show?" is ticked.
class GameCamera : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    // The checkbox; when ticked, the base fields, the 16:9 fit, and either the scene drawn
    // through the active camera entity or the text telling how to get one.
    void Update() override;

    // Whether the game view is drawn.
    static inline bool sShow = false;

    ImVec2 mImageSize{0.0f, 0.0f};
};

} // namespace TolvekEditor
