#pragma once

#include "editor/BaseWindow.h"

namespace TolvekEditor
{

// The main menu bar, drawn outside any window: File (New, Open, Save, Save as), one menu per
// window group, the profiler item, the stress items and the current scene's name.
class MainMenuBar : public BaseWindow
{
public:
    enum Dialog
    {
        kNoDialog = 0,
        kNewDialog = 1,
        kOpenDialog = 2,
        kSaveAsDialog = 3
    };

    MainMenuBar();

    void Update() override;

    // File > Save: nothing while play runs (an ENGINE debug line); otherwise a save request
    // under the current name, or the Save-as dialog when the scene has none.
    void Save();

    int mDialog = kNoDialog;

private:
    void WindowMenu(const char* label, int group);
    void ProfilerItem();
    void RunNew();
    void DrawOpenDialog();
    void DrawSaveAsDialog();

    // Kept between uses of the Save-as dialog.
    char mSaveAsName[64] = {};
};

// The Stress menu's items: each click makes 100, 1000 or 10000 entities of one kind (no
// components once the registry has no id left).
void StressMenu();

} // namespace TolvekEditor
