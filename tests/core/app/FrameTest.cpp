/*
 * Drives the started application through whole turns and checks the window, the order of the
 * frame's steps and the pixels that reach the back buffer. The expected order is kept as one list
 * for normal play, and the lists for paused and stopped play are derived from it. The application
 * is shared by all tests in the process, so each test puts back the state it changes.
 */
#include "AppHarness.h"

#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/scripting/ScriptHooks.h"
#include "platform/Window.h"

#include <glad/gl.h>

using namespace TolvekEngine;
using TolvekTest::AppTest;

namespace
{

using Steps = std::vector<FrameStep>;

// The full order of a playing frame. A step added, removed or moved in the frame loop must be
// changed here as well, and the derived lists follow.
const Steps kPlaying = {FrameStep::Time,
                        FrameStep::SceneManager,
                        FrameStep::Input,
                        FrameStep::NavMesh,
                        FrameStep::Animation,
                        FrameStep::Audio,
                        FrameStep::PlayScripts,
                        FrameStep::Flocking,
                        FrameStep::PhysicsToBodies,
                        FrameStep::PhysicsStep,
                        FrameStep::PhysicsFromBodies,
                        FrameStep::Particles,
                        FrameStep::AnimationTimers,
                        FrameStep::PhysicsDebugDraw,
                        FrameStep::Cameras,
                        FrameStep::Renderables,
                        FrameStep::ClearWindow,
                        FrameStep::GameScene,
                        FrameStep::ResetGLState,
                        FrameStep::ClearRenderers,
                        FrameStep::HotKeys,
                        FrameStep::EndFrameFlush,
                        FrameStep::Swap};

// The playing frame without the simulation steps.
Steps WithoutSimulation()
{
    // Relies on the enumerators being declared in frame order. Flocking through AnimationTimers,
    // both ends included, are dropped: six of the 23 steps, which leaves 17.
    Steps steps;
    for (FrameStep step : kPlaying)
        if (step < FrameStep::Flocking || step > FrameStep::AnimationTimers)
            steps.push_back(step);
    return steps;
}

// Turns a step list into readable names for the failure messages.
std::string Names(const Steps& steps)
{
    std::string text;
    for (FrameStep step : steps)
        text += std::string(FrameStepName(step)) + " ";
    return text;
}

} // namespace

TEST_F(AppTest, TheWindowComesFromTheSettings)
{
    EXPECT_EQ(Platform::GetWindowTitle(), "Tolvek under test");
    EXPECT_EQ(TolvekApplication::WindowTitle(), "Tolvek under test");
    // The settings give the client size; the fullscreen test leaves it as it found it.
    int width = 0, height = 0;
    // Asks for the client area, as the outer window size would include borders and the title bar.
    Platform::GetClientSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_NE(mHarness->App().mHglrc, nullptr);
    EXPECT_TRUE(TolvekEditor::GUITool::GetInstance().mPlaying);
    EXPECT_EQ(mHarness->App().mSceneManager.mSceneName, "Empty.scene");
}

TEST_F(AppTest, TheFrameRunsItsStepsInOrderForEveryPlayState)
{
    auto& gui = TolvekEditor::GUITool::GetInstance();
    auto& scenes = mHarness->App().mSceneManager;

    // A turn returns the steps it ran, so each play state is checked by setting its flags, running
    // one turn and comparing the lists.
    auto steps = mHarness->Turn();
    EXPECT_EQ(steps, kPlaying) << Names(steps);

    // Paused by the game: scripts still run their part, the simulation does not.
    scenes.mGamePaused = true;
    steps = mHarness->Turn();
    EXPECT_EQ(steps, WithoutSimulation()) << Names(steps);
    scenes.mGamePaused = false;

    // Paused by the play bar: the same.
    gui.mPaused = true;
    steps = mHarness->Turn();
    EXPECT_EQ(steps, WithoutSimulation()) << Names(steps);
    gui.mPaused = false;

    // Not playing: the pending Exit takes the play block's place.
    gui.mPlaying = false;
    steps = mHarness->Turn();
    // Stopped play has the paused frame's steps with one swap: PlayExit stands where PlayScripts
    // was.
    Steps stopped;
    for (FrameStep step : WithoutSimulation())
        stopped.push_back(step == FrameStep::PlayScripts ? FrameStep::PlayExit : step);
    EXPECT_EQ(steps, stopped) << Names(steps);
    // Exit and Init take turns: running Exit clears its own flag and leaves Init pending, and the
    // next playing turn uses that up.
    EXPECT_FALSE(ScriptHooks::GetInstance().ExitPending()) << "Exit ran once";
    EXPECT_TRUE(ScriptHooks::GetInstance().InitPending());
    gui.mPlaying = true;
    steps = mHarness->Turn();
    EXPECT_EQ(steps, kPlaying) << Names(steps);
    EXPECT_FALSE(ScriptHooks::GetInstance().InitPending()) << "Init ran at the restart of play";
}

TEST_F(AppTest, TheFrameIsDrawnIntoTheWindow)
{
    auto& app = mHarness->App();
    auto& render = RenderEngine::GetInstance();
    ASSERT_TRUE(render.mInitialised);

    // What the frame leaves in the back buffer just before the swap.
    auto pixelBeforeSwap = [&](int x, int y)
    {
        std::array<unsigned char, 4> pixel{};
        // The observer writes to a local array through a reference, so it has to be removed before
        // the lambda returns, or a later turn would write to a dead object.
        app.mFrameStepObserver = [&](FrameStep step)
        {
            // Reading has to happen at this step, because the back buffer's content is undefined
            // once the buffers are swapped.
            if (step != FrameStep::Swap)
                return;
            // Selects the window's own framebuffer, since drawing may have left another one bound
            // for reading.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        };
        app.RunTurn();
        app.mFrameStepObserver = nullptr;
        return pixel;
    };

    // Without an active camera the cleared window is shown: black.
    ASSERT_EQ(render.mCameraManager.mActiveCamera, -1);
    auto pixel = pixelBeforeSwap(100, 100);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);

    // An active camera draws the scene; with no skybox current its background colour shows.
    auto& registry = ECSWorld::GetInstance().mRegistry;
    const int camera = registry.CreateEntity();
    ASSERT_NE(camera, -1);
    registry.AddComponent<Transform>(camera);
    registry.AddComponent<CameraComponent>(camera);
    // A current skybox would cover the background colour that is read back.
    render.mCurrentSkybox = -1;
    render.mClearColor = {0.25f, 0.5f, 1.0f, 1.0f};
    pixelBeforeSwap(0, 0); // the camera manager activates the camera at this frame
    EXPECT_EQ(render.mCameraManager.mActiveCamera, camera);
    EXPECT_NE(registry.GetComponent<CameraComponent>(camera).mFramebuffer, 0u);
    // The middle of the 1280 by 720 window. A channel is scaled by 255: 0.25 gives 63.75, so about
    // 64, and 0.5 gives 127.5, which may round either way, hence the tolerance of 1. Full blue is
    // exactly 255.
    pixel = pixelBeforeSwap(640, 360);
    EXPECT_NEAR(pixel[0], 64, 1);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 255);

    // The entity and the clear colour live in shared singletons. The turn that follows lets the
    // camera manager notice the loss and go back to no active camera.
    registry.DestroyEntity(camera);
    render.mClearColor = {0.0f, 0.0f, 0.0f, 1.0f};
    mHarness->Turn();
    EXPECT_EQ(render.mCameraManager.mActiveCamera, -1);
    // OpenGL keeps an error until it is asked for, so this one query also covers the earlier calls
    // of the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
