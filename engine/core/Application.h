#pragma once

#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/core/math/MathTypes.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace TolvekEngine
{

namespace Platform
{
struct WindowMessage;
}

// The steps of one frame, in their order; a frame-step observer sees each step that runs
// just before it runs.
enum class FrameStep
{
    Time,
    SceneManager,
    Input,
    NavMesh,
    Animation,
    Audio,
    PlayScripts, // update switches, pending Init, script updates
    Flocking,
    PhysicsToBodies,
    PhysicsStep,
    PhysicsFromBodies,
    Particles,
    AnimationTimers,
    PlayExit, // not playing: the pending Exit
    PhysicsDebugDraw,
    Cameras,
    Renderables,
    ClearWindow,
    GameScene,
    ResetGLState,
    Editor, // editor only: the editor's windows over the frame
    ClearRenderers,
    HotKeys,
    EndFrameFlush,
    Swap
};

const char* FrameStepName(FrameStep step);

// The process-wide owner of the window, the OpenGL context, the settings read at start-up,
// the scene manager and the main loop. Every system is driven from its frame.
class TolvekApplication : public Singleton<TolvekApplication>
{
public:
    // Start-up, the loop (every pending message, then one frame, per turn, while mRunning),
    // then Shutdown.
    void Run();

    // Run's start-up: window and context, dropped files, component registration, the systems,
    // the script types, the first scene, fullscreen when set. False when the window could not
    // be created; nothing after the window is started then.
    bool StartUp();
    // One turn of the loop: every pending message is dispatched, then one frame runs.
    void RunTurn();
    // One frame, every step in its order.
    void Frame();
    // Writes the last scene's name to "LastSettings.ini" and removes the play bar's temporary
    // scene; clears mRunning.
    void Shutdown();

    void EnterFullscreen();
    void LeaveFullscreen();

    // What the input system needs to map the mouse into the game's view (the render engine
    // and the editor own them): the full-screen scale of the window (x, y) and, in the
    // editor, the scene viewport (width, height, left, top).
    float2 ScreenScale() const;
    float4 SceneViewport() const;

    // The "Title" setting; only the window creation reads it.
    static const std::string& WindowTitle();

    // Tests watch the frame's steps through this.
    std::function<void(FrameStep)> mFrameStepObserver;

    Platform::WindowPlacement mWindowPlacement;
    bool mConsole = false;
    std::string mLastScene;
    Platform::WindowHandle mHwnd = nullptr;
    Platform::GLContextHandle mHglrc = nullptr;
    int32_t mWidth = 100;
    int32_t mHeight = 100;
    bool mFullScreen = false;
    bool mEditor = false;
    bool mRunning = true;
    std::string mInitialScene;
    SceneManager mSceneManager;

protected:
    friend class Singleton<TolvekApplication>;
    // Lists the scene files and reads "Assets\\Settings\\Settings.ini" below the working
    // directory. A missing file shows a message box and clears mRunning.
    TolvekApplication();
    ~TolvekApplication() override;

private:
    void Step(FrameStep step)
    {
        if (mFrameStepObserver)
            mFrameStepObserver(step);
    }
};

// The window and its OpenGL context from the settings; a failure shows a message box and
// clears mRunning.
bool CreateAppWindow();
// There is no console to open on this platform; the application always passes false.
void OpenDebugConsole(bool open);
// The systems, in their order; logs "All systems are initialized.".
void InitSystems();
// The start of the initial scene, which is requested for the next frame. The game: play on,
// not paused, the cursor as the menus want it. The editor: stopped (no Init runs), the cursor
// shown.
void StartScene();
// F11 fullscreen, F8 cursor lock, F2 to F4 the intermission scenes.
void HandleHotKeys();
// The window procedure.
intptr_t WndProc(const Platform::WindowMessage& message);

// The scene paths the hot keys request.
inline constexpr const char* kHotKeyScenes[3] = {
    "Assets\\Scene\\intermission_2_toTutorial.scene",
    "Assets\\Scene\\intermission_3_toLungs.scene",
    "Assets\\Scene\\intermission_4_toLevel2.scene",
};

} // namespace TolvekEngine
