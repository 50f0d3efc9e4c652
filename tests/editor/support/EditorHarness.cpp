#include "EditorHarness.h"

#include "editor/Console.h"
#include "editor/EditorManager.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/TimeSystem.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/scripting/ScriptHooks.h"
#include "engine/systems/AudioSystem.h"
#include "platform/EventInjection.h"
#include "platform/KeyCodes.h"
#include "platform/Process.h"
#include "platform/Window.h"

namespace TolvekTest
{
namespace
{
const char* const kEditorSettings = "Title Tolvek editor under test\n"
                                    "Width 1280\n"
                                    "Height 720\n"
                                    "Editor 1\n"
                                    "FullScreen 0\n"
                                    "Console 0\n"
                                    "InitialScene Start.scene\n";

int gFrames = 0;

// The double-click clock follows the fixed frames.
int32_t FrameClock()
{
    return static_cast<int32_t>(static_cast<int64_t>(gFrames) * 16666667 / 1000000);
}
} // namespace

int FindEntity(const std::string& name)
{
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    for (int entity : TolvekEditor::ECSEditorHandler::GetInstance().mEntities.View())
    {
        if (registry.HasComponent<EntityNameComponent>(entity) &&
            registry.GetComponent<EntityNameComponent>(entity).mName.View() == name)
            return entity;
    }
    return -1;
}

int ConsoleCount(int buffer, const std::string& text)
{
    auto* console = TolvekEditor::EditorManager::GetInstance().GetConsole();
    if (console == nullptr)
        return 0;
    const std::string_view all(console->mBuffers[buffer].c_str(),
                               static_cast<std::size_t>(console->mBuffers[buffer].size()));
    int count = 0;
    for (auto at = all.find(text); at != std::string_view::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

std::string IconLabel(const char* icon, const char* text)
{
    return std::string(icon) + text;
}

std::string FallingBoxScene()
{
    return R"({"Skybox": {}, "Prefabs": [], "Materials": [], "Models": [], "Instance_Models": [],
 "Animators": [],
 "ECS": {"AllEntities": [
  {"eId": 0, "EntityNameComponent": {"mName": "Box"},
   "Transform": {"mPosition": {"x": 0.0, "y": 10.0, "z": 0.0}},
   "RigidBody": {"mMass": 1.0, "mShapeType": {"selectedIndex": 0},
                 "mHalfExtent": {"x": 0.5, "y": 0.5, "z": 0.5}, "mGravity": true,
                 "mIsKinematic": false},
   "Child": []},
  {"eId": 1, "EntityNameComponent": {"mName": "Tone"}, "Transform": {},
   "Audio": {"mAudioUsed": 1, "mSoundType": [{"selectedIndex": 0}], "mLoop": [true],
             "mSounds": ["Assets\\Sounds\\Sine.wav"]},
   "EntityScripts": {"HeartBeatScript": {}}, "Child": []}
 ]}})";
}

EditorHarness& EditorHarness::Get()
{
    static EditorHarness harness;
    return harness;
}

EditorHarness::EditorHarness()
{
    const std::filesystem::path source(TOLVEK_SOURCE_DIR);
    mRoot.Write("Assets/Settings/Settings.ini", kEditorSettings);
    mRoot.Write("Assets/Scene/Start.scene", FallingBoxScene());
    mRoot.MakeFolder("Assets/Sounds");
    WriteSine(mRoot.Path() / "Assets/Sounds/Sine.wav", SoundFileKind::Wav16, 1, kSampleRate, 1.0,
              440.0);
    std::filesystem::copy(source / "Assets/Shaders", mRoot.Path() / "Assets/Shaders");
    std::filesystem::copy(source / "Assets/Fonts", mRoot.Path() / "Assets/Fonts");
    ScopedWorkingDirectory cwd(mRoot.Path());
    mMessageBoxes.mAnswer = TolvekEngine::Platform::MessageBoxAnswer::None;
    TolvekEngine::Platform::SetProcessStarter(
        [this](const std::vector<std::string>& arguments)
        {
            mStartedPrograms.push_back(arguments);
            return true;
        });
    TolvekEngine::TimeSystem::GetInstance().SetFixedStep(true);
    TolvekEngine::InputSystem::GetInstance().SetClickClock(&FrameClock);
    TolvekEngine::Platform::SetFocusOverride(true);
    auto& app = App();
    EXPECT_TRUE(app.StartUp());
    TolvekEngine::Platform::SetSyntheticPointer(true);
    TolvekEngine::AudioSystem::GetInstance().Restart({}, kSampleRate);
    // The first turn loads the initial scene.
    Turn();
}

std::vector<TolvekEngine::FrameStep> EditorHarness::Turn()
{
    std::vector<TolvekEngine::FrameStep> steps;
    auto& app = App();
    app.mFrameStepObserver = [&steps](TolvekEngine::FrameStep step) { steps.push_back(step); };
    app.RunTurn();
    app.mFrameStepObserver = nullptr;
    ++gFrames;
    mAllSteps.insert(mAllSteps.end(), steps.begin(), steps.end());
    return steps;
}

void EditorHarness::Turns(int count)
{
    for (int i = 0; i < count; ++i)
        Turn();
}

std::optional<ImRect> EditorHarness::ItemRect(const std::string& windowName,
                                              const std::string& label)
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ImGuiWindow* window = ImGui::FindWindowByName(windowName.c_str());
    if (window == nullptr || !window->WasActive)
        return std::nullopt;
    // The item may stand on the window's main layer or on its menu bar, whose items are named
    // below "##menubar"; the navigation has to be told which layer, or a menu bar standing on
    // the main layer gives the focus away.
    const bool hasMenuBar = (window->Flags & ImGuiWindowFlags_MenuBar) != 0;
    for (int layer : {0, 1})
    {
        if (layer == 1 && !hasMenuBar)
            break;
        const ImGuiID seed = layer == 0 ? window->ID : ImHashStr("##menubar", 0, window->ID);
        const ImGuiID id = ImHashStr(label.c_str(), 0, seed);
        ImGui::SetFocusID(id, window);
        g.NavLayer = static_cast<ImGuiNavLayer>(layer);
        window->NavRectRel[0] = ImRect();
        window->NavRectRel[1] = ImRect();
        Turn();
        if (g.NavId != id || !g.NavIdIsAlive || g.NavWindow == nullptr)
        {
            continue;
        }
        return ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[g.NavLayer]);
    }
    return std::nullopt;
}

void EditorHarness::ClickAt(float x, float y)
{
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    TolvekEngine::Platform::PushMouseMotion(px, py);
    Turn();
    TolvekEngine::Platform::PushMouseButton(TolvekEngine::Platform::VK::LButton, true, px, py);
    Turn();
    TolvekEngine::Platform::PushMouseButton(TolvekEngine::Platform::VK::LButton, false, px, py);
    Turn();
}

bool EditorHarness::Click(const std::string& window, const std::string& label)
{
    const auto rect = ItemRect(window, label);
    if (!rect)
        return false;
    const ImVec2 centre = rect->GetCenter();
    ClickAt(centre.x, centre.y);
    return true;
}

bool EditorHarness::ClickMenuItem(const std::string& menu, const std::string& item)
{
    if (!Click("##MainMenuBar", menu))
        return false;
    return Click("##Menu_00", item);
}

void EditorHarness::PressKey(int virtualKey)
{
    TolvekEngine::Platform::PushKey(virtualKey, true);
    Turn();
}

void EditorHarness::ReleaseKey(int virtualKey)
{
    TolvekEngine::Platform::PushKey(virtualKey, false);
    Turn();
}

void EditorHarness::TapKey(int virtualKey)
{
    PressKey(virtualKey);
    ReleaseKey(virtualKey);
}

SampleBlock EditorHarness::RenderSound(double seconds)
{
    SampleBlock block;
    block.mSampleRate = kSampleRate;
    const int frames = static_cast<int>(seconds * kSampleRate);
    block.mSamples.resize(static_cast<std::size_t>(frames) * 2);
    EXPECT_TRUE(TolvekEngine::AudioSystem::GetInstance().mSystem.RenderLoopback(
        block.mSamples.data(), frames));
    return block;
}

void EditorHarness::LoadScene(const std::string& name, const std::string& text)
{
    mRoot.Write("Assets/Scene/" + name, text);
    auto& scenes = App().mSceneManager;
    scenes.mNextScenePath = "Assets\\Scene\\" + name;
    scenes.mChangeScene = true;
    Turn();
}

void EditorTest::SetUp()
{
    mHarness = &EditorHarness::Get();
    mCwd = std::make_unique<ScopedWorkingDirectory>(mHarness->Root());
    TolvekEngine::Platform::SetFocusOverride(true);
    auto& play = TolvekEditor::GUITool::GetInstance();
    play.mPlaying = false;
    play.mPaused = false;
    play.mStep = false;
    auto& app = mHarness->App();
    app.mRunning = true;
    app.mSceneManager.mGamePaused = false;
    auto& editor = TolvekEditor::EditorManager::GetInstance();
    editor.mMenuBar.mDialog = 0;
    mHarness->mMessageBoxes.mAnswer = TolvekEngine::Platform::MessageBoxAnswer::None;
    mHarness->mMessageBoxes.mCalls.clear();
    // A popup left open by an earlier test closes with the pointer click outside it.
    ImGui::ClosePopupsOverWindow(nullptr, false);
    mHarness->Turn();
    // Any Exit owed by an earlier test's play has run by now.
    TolvekEngine::ScriptHooks::GetInstance().ResetMarkers();
    if (auto* console = editor.GetConsole())
        console->Clear();
}

void EditorTest::TearDown()
{
    mCwd.reset();
}

} // namespace TolvekTest
