#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>
#include <string>
#include <vector>

namespace TolvekEditor
{

// Lists the cutscene files of the cutscene folder ("Refresh") and opens one in the cutscene
// editor ("Edit##" + path, "Browse..." through the file dialog, or a "FILE" dropped on
// "Browse..."); "Add Cutscene" opens the editor on an empty cutscene.
class CutsceneOutliner : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;

    std::vector<std::string> mFiles;
    ImGuiTextFilter mFilter;

private:
    // The "Browse..." button just drawn: opens the dialog on a click, loads its chosen file
    // when it ends and takes a "FILE" dropped on it.
    void BrowseButton();
};

// A path the dialog or a drop handed over, made root-relative and loaded; an empty one does
// nothing.
void LoadCutsceneFrom(std::string path);

} // namespace TolvekEditor
