#pragma once

#include <set>
#include <string>

namespace TolvekEngine
{

// The application's record of the current scene and of the scene requests made during a frame.
// Requesters only write a path and raise a flag; Update carries the request out at the start of
// the next frame, before any system runs, so a scene never changes in the middle of a pass.
class SceneManager
{
public:
    // The frame's FrameStep::SceneManager: pending scene change, one step of incremental asset
    // loading while a preload runs, pending save, then the pause toggle and the focus test.
    void Update();

    // Saves the world as "Assets\\Scene\\" + (mSaveAsName or mSceneName), ".scene" appended when
    // the name lacks that extension; the saved name becomes the current one. Returns whether
    // the file was written: a name with a separator or ".." is refused, and a failed write
    // changes neither the current name nor the file set. The request is consumed either way.
    bool SaveCurrent();

    // Stores the file-name part of path (after the last backslash) as the current scene name,
    // with ".scene" appended when it has no dot. An empty path changes nothing.
    void SetSceneName(const std::string& path);

    // The input map's user button of the pad's Start.
    static constexpr int kPadStartButton = 15;

    std::string mSceneName;
    std::set<std::string> mSceneFiles;
    bool mGamePaused = false;
    bool mChangeScene = false;
    std::string mNextScenePath;
    bool mIncrementalLoad = false;
    std::string mPreloadScenePath;
    bool mSaveRequested = false;
    std::string mSaveAsName;
};

// Empties the world and every per-scene table of the systems, in a fixed order, logging each
// step. Called by SceneManager::Update before a load, and directly by the editor.
void ClearScene();

} // namespace TolvekEngine
