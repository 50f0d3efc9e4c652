#pragma once

#include "editor/BaseWindow.h"
#include "editor/tools/MaterialEditor.h"

#include <imgui.h>
#include <string>
#include <vector>

namespace TolvekEditor
{

// "SkyboxOutliner": the loaded skyboxes by id with a filter (a row's "Select" makes it the
// current sky), the background colour (0-255 per channel), "Add Skybox", "Load All", "Clear"
// (no sky) and "Browse..." (a skybox file loaded, not made current).
class SkyboxOutliner : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;
    // One skybox of the list; true when its menu did something.
    bool DrawSkyboxRow(int index);

private:
    ImGuiTextFilter mFilter;
    float mColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// "SkyboxEditor": a name and six face fields (images converted into texture files beside
// them); "Add" writes and loads a new skybox, "Update" rewrites a loaded one, "Close".
// Refusals show in red in the frame of the click.
class SkyboxEditor : public BaseWindow
{
public:
    SkyboxEditor(std::string title, int flags, bool open);

    void Update() override;

    std::string mName;
    // Right, left, top, bottom, front, back.
    std::vector<std::string> mFaces;

private:
    // The "Add" and "Update" actions; a refusal leaves its message for this frame.
    void Add();
    void UpdateSkybox();

    char mNameBuffer[MaterialEditor::kPathSize] = {};
    char mFaceBuffers[6][MaterialEditor::kPathSize] = {};
    const char* mMessage = nullptr;
};

} // namespace TolvekEditor
