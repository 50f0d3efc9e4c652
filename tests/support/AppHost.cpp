/*
 * Fills a temporary root folder and drives the real application from it, one turn at a time. The
 * settings and scenes have to be in the root before Start, which starts the program there and runs
 * the first turn. After that, Turn runs single turns and reports their frame steps.
 */
#include "tests/support/AppHost.h"

#include "engine/core/TimeSystem.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace TolvekTest
{

std::string HarnessSettings(const std::string& initialScene, int width, int height)
{
    // One key and its value per line; the default size gives "Width 1280" and "Height 720".
    return "Title Tolvek under test\n"
           "Width " +
           std::to_string(width) + "\nHeight " + std::to_string(height) +
           "\n"
           "Editor 0\n"
           "FullScreen 0\n"
           "Console 0\n"
           "InitialScene " +
           initialScene + "\n";
}

std::filesystem::path EmptySceneFixture()
{
    return std::filesystem::path(TOLVEK_SOURCE_DIR) / "tests/fixtures/scenes" / kEmptySceneFile;
}

void AppHost::WriteSettings(const std::string& settings) const
{
    mRoot.Write("Assets/Settings/Settings.ini", settings);
}

void AppHost::CopyFromSource(const std::string& relative) const
{
    const std::filesystem::path from = std::filesystem::path(TOLVEK_SOURCE_DIR) / relative;
    const std::filesystem::path to = mRoot.Path() / relative;
    std::filesystem::create_directories(to.parent_path());
    // This overload throws when the copy fails, for example on a missing source, so a wrong path
    // ends the test at once.
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

void AppHost::InstallEmptyScene() const
{
    const std::filesystem::path to = mRoot.Path() / "Assets/Scene" / kEmptySceneFile;
    std::filesystem::create_directories(to.parent_path());
    std::error_code error;
    // With an error code the failed copy becomes a test failure that names the fixture instead of
    // an exception.
    std::filesystem::copy_file(EmptySceneFixture(), to,
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "the empty scene " << EmptySceneFixture()
                        << " not copied: " << error.message();
}

void AppHost::Start()
{
    // Lasts until Start returns, so the first turn still loads its scene from the root; later
    // turns run in the previous working directory.
    ScopedWorkingDirectory cwd(mRoot.Path());
    // Step and focus are set before start-up so that they already hold for the first turn.
    TolvekEngine::TimeSystem::GetInstance().SetFixedStep(true);
    TolvekEngine::Platform::SetFocusOverride(true);
    EXPECT_TRUE(App().StartUp()) << "the program did not start";
    // The first turn loads the initial scene.
    Turn();
}

std::vector<TolvekEngine::FrameStep> AppHost::Turn()
{
    std::vector<TolvekEngine::FrameStep> steps;
    auto& app = App();
    app.mFrameStepObserver = [&steps](TolvekEngine::FrameStep step) { steps.push_back(step); };
    app.RunTurn();
    // The observer refers to the local steps vector and must be gone before this returns.
    app.mFrameStepObserver = nullptr;
    return steps;
}

void AppHost::Turns(int count)
{
    for (int i = 0; i < count; ++i)
        Turn();
}

} // namespace TolvekTest
