#pragma once

#include "editor/BaseWindow.h"
#include "editor/tools/ModelEditor.h"

namespace TolvekEditor
{

// "Add/Edit model": name, source path (typed or browsed; a source model dropped on the title
// bar fills both), "Normalize", "Add", "Update", "Close".
class ModelEditorWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

private:
    char mName[ModelEditor::kNameSize] = {};
    char mPath[ModelEditor::kPathSize] = {};
    bool mNormalize = false;
};

} // namespace TolvekEditor
