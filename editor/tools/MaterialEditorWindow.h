#pragma once

#include "editor/BaseWindow.h"
#include "editor/tools/MaterialEditor.h"

namespace TolvekEditor
{

// "Edit material": the name, the class combo (a new class starts from a copy of its
// prototype), the class's panel and "Add", "Update", "Close".
class MaterialEditorWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

private:
    // The panel of the edited class, drawn when the material is of that class.
    void DrawPanel(MaterialEditor& editor);

    char mNameBuffer[MaterialEditor::kNameSize] = {};
    // One path buffer per texture field of every panel, kept for the whole run.
    char mBlinnDiffuse[MaterialEditor::kPathSize] = {};
    char mBlinnSpecular[MaterialEditor::kPathSize] = {};
    char mPbrTexture[5][MaterialEditor::kPathSize] = {};
    char mPbrAlbedo[4][MaterialEditor::kPathSize] = {};
    char mTexture2D[MaterialEditor::kPathSize] = {};
    char mAlbedoTexture[MaterialEditor::kPathSize] = {};
};

} // namespace TolvekEditor
