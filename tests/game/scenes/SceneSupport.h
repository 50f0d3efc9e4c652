#pragma once

// Shared by the scene-change, checkpoint and dialogue tests: the scene manager, the fade and
// the stand-in main menu.

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "tests/game/support/GameHarness.h"

#include <filesystem>
#include <string>

namespace TolvekTest
{

inline TolvekEngine::SceneManager& Scenes()
{
    return TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
}

inline TolvekEngine::PostProcessing& Fade()
{
    return TolvekEngine::RenderEngine::GetInstance().mPostProcessing;
}

inline std::string CurrentScene()
{
    return Scenes().mSceneName;
}

// What a test of this area leaves behind for the next one: an empty world (the tag sets
// emptied with it), no screen transition held on, and the cursor as the program starts.
inline void LeaveCleanWorld(GameHarness& harness)
{
    harness.LoadFixture("scene_target.scene");
    auto& fade = Fade();
    fade.mTransition = false;
    fade.mTransitionDone = false;
    fade.mTransitionIndex = 0;
    fade.mTime = 1.0f;
    fade.mMaxTime = 1.0f;
    fade.mPending = true;
    auto& input = TolvekEngine::InputSystem::GetInstance();
    input.mMenuCursor = true;
    input.mCursorLocked = false;
}

// Puts a stand-in "Kovra_MainMenu.scene" into the root while it lives, unless the program
// ships one; then the shipped one is left as it is.
class StubMainMenu
{
public:
    explicit StubMainMenu(const GameHarness& harness)
        : mPath(harness.Root() / "Assets/Scene/Kovra_MainMenu.scene")
    {
        if (std::filesystem::exists(mPath))
            return;
        std::filesystem::copy_file(std::filesystem::path(TOLVEK_SOURCE_DIR) /
                                       "tests/game/fixtures/scene_stub_menu.scene",
                                   mPath);
        mInstalled = true;
    }
    ~StubMainMenu()
    {
        std::error_code error;
        if (mInstalled)
            std::filesystem::remove(mPath, error);
    }
    StubMainMenu(const StubMainMenu&) = delete;
    StubMainMenu& operator=(const StubMainMenu&) = delete;

private:
    std::filesystem::path mPath;
    bool mInstalled = false;
};

} // namespace TolvekTest
