/*
 * Starts the engine, runs one frame after another and shuts it down. The constructor reads the
 * settings, then Run creates the window, starts the systems, requests the first scene and takes
 * turns, each of which empties the message queue before one frame. mRunning is the switch they
 * share: a missing settings file, a failed window, a Quit message or Shutdown clears it. Scene
 * changes travel as a request, a path plus a flag in the scene manager, which the next frame's
 * scene step picks up. The free functions reach this state through the application's singleton.
 */
#include "engine/core/Application.h"

#include "editor/EditorManager.h"
#include "engine/core/Dialogs.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/Settings.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ComponentRegistration.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/json/Json.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/scripting/RegisterScripts.h"
#include "engine/scripting/ScriptHooks.h"
#include "engine/systems/AISystem.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/FlockingSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/ParticleSystem.h"
#include "engine/systems/PhysicsSystem.h"
#include "platform/Events.h"
#include "platform/KeyCodes.h"

#include <filesystem>

namespace TolvekEngine
{
namespace
{

// Filled by the constructor and handed out by the static WindowTitle(); it stays empty when the
// settings file could not be opened.
std::string gWindowTitle;

// Both folders end with a separator so that a file name can be appended directly.
constexpr const char* kSettingsFolder = "Assets\\Settings\\";
constexpr const char* kSceneFolder = "Assets\\Scene\\";
constexpr const char* kTemporaryScene = "TMP_DEL_SCN.scene";

// Width and height keep their initial value when the setting is missing or not a usable
// window size.
void ReadSize(const std::unordered_map<std::string, std::string>& values, const char* key,
              int32_t& target)
{
    // Zero and negative numbers are refused as well: a "Width" of -5 logs the warning and leaves
    // the default of 100.
    const auto number = SettingInteger(SettingValue(values, key));
    if (number && *number > 0)
    {
        target = *number;
        return;
    }
    TV_ENGINE_LOG()->warn("[SETTINGS] \"{0}\" is missing or not a window size (\"{1}\"); using {2}",
                          key, SettingValue(values, key), target);
}

} // namespace

// The switch has no default case, so a compiler that checks enum switches can warn when a new step
// has no name here; the "?" at the end answers for values outside the enum.
const char* FrameStepName(FrameStep step)
{
    switch (step)
    {
    case FrameStep::Time:
        return "Time";
    case FrameStep::SceneManager:
        return "SceneManager";
    case FrameStep::Input:
        return "Input";
    case FrameStep::NavMesh:
        return "NavMesh";
    case FrameStep::Animation:
        return "Animation";
    case FrameStep::Audio:
        return "Audio";
    case FrameStep::PlayScripts:
        return "PlayScripts";
    case FrameStep::Flocking:
        return "Flocking";
    case FrameStep::PhysicsToBodies:
        return "PhysicsToBodies";
    case FrameStep::PhysicsStep:
        return "PhysicsStep";
    case FrameStep::PhysicsFromBodies:
        return "PhysicsFromBodies";
    case FrameStep::Particles:
        return "Particles";
    case FrameStep::AnimationTimers:
        return "AnimationTimers";
    case FrameStep::PlayExit:
        return "PlayExit";
    case FrameStep::PhysicsDebugDraw:
        return "PhysicsDebugDraw";
    case FrameStep::Cameras:
        return "Cameras";
    case FrameStep::Renderables:
        return "Renderables";
    case FrameStep::ClearWindow:
        return "ClearWindow";
    case FrameStep::GameScene:
        return "GameScene";
    case FrameStep::ResetGLState:
        return "ResetGLState";
    case FrameStep::Editor:
        return "Editor";
    case FrameStep::ClearRenderers:
        return "ClearRenderers";
    case FrameStep::HotKeys:
        return "HotKeys";
    case FrameStep::EndFrameFlush:
        return "EndFrameFlush";
    case FrameStep::Swap:
        return "Swap";
    }
    return "?";
}

TolvekApplication::TolvekApplication()
{
    ListFilesIntoSet(mSceneManager.mSceneFiles, kSceneFolder, "scene");

    const std::string path = std::string(kSettingsFolder) + "Settings.ini";
    SettingsFile settings;
    settings.mStream.open(ToNativePath(path));
    if (!settings.mStream.is_open())
    {
        ShowMessageBox(path + " does not exist. Please check again.", "Unable to find " + path);
        mRunning = false;
    }
    const auto& values = settings.Read();
    // Without the file the defaults stay: a size of 100 by 100, every flag false, and an empty
    // title and initial scene.
    if (settings.mStream.is_open())
    {
        gWindowTitle = SettingValue(values, "Title");
        ReadSize(values, "Width", mWidth);
        ReadSize(values, "Height", mHeight);
        mEditor = SettingFlag(values, "Editor");
        mFullScreen = SettingFlag(values, "FullScreen");
        mConsole = SettingFlag(values, "Console");
        mInitialScene = SettingValue(values, "InitialScene");
        settings.mStream.close();
    }

    // "Editor 1" starts the editor; any other value the game. There is no console window to
    // open on this platform.
    mConsole = false;
    OpenDebugConsole(mConsole);
}

// mHwnd is still null when no window was created, and then nothing is destroyed.
TolvekApplication::~TolvekApplication()
{
    // The systems created after the application are gone by now and have released their GL
    // objects; the context, the window and the platform go last.
    if (mHwnd)
        Platform::DestroyMainWindow();
}

// The scale is copied at the time of the call, so a result kept across a resize is out of date.
float2 TolvekApplication::ScreenScale() const
{
    const RenderEngine& render = RenderEngine::GetInstance();
    return {render.mScreenScaleX, render.mScreenScaleY};
}

float4 TolvekApplication::SceneViewport() const
{
    const float* viewport = TolvekEditor::EditorManager::GetInstance().mSceneViewport;
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

const std::string& TolvekApplication::WindowTitle()
{
    return gWindowTitle;
}

// Shutdown also runs when StartUp fails. mRunning is tested between turns only, so the turn that
// clears it still completes its frame.
void TolvekApplication::Run()
{
    if (StartUp())
    {
        while (mRunning)
            RunTurn();
    }
    Shutdown();
}

// The window and its context come first because the render engine's Init depends on them.
// Fullscreen comes last, when the window to be switched is already shown.
bool TolvekApplication::StartUp()
{
    if (!CreateAppWindow())
        return false;
    Platform::AcceptDroppedFiles(true);
    RegisterComponents();
    InitSystems();
    RegisterScripts();
    StartScene();
    if (mFullScreen)
        EnterFullscreen();
    return true;
}

void TolvekApplication::RunTurn()
{
    // Each message goes to the window procedure first and to the input system second. A Quit
    // message takes the same way after it has cleared mRunning.
    Platform::PumpMessages(
        [this](const Platform::WindowMessage& message)
        {
            if (message.mType == Platform::MessageType::Quit)
                mRunning = false;
            Platform::DispatchMessage(message);
            InputSystem::GetInstance().HandleMessage(message);
        });
    Frame();
}

// The frame has four parts: time, scene change and input; the play block; drawing; then clean-up
// and the swap. Each Step call has to stay directly ahead of the work it announces, since an
// observer relies on that order.
void TolvekApplication::Frame()
{
    auto& world = ECSWorld::GetInstance();
    auto& registry = world.mRegistry;
    auto& gui = TolvekEditor::GUITool::GetInstance();
    auto& render = RenderEngine::GetInstance();

    Step(FrameStep::Time);
    TimeSystem::GetInstance().Update();
    Step(FrameStep::SceneManager);
    mSceneManager.Update();
    Step(FrameStep::Input);
    InputSystem::GetInstance().Update();
    Step(FrameStep::NavMesh);
    NavMeshSystem::GetInstance().Update();
    Step(FrameStep::Animation);
    AnimationSystem::GetInstance().Update();
    Step(FrameStep::Audio);
    AudioSystem::GetInstance().Update(registry);

    if (gui.mPlaying)
    {
        // The script share of the play block: update switches, the pending Init, the updates.
        Step(FrameStep::PlayScripts);
        // Scripts are called even while paused and receive both pause flags; the systems below are
        // skipped as soon as either flag is set.
        ScriptHooks::GetInstance().RunPlayingFrame(registry.mScriptSection, &registry,
                                                   mSceneManager.mGamePaused, gui.mPaused);
        if (!gui.mPaused && !mSceneManager.mGamePaused)
        {
            auto& physics = PhysicsSystem::GetInstance();
            Step(FrameStep::Flocking);
            FlockingSystem::GetInstance().Update(registry);
            Step(FrameStep::PhysicsToBodies);
            // Scripts and flocking have run by now, so the bodies take over this frame's changes
            // before the step, and the results come back after it. Swapping the two copies would
            // overwrite those changes with the older body state.
            physics.SyncToPhysics();
            // One fixed step per frame, whatever the frame's real length.
            Step(FrameStep::PhysicsStep);
            // Simulated time therefore follows the number of frames: 30 of them advance it by half
            // a second, however long they took.
            physics.StepSimulation(1.0f / 60.0f, 10, 1.0f / 60.0f);
            Step(FrameStep::PhysicsFromBodies);
            physics.SyncFromPhysics();
            Step(FrameStep::Particles);
            ParticleSystem::GetInstance().Update();
            Step(FrameStep::AnimationTimers);
            AnimationSystem::GetInstance().UpdateTimers();
        }
    }
    else
    {
        Step(FrameStep::PlayExit);
        // This branch runs in every stopped frame, which in the editor starts with the first one
        // because StartScene leaves mPlaying false.
        ScriptHooks::GetInstance().RunStoppedFrame(registry.mScriptSection, &registry);
    }

    Step(FrameStep::PhysicsDebugDraw);
    // From here on the steps no longer depend on playing or pausing, so a stopped or paused scene
    // is still drawn.
    PhysicsSystem::GetInstance().DebugDraw();
    Step(FrameStep::Cameras);
    render.mCameraManager.Update();
    Step(FrameStep::Renderables);
    render.UpdateRenderables();

    Step(FrameStep::ClearWindow);
    render.ClearWindow();
    Step(FrameStep::GameScene);
    // Read after the camera step, so that a change of the active camera made there already counts
    // in this frame.
    const int camera = render.mCameraManager.mActiveCamera;
    // -1 stands for no active camera; the game then shows just the cleared window. In the editor
    // the scene is not drawn here but left to the editor's own frame.
    if (!mEditor && camera != -1)
    {
        const auto& cameraComponent = registry.GetComponent<CameraComponent>(camera);
        const auto& transform = registry.GetComponent<Transform>(camera);
        render.RenderGameScene(cameraComponent, transform.mPosition, cameraComponent.mFramebuffer,
                               0);
    }

    Step(FrameStep::ResetGLState);
    render.ResetFrameState();
    if (mEditor)
    {
        Step(FrameStep::Editor);
        // The factor 1e-9 turns nanoseconds into seconds: 16,000,000 becomes 0.016.
        const auto frameTime = TimeSystem::GetInstance().mTimings[0];
        TolvekEditor::EditorManager::GetInstance().DrawFrame(static_cast<float>(frameTime * 1e-9));
    }
    Step(FrameStep::ClearRenderers);
    render.ClearRenderers();
    Step(FrameStep::HotKeys);
    // The scene step is long over at this point, so a scene requested by a hot key waits for the
    // next frame.
    HandleHotKeys();
    Step(FrameStep::EndFrameFlush);
    // Comes after the last step that works with the registry, so nothing in this frame still holds
    // a component the flush may touch.
    registry.EndFrameFlush();
    Step(FrameStep::Swap);
    Platform::SwapWindow();
}

// Can run twice, from the Destroy message and again at the end of Run. The second pass writes the
// name again and finds no temporary scene left to delete, which is not an error.
void TolvekApplication::Shutdown()
{
    mRunning = false;
    mLastScene = mSceneManager.mSceneName;

    // Without a scene name (no settings file, no scene ever named) the last good name stays.
    if (!mLastScene.empty())
    {
        // Despite its ".ini" ending the file holds a JSON object with the single key
        // "LastSavedScene".
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.StartObject();
        writer.Key("LastSavedScene");
        WriteString(writer, mLastScene);
        writer.EndObject();
        WriteFileWhole(std::string(kSettingsFolder) + "LastSettings.ini", buffer.GetString());
    }

    // The error is collected and ignored, so a scene file that is absent or cannot be deleted does
    // not interrupt the shutdown.
    std::error_code error;
    std::filesystem::remove(ToNativePath(std::string(kSceneFolder) + kTemporaryScene), error);
}

// The flag alone cannot tell whether the window is fullscreen: with the "FullScreen" setting it is
// already true at start-up while the window is still windowed. Asking the platform as well makes
// sure that this first entry saves a placement to return to.
void TolvekApplication::EnterFullscreen()
{
    // A second entry keeps the windowed placement saved by the first.
    if (!mFullScreen || !Platform::IsDesktopFullscreen())
        mWindowPlacement = Platform::GetPlacement();
    mFullScreen = true;
    Platform::SetDesktopFullscreen(true);
}

// The placement is restored last, once the window is out of fullscreen and can take its old
// position and size.
void TolvekApplication::LeaveFullscreen()
{
    mFullScreen = false;
    Platform::SetDesktopFullscreen(false);
    Platform::SetPlacement(mWindowPlacement);
}

bool CreateAppWindow()
{
    auto& app = TolvekApplication::GetInstance();
    app.mHwnd = Platform::CreateMainWindow(TolvekApplication::WindowTitle(), app.mWidth,
                                           app.mHeight, &WndProc);
    if (!app.mHwnd)
    {
        ShowMessageBox("Window Creation Failed! \nPlease check and rerun.", "Error!");
        app.mRunning = false;
        return false;
    }
    // A context that cannot be made shows up in the render engine's start-up.
    app.mHglrc = Platform::CreateGLContext();
    // The window is shown only after the attempt to make its context.
    Platform::ShowMainWindow();
    return true;
}

void OpenDebugConsole(bool)
{
    // Standard output already is the terminal the program runs in.
}

// The order carries dependencies: FileSystem records the working directory as the root folder
// before the later systems start, and RenderEngine needs the context that CreateAppWindow made.
void InitSystems()
{
    TimeSystem::GetInstance().Init();
    FileSystem::GetInstance().Init();
    Logger::GetInstance().Init();
    InputSystem::GetInstance().Init();
    RenderEngine::GetInstance().Init();
    PhysicsSystem::GetInstance().Init();
    TolvekEditor::EditorManager::GetInstance().Init();
    ParticleSystem::GetInstance().Init();
    AnimationSystem::GetInstance().Init();
    AISystem::GetInstance().Init();
    // The navigation system gets no Init call here, just its three counters set to zero.
    auto& navigation = NavMeshSystem::GetInstance();
    navigation.mRBCCount = 0;
    navigation.mWBCCount = 0;
    navigation.mPlateletCount = 0;
    TV_ENGINE_LOG()->info("All systems are initialized.");
}

void StartScene()
{
    auto& app = TolvekApplication::GetInstance();
    auto& input = InputSystem::GetInstance();
    auto& gui = TolvekEditor::GUITool::GetInstance();
    if (app.mEditor)
    {
        input.SetCursorVisible(true);
        gui.mPlaying = false;
    }
    else
    {
        input.SetCursorVisible(!input.mMenuCursor);
        gui.mPlaying = true;
    }
    gui.mPaused = false;
    gui.mStep = false;

    auto& scenes = app.mSceneManager;
    scenes.mGamePaused = false;
    // The setting may name the scene without its extension; the file has one.
    std::string name = app.mInitialScene;
    // "Level1" becomes "Level1.scene", while "Level1.scene" stays as it is. A dot anywhere counts
    // as an extension, so "Level.1" gets nothing added.
    if (!name.empty() && name.find('.') == std::string::npos)
        name += ".scene";
    scenes.mNextScenePath = std::string(kSceneFolder) + name;
    scenes.mChangeScene = true;
    // The name is passed on as the setting spells it, without the extension added above.
    scenes.SetSceneName(app.mInitialScene);
}

void HandleHotKeys()
{
    auto& app = TolvekApplication::GetInstance();
    auto& input = InputSystem::GetInstance();
    if (input.IsKeyPressed(Platform::VK::F11))
    {
        if (app.mFullScreen)
            app.LeaveFullscreen();
        else
            app.EnterFullscreen();
    }
    if (input.IsKeyPressed(Platform::VK::F8))
    {
        // Lock and visibility are kept opposite: a locked cursor is hidden, an unlocked one shown.
        input.mCursorLocked = !input.mCursorLocked;
        input.SetCursorVisible(!input.mCursorLocked);
    }
    const int sceneKeys[3] = {Platform::VK::F2, Platform::VK::F3, Platform::VK::F4};
    // Each press overwrites the request before it, so with F2 and F4 in the same frame the scene
    // of F4 is loaded. The index ties the two arrays together: F2 is entry 0 of kHotKeyScenes.
    for (int i = 0; i < 3; ++i)
    {
        if (input.IsKeyPressed(sceneKeys[i]))
        {
            app.mSceneManager.mNextScenePath = kHotKeyScenes[i];
            app.mSceneManager.mChangeScene = true;
        }
    }
}

intptr_t WndProc(const Platform::WindowMessage& message)
{
    // The editor's interface has seen the event in the pump already; it claims none of the
    // messages handled here.
    auto& app = TolvekApplication::GetInstance();
    switch (message.mType)
    {
    // Shutdown clears mRunning, so destroying the window also ends the main loop.
    case Platform::MessageType::Destroy:
        app.Shutdown();
        break;
    case Platform::MessageType::Size:
        // A minimized window keeps its last real size in mWidth and mHeight.
        if (message.mSizeType == Platform::SizeType::Minimized)
            break;
        app.mWidth = message.mWidth;
        app.mHeight = message.mHeight;
        // The window exists before its context, so a size message can arrive while mHglrc is still
        // null; the size is stored, but the render engine is left alone.
        if (app.mHglrc)
            RenderEngine::GetInstance().OnWindowResize(message.mWidth, message.mHeight);
        break;
    case Platform::MessageType::MouseWheel:
    {
        auto& input = InputSystem::GetInstance();
        // Turning the wheel means the mouse is in use, so the pad no longer counts as the active
        // device.
        input.mPadActive = false;
        // Without keyboard focus the delta is set to 0 rather than left alone, which also drops an
        // older value.
        input.mWheelDelta = Platform::HasKeyboardFocus() ? message.mWheelDelta : 0;
        break;
    }
    case Platform::MessageType::DropFiles:
        TolvekEditor::EditorManager::GetInstance().OnDropFiles(message.mDrop);
        break;
    default:
        break;
    }
    // Handled messages go on to the default procedure as well.
    return Platform::DefWindowProc(message);
}

} // namespace TolvekEngine
