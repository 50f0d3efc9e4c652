#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>

namespace TolvekEditor
{

// "InstanceModelOutliner": the loaded instance models by id with a filter, "Edit" and
// "Delete" on each one's right-click menu, each a drag source of its id; "Add Model" (also a
// drop target: a dropped source model starts a new instance model).
class InstanceModelOutliner : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

private:
    ImGuiTextFilter mFilter;
};

// "Add/Edit instance model": name, source path (typed or browsed), material, "Add",
// "Update", "Close"; a source model dropped on the title bar fills name and path.
class InstanceModelEditorWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

private:
    char mName[128] = {};
    char mPath[512] = {};
    char mMaterial[128] = {};
};

} // namespace TolvekEditor
