#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>
#include <string>

namespace TolvekEditor
{

// Edits the cutscene state: name, recorder (mode, entity, interval, start and end, single
// steps, debug rays), the paths (edit, remove, save to file) and the keys (edit, remove,
// update the edited path, save as a new path, the selected key's fields), and "Close".
class CutsceneEditorWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

    ImVec4 mStatusColour{0.0f, 0.0f, 0.0f, 1.0f};
    std::string mStatus = "No status";

private:
    void Succeeded(std::string message);
    void Failed(std::string message);
    void DrawRecorder();
    void DrawPaths();
    void DrawMovements();
    void DrawSelectedKey();
};

} // namespace TolvekEditor
