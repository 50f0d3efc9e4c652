#pragma once

// Shared by the scene-change, checkpoint and dialogue tests: the scene manager, the fade and
// the stand-in main menu.

#include "engine/core/Application.h"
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
