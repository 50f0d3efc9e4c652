#pragma once

#include "editor/BaseWindow.h"
#include "engine/graphics/Material.h"

#include <imgui.h>
#include <memory>

namespace TolvekEditor
{

// "MaterialOutliner": the registered materials by id with a filter, "Edit" and "Delete" on
// each one's right-click menu, each a drag source of its id; "Add Material" (also a drop
// target for a material file) and "Load All".
class MaterialOutliner : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

private:
    // The deletion modal while the flag is on: "Yes" removes the waiting material (the default
    // one and an unregistered one are refused, logged), "Yes" and "Cancel" end the request.
    void RightClickAction();

    ImGuiTextFilter mFilter;
    bool mConfirmDelete = false;
    std::shared_ptr<TolvekEngine::Material> mWaiting;
};

} // namespace TolvekEditor
