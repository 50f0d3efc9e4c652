#pragma once

#include "engine/core/Singleton.h"

#include <string>

namespace TolvekEditor
{

// The play state that the frame, the scene manager, the game's scripts and the editor share.
struct GUITool : public TolvekEngine::Singleton<GUITool>
{
    std::string mPlayScene; // what the editor's play bar saves when play starts
    bool mPlaying = false;  // script hooks and the simulation run only while set
    bool mPaused = false;   // the play bar's pause: no script updates, no simulation step
    bool mStep = false;     // the play bar's single step; the frame does not read it

private:
    friend class TolvekEngine::Singleton<GUITool>;
    GUITool() = default;
    ~GUITool() override = default;
};

} // namespace TolvekEditor
