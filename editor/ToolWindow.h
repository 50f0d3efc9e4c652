#pragma once

#include "editor/BaseWindow.h"

namespace TolvekEditor
{

// The play bar, the debug-draw toggle (also F10) and the manipulator mode buttons.
class ToolWindow : public BaseWindow
{
public:
    using BaseWindow::BaseWindow;

    void Update() override;
};

// Play, stop, pause and step of the edited scene. Play writes the scene to the temporary scene
// file and starts play; Stop ends it and reads the scene back from that file, which is then
// deleted; a step while paused lets one frame run and pauses again on the next draw.
void PlayBar();

// The play bar's two transitions, also for the keys and tests: false when nothing changed
// (Play: the temporary scene could not be written).
bool StartPlay();
void StopPlay();

// Where the scene is kept while play runs.
inline constexpr const char* kTemporaryScenePath = "Assets\\Scene\\TMP_DEL_SCN.scene";

} // namespace TolvekEditor
