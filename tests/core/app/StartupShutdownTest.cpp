/*
 * Checks what the application takes from its settings when it is constructed, and what it leaves
 * on disk when it ends. The settings tests build a ScratchApp inside a temporary folder and look
 * at its fields. The run tests drive the singleton through Run in a child process, count frames
 * with mFrameStepObserver and report through the exit code. Paths are relative, so the current
 * folder must be set before the application object is first made.
 */
#include "AppHarness.h"

#include "engine/core/Application.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "platform/EventInjection.h"
#include "platform/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace TolvekEngine;
using TolvekTest::MessageBoxRecorder;
using TolvekTest::ReadFile;
using TolvekTest::ScopedWorkingDirectory;
using TolvekTest::TempDir;

namespace
{

// An application object of its own, made in whatever folder is current.
struct ScratchApp : TolvekApplication
{
};

const char* const kLastSettings = "Assets/Settings/LastSettings.ini";

// The exact text expected in LastSettings.ini, compared byte for byte, so spacing and the absent
// final line end matter.
std::string LastSettingsOf(const std::string& scene)
{
    return "{\n    \"LastSavedScene\": \"" + scene + "\"\n}";
}

} // namespace

TEST(ApplicationSettings, AMissingSettingsFileShowsTheMessageAndStopsTheLoop)
{
    TempDir root;
    // The marker is not text the application would write, so any rewrite of the file shows.
    root.Write(kLastSettings, "previous");
    ScopedWorkingDirectory cwd(root.Path());
    // The recorder has to exist before the application, because the constructor itself shows the
    // message.
    MessageBoxRecorder boxes;
    ScratchApp app;
    ASSERT_EQ(boxes.mCalls.size(), 1u);
    EXPECT_EQ(boxes.mCalls[0].mCaption, "Unable to find Assets\\Settings\\Settings.ini");
    EXPECT_EQ(boxes.mCalls[0].mText,
              "Assets\\Settings\\Settings.ini does not exist. Please check again.");
    EXPECT_FALSE(app.mRunning);
    EXPECT_EQ(app.mWidth, 100);
    EXPECT_EQ(app.mHeight, 100);
    EXPECT_FALSE(app.mFullScreen);
    EXPECT_TRUE(app.mInitialScene.empty());

    // No scene was ever named: the last good name stays in the file.
    app.Shutdown();
    EXPECT_EQ(ReadFile(root.Path() / kLastSettings), "previous");
}

TEST(ApplicationSettings, TheSettingsTableAsTheApplicationReadsIt)
{
    // A present file shows no message and leaves the loop enabled even when its values are
    // unusable. Each field falls back alone: in the last case the width overflows and stays 100
    // while the height is still read as 720.
    const struct
    {
        const char* file;
        int width, height;
        bool fullScreen;
        const char* scene;
    } cases[] = {
        {"Title T\nWidth 800\nHeight 600\nFullScreen 1\nInitialScene Level1.scene\n", 800, 600,
         true, "Level1.scene"},
        // Missing, non-numeric or unusable sizes keep the initial 100.
        {"Title T\nHeight abc\nFullScreen 0\n", 100, 100, false, ""},
        {"Width 0\nHeight -20\n", 100, 100, false, ""},
        {"Width 1024px\nHeight  768 \nFullScreen yes\n", 1024, 768, false, ""},
        {"Width 99999999999\nHeight 720\nFullScreen 01\n", 100, 720, false, ""},
    };
    for (const auto& c : cases)
    {
        TempDir root;
        root.Write("Assets/Settings/Settings.ini", c.file);
        ScopedWorkingDirectory cwd(root.Path());
        MessageBoxRecorder boxes;
        ScratchApp app;
        EXPECT_TRUE(boxes.mCalls.empty());
        EXPECT_TRUE(app.mRunning);
        EXPECT_EQ(app.mWidth, c.width) << c.file;
        EXPECT_EQ(app.mHeight, c.height) << c.file;
        EXPECT_EQ(app.mFullScreen, c.fullScreen) << c.file;
        EXPECT_EQ(app.mInitialScene, c.scene) << c.file;
    }
}

TEST(ApplicationSettings, OnlyEditorOneStartsTheEditorAndTheConsoleStaysOff)
{
    struct Case
    {
        const char* mValue;
        bool mEditor;
    };
    // Only the text "1" turns the editor on; another non-zero number such as "2" does not. Console
    // is 1 in every case, yet mConsole must stay false.
    const Case cases[] = {{"1", true}, {"0", false}, {"2", false}, {"yes", false}, {"", false}};
    for (const Case& c : cases)
    {
        TempDir root;
        root.Write("Assets/Settings/Settings.ini",
                   std::string("Editor ") + c.mValue + "\nConsole 1\nWidth 640\nHeight 480\n");
        root.Write("Assets/Scene/b.scene", "{}");
        root.Write("Assets/Scene/a.scene", "{}");
        root.Write("Assets/Scene/a.scene.bak", "{}");
        root.Write("Assets/Scene/notes.txt", "");
        ScopedWorkingDirectory cwd(root.Path());
        ScratchApp app;
        EXPECT_EQ(app.mEditor, c.mEditor) << c.mValue;
        EXPECT_FALSE(app.mConsole) << c.mValue;
        // The extension matches inside the name, not only at its end, so a.scene.bak is listed
        // while notes.txt is not.
        EXPECT_EQ(app.mSceneManager.mSceneFiles,
                  (std::set<std::string>{"a.scene", "a.scene.bak", "b.scene"}));
    }
}

// The whole program in a process of its own: Run over a root folder, ended by a window close.
[[noreturn]] void RunUntilTheWindowCloses()
{
    TempDir root;
    root.Write("Assets/Settings/Settings.ini", TolvekTest::kHarnessSettings);
    root.Write("Assets/Scene/Empty.scene", "{\"ECS\": {\"AllEntities\": []}}");
    root.Write("Assets/Scene/TMP_DEL_SCN.scene", "{}");
    std::filesystem::current_path(root.Path());
    MessageBoxRecorder boxes;
    Platform::SetFocusOverride(true);
    auto& app = TolvekApplication::GetInstance();
    int frames = 0;
    int framesAfterShutdown = 0;
    bool shutDown = false;
    // The close is pushed at the third Swap and handled in the fourth turn. At the fourth Swap
    // shutDown is still false from the turn before, so nothing is added to framesAfterShutdown;
    // only then does it become true. A fifth turn would make the count 1 and fail the check.
    app.mFrameStepObserver = [&](FrameStep step)
    {
        if (step != FrameStep::Swap)
            return;
        ++frames;
        if (frames == 3)
            Platform::PushWindowClose();
        if (shutDown)
            ++framesAfterShutdown;
        shutDown = !app.mRunning;
    };
    app.Run();
    // The Destroy of the fourth turn shut down; that turn's frame still ran, no other did.
    bool ok = boxes.mCalls.empty() && frames == 4 && framesAfterShutdown == 0 && shutDown &&
              !app.mRunning;
    // Ending must both record the loaded scene and remove the temporary scene file written above.
    ok = ok && ReadFile(root.Path() / kLastSettings) == LastSettingsOf("Empty.scene");
    ok = ok && !std::filesystem::exists(root.Path() / "Assets/Scene/TMP_DEL_SCN.scene");
    std::fprintf(stderr, "frames %d, after shutdown %d\n", frames, framesAfterShutdown);
    // std::exit does not run the destructors of local objects, so the folder is removed by hand,
    // after the process has moved out of it.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(root.Path());
    std::exit(ok ? 0 : 1);
}

[[noreturn]] void RunWithoutSettings()
{
    TempDir root;
    // The folder exists so that a missing LastSettings.ini at the end means nothing was written,
    // not that the write had nowhere to go.
    root.MakeFolder("Assets/Settings");
    std::filesystem::current_path(root.Path());
    MessageBoxRecorder boxes;
    auto& app = TolvekApplication::GetInstance();
    int frames = 0;
    // Every step counts here, not just Swap, so 0 proves that no turn of the loop even began.
    app.mFrameStepObserver = [&](FrameStep) { ++frames; };
    app.Run();
    int width = 0;
    int height = 0;
    Platform::GetClientSize(width, height);
    // Start-up still goes through: one message, a window at the initial 100 by 100 and play mode
    // on. With no scene named, no last scene is recorded.
    const bool ok = boxes.mCalls.size() == 1 && frames == 0 && width == 100 && height == 100 &&
                    TolvekEditor::GUITool::GetInstance().mPlaying &&
                    !std::filesystem::exists(root.Path() / kLastSettings);
    std::fprintf(stderr, "frames %d, size %dx%d\n", frames, width, height);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(root.Path());
    std::exit(ok ? 0 : 1);
}

TEST(ApplicationRun, ClosingTheWindowShutsDownTwiceAndEndsTheLoop)
{
    // The threadsafe style runs the test binary anew for the child, so the singleton is
    // constructed there, in the child's own folder, instead of being inherited from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunUntilTheWindowCloses(), ::testing::ExitedWithCode(0), "");
}

TEST(ApplicationRun, WithoutSettingsTheStartUpRunsButTheLoopDoesNot)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWithoutSettings(), ::testing::ExitedWithCode(0), "");
}
