/*
 * Builds the one application that the tests share and steers it a turn at a time. The first use of
 * the harness writes the settings, scene and shaders and then starts the application; each test's
 * set-up afterwards puts the play state back and runs one turn. Key helpers queue an event and run
 * a turn, so the application has handled it when they return.
 */
#include "AppHarness.h"

#include "engine/core/GUITool.h"
#include "platform/EventInjection.h"
#include "platform/Window.h"

namespace TolvekTest
{

const char* const kHarnessSettings = "Title Tolvek under test\n"
                                     "Width 1280\n"
                                     "Height 720\n"
                                     "Editor 0\n"
                                     "FullScreen 0\n"
                                     "Console 0\n"
                                     "InitialScene Empty.scene\n";

AppHarness& AppHarness::Get()
{
    static AppHarness harness;
    return harness;
}

AppHarness::AppHarness()
{
    WriteSettings(kHarnessSettings);
    InstallEmptyScene();
    // The render engine builds its programs from the shader folder at start-up.
    CopyFromSource("Assets/Shaders");
    // Comes last, as start-up needs the files put in place above.
    Start();
}

void AppHarness::PressKey(int virtualKey)
{
    TolvekEngine::Platform::PushKey(virtualKey, true);
    Turn();
}

void AppHarness::ReleaseKey(int virtualKey)
{
    TolvekEngine::Platform::PushKey(virtualKey, false);
    Turn();
}

void AppHarness::TapKey(int virtualKey)
{
    PressKey(virtualKey);
    ReleaseKey(virtualKey);
}

void AppTest::SetUp()
{
    mHarness = &AppHarness::Get();
    mCwd = std::make_unique<ScopedWorkingDirectory>(mHarness->Root());
    // Holds the focus state at true for the test, whichever window the desktop has in front.
    TolvekEngine::Platform::SetFocusOverride(true);
    auto& gui = TolvekEditor::GUITool::GetInstance();
    gui.mPlaying = true;
    gui.mPaused = false;
    auto& app = mHarness->App();
    app.mRunning = true;
    app.mSceneManager.mGamePaused = false;
    // Nothing of an earlier test is pending.
    mHarness->Turn();
}

void AppTest::TearDown()
{
    mCwd.reset();
}

} // namespace TolvekTest
