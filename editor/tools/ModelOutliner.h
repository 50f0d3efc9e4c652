#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>

namespace TolvekEditor
{

// "ModelOutliner": the loaded models by id with a filter, "Edit" and "Delete" on each one's
// right-click menu, each a drag source of its id; "Add Model", "Load All" and "Browse..."
// (also a drop target: a dropped source model starts a new model).
class ModelOutliner : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

private:
    ImGuiTextFilter mFilter;
};

} // namespace TolvekEditor
