/*
 * Drives the application through a harness: synthetic window and key events go into the platform
 * queue, a turn or a direct pump delivers them, and the tests then read the state of the window,
 * input system, renderer and scene manager. Since an event has no effect until it is delivered,
 * the order is push, run, check. The engine singletons and the window are shared state, so tests
 * that alter size, focus or scene put them back at the end.
 */
#include "AppHarness.h"

#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <csignal>
#include <fstream>
#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::AppTest;
namespace VK = TolvekEngine::Platform::VK;

namespace
{
// Asks GL for the size of mip level 0, so a test sees the storage that was really allocated and
// not a number the renderer remembers. The bind displaces the current texture, which is why the
// default bindings are restored afterwards. It needs a current GL context.
void ScreenTextureSize(int index, int& width, int& height)
{
    glBindTexture(GL_TEXTURE_2D, RenderEngine::GetInstance().mPostProcessing.mColorTextures[index]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    RenderEngine::GetInstance().RestoreDefaultTextures();
}
} // namespace

TEST_F(AppTest, HotKeysRequestTheThreeIntermissions)
{
    auto& scenes = mHarness->App().mSceneManager;
    const struct
    {
        int key;
        const char* path;
    } cases[] = {{VK::F2, "Assets\\Scene\\intermission_2_toTutorial.scene"},
                 {VK::F3, "Assets\\Scene\\intermission_3_toLungs.scene"},
                 {VK::F4, "Assets\\Scene\\intermission_4_toLevel2.scene"}};
    for (const auto& c : cases)
    {
        // The request is visible as soon as the press is delivered, before the frame that carries
        // it out; the next turn consumes it and clears the flag.
        mHarness->PressKey(c.key);
        EXPECT_TRUE(scenes.mChangeScene);
        EXPECT_EQ(scenes.mNextScenePath, c.path);
        // Held down, the key requests nothing more once the request was carried out.
        mHarness->Turn();
        EXPECT_FALSE(scenes.mChangeScene);
        mHarness->ReleaseKey(c.key);
        EXPECT_FALSE(scenes.mChangeScene);
    }
}

TEST_F(AppTest, TheLastSceneRequestBeforeTheNextFrameWins)
{
    auto& app = mHarness->App();
    auto& scenes = app.mSceneManager;
    // A script asks for a scene during the play block; F2 and F4 are pressed in that frame.
    app.mFrameStepObserver = [&](FrameStep step)
    {
        if (step == FrameStep::PlayScripts)
        {
            scenes.mNextScenePath = "Assets\\Scene\\Level1.scene";
            scenes.mChangeScene = true;
        }
    };
    // Both presses wait in the queue while the turn runs its scripts. The expected F4 path shows
    // that the hot keys are handled after the play block and in queue order: Level1, then F2's
    // path, then F4's.
    Platform::PushKey(VK::F2, true);
    Platform::PushKey(VK::F4, true);
    app.RunTurn();
    // The observer would ask for Level1 again in the turns below, and it captures locals by
    // reference, so it must not outlive this test.
    app.mFrameStepObserver = nullptr;
    EXPECT_EQ(scenes.mNextScenePath, "Assets\\Scene\\intermission_4_toLevel2.scene");
    // The flag is still set because the load belongs to the following frame; the turns at the end
    // let it happen.
    EXPECT_TRUE(scenes.mChangeScene);
    Platform::PushKey(VK::F2, false);
    Platform::PushKey(VK::F4, false);
    mHarness->Turns(2);
}

TEST_F(AppTest, F11TwiceRestoresTheExactSizeAndPosition)
{
    auto& app = mHarness->App();
    Platform::SetPlacement({40, 30, 1000, 600, false});
    mHarness->Turns(3);
    // The placement is read back instead of assumed, since a window manager may choose another
    // position. The size is asserted because the later comparisons depend on it.
    const Platform::WindowPlacement before = Platform::GetPlacement();
    ASSERT_EQ(before.mWidth, 1000);
    EXPECT_EQ(app.mWidth, 1000) << "the resize reached the window procedure";
    EXPECT_EQ(app.mHeight, 600);

    mHarness->TapKey(VK::F11);
    mHarness->Turns(2);
    EXPECT_TRUE(app.mFullScreen);
    EXPECT_TRUE(Platform::IsDesktopFullscreen());
    // While fullscreen, the application holds the windowed placement that leaving will restore.
    EXPECT_EQ(app.mWindowPlacement, before);

    mHarness->TapKey(VK::F11);
    mHarness->Turns(2);
    EXPECT_FALSE(app.mFullScreen);
    EXPECT_FALSE(Platform::IsDesktopFullscreen());
    EXPECT_EQ(Platform::GetPlacement(), before);
    EXPECT_EQ(app.mWidth, 1000);
    EXPECT_EQ(app.mHeight, 600);

    // A second entry without leaving keeps the windowed placement of the first.
    app.EnterFullscreen();
    mHarness->Turns(2);
    // If this call saved the placement again, the fullscreen rectangle would replace the windowed
    // one and leaving would restore the wrong size.
    app.EnterFullscreen();
    mHarness->Turns(2);
    app.LeaveFullscreen();
    mHarness->Turns(2);
    EXPECT_EQ(Platform::GetPlacement(), before);

    Platform::SetPlacement({before.mX, before.mY, 1280, 720, false});
    mHarness->Turns(2);
}

TEST_F(AppTest, F8TogglesTheCursorLock)
{
    auto& input = InputSystem::GetInstance();
    // The input singleton keeps its state between tests, so the lock and the visibility are set
    // explicitly first.
    input.mCursorLocked = false;
    input.SetCursorVisible(false);
    EXPECT_FALSE(Platform::IsCursorVisible());

    mHarness->TapKey(VK::F8);
    EXPECT_TRUE(input.mCursorLocked);
    EXPECT_EQ(input.mCursorShowCount, -1);
    EXPECT_FALSE(Platform::IsCursorVisible());

    mHarness->TapKey(VK::F8);
    EXPECT_FALSE(input.mCursorLocked);
    // The count goes from -1 to 1, not to 0 as a single increment would give.
    EXPECT_EQ(input.mCursorShowCount, 1);
    EXPECT_TRUE(Platform::IsCursorVisible());
}

TEST_F(AppTest, AResizeUpdatesTheSizeAndAMinimiseChangesNothing)
{
    auto& app = mHarness->App();
    auto& render = RenderEngine::GetInstance();
    int width = 0, height = 0;

    Platform::PushWindowResized(1024, 576);
    mHarness->Turn();
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.mHeight, 576);
    // Texture 1 is read here and texture 0 further down, so both colour targets are covered.
    ScreenTextureSize(1, width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 576);

    // Unchanged framebuffer names after the minimise show that the targets were not made again.
    const unsigned framebuffers[2] = {render.mPostProcessing.mFramebuffers[0],
                                      render.mPostProcessing.mFramebuffers[1]};
    Platform::PushWindowMinimized();
    mHarness->Turn();
    EXPECT_EQ(app.mWidth, 1024);
    EXPECT_EQ(app.mHeight, 576);
    EXPECT_EQ(render.mPostProcessing.mFramebuffers[0], framebuffers[0]);
    EXPECT_EQ(render.mPostProcessing.mFramebuffers[1], framebuffers[1]);
    ScreenTextureSize(0, width, height);
    EXPECT_EQ(width, 1024);

    // A zero height still makes the framebuffers again and resets the 2D scale, but leaves
    // the projection alone.
    render.mScreenScaleX = render.mScreenScaleY = 2.0f;
    const float4x4 projection = render.GetCamera(0).mPerspectiveMatrix;
    Platform::PushWindowResized(1024, 0);
    mHarness->Turn();
    EXPECT_EQ(app.mHeight, 0);
    EXPECT_EQ(render.mScreenScaleX, 1.0f);
    EXPECT_EQ(render.mScreenScaleY, 1.0f);
    // In a usual perspective matrix this element depends on the aspect ratio, and a zero height
    // offers no usable ratio.
    EXPECT_EQ(render.GetCamera(0).mPerspectiveMatrix.At(0, 0), projection.At(0, 0));
    Platform::PushWindowResized(1280, 720);
    mHarness->Turn();
    EXPECT_EQ(render.mScreenScaleX, 1.0f);
    EXPECT_EQ(render.mScreenScaleY, 1.0f);
    ScreenTextureSize(0, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
}

TEST_F(AppTest, TheWheelCountsWhileTheWindowHasTheFocus)
{
    auto& input = InputSystem::GetInstance();
    input.mPadActive = true;
    Platform::PushMouseWheel(2);
    // Pumping directly lets the wheel delta be read straight after dispatch, with no frame in
    // between.
    Platform::PumpMessages([](const Platform::WindowMessage& m) { Platform::DispatchMessage(m); });
    // Two notches of 120 units each give 240.
    EXPECT_EQ(input.mWheelDelta, 240);
    EXPECT_FALSE(input.mPadActive);

    Platform::SetFocusOverride(false);
    Platform::PushMouseWheel(1);
    Platform::PumpMessages([](const Platform::WindowMessage& m) { Platform::DispatchMessage(m); });
    // The earlier 240 does not linger: the result without focus is 0, neither 240 nor 360.
    EXPECT_EQ(input.mWheelDelta, 0);
    Platform::SetFocusOverride(true);
}

TEST_F(AppTest, AQuitEndsTheLoopAfterThatTurnsFrame)
{
    auto& app = mHarness->App();
    // By default this signal ends the process, so the test relies on it being turned into a quit
    // request for the loop.
    std::raise(SIGTERM);
    const auto steps = mHarness->Turn();
    EXPECT_FALSE(app.mRunning);
    // Calling back() on an empty vector is undefined, so the test stops here if no step was
    // recorded.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), FrameStep::Swap) << "the turn's frame still ran";
}

TEST_F(AppTest, ADroppedSceneIsLoadedOnlyWhilePlayIsOff)
{
    auto& app = mHarness->App();
    auto& gui = TolvekEditor::GUITool::GetInstance();
    const auto dropped = mHarness->Root() / "Assets/Scene/Dropped.scene";
    {
        // The temporary stream closes at the end of the statement, so the contents are written out
        // before the drop is handled.
        std::ofstream(dropped) << "{\"ECS\": {\"AllEntities\": []}}";
    }

    // Playing: refused; nothing is requested and the scene stays.
    Platform::PushDroppedFiles({dropped.string()});
    mHarness->Turn();
    EXPECT_EQ(app.mSceneManager.mSceneName, "Empty.scene");

    // Stopped: the dropped file, made root-relative, is requested and loaded by the next
    // frame; other kinds of file are ignored.
    gui.mPlaying = false;
    // The text file comes first, so a handler that looked only at the first path would miss the
    // scene.
    Platform::PushDroppedFiles({(mHarness->Root() / "notes.txt").string(), dropped.string()});
    mHarness->Turn();
    EXPECT_EQ(app.mSceneManager.mSceneName, "Dropped.scene");

    // Play mode and the empty scene are restored before the dropped file is deleted.
    gui.mPlaying = true;
    app.mSceneManager.mNextScenePath = "Assets\\Scene\\Empty.scene";
    app.mSceneManager.mChangeScene = true;
    mHarness->Turn();
    EXPECT_EQ(app.mSceneManager.mSceneName, "Empty.scene");
    std::filesystem::remove(dropped);
}
