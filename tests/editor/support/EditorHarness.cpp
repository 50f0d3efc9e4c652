/*
 * Drives the real editor inside the test process and reads back what it shows, logs and plays. One
 * process-wide harness starts the game once; the tests share it, so the fixture's set-up puts the
 * common state back before each of them. Input is pushed to the game and followed by a turn of the
 * loop, which lets the editor react. To click an item, its id is computed from its label, the
 * keyboard navigation is put on that id, and the rectangle recorded while drawing gives the point
 * to press. Look-ups therefore run turns of their own and move the focus.
 */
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

#include <fstream>
#include <glad/gl.h>

namespace TolvekTest
{

int FindEntity(const std::string& name)
{
    return GameHarness::FindEntity(name);
}

// Matches may overlap, since the search resumes one character after the last hit: "aa" is found
// twice in "aaa". Zero also comes back when there is no console, so it does not prove that the
// console exists.
int ConsoleCount(int buffer, const std::string& text)
{
    auto* console = TolvekEditor::EditorManager::GetInstance().GetConsole();
    if (console == nullptr)
        return 0;
    // The view borrows the console's own storage, so nothing may log between here and the end of
    // the count.
    const std::string_view all(console->mBuffers[buffer].c_str(),
                               static_cast<std::size_t>(console->mBuffers[buffer].size()));
    int count = 0;
    for (auto at = all.find(text); at != std::string_view::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

// Nothing goes between the two parts, because the result is hashed into an item id and has to
// equal the drawn label byte for byte. Neither pointer may be null.
std::string IconLabel(const char* icon, const char* text)
{
    return std::string(icon) + text;
}

std::string FallingBoxScene()
{
    // The box starts at height 10 with a half extent of 0.5, so its underside is at 9.5. The
    // second entity loops the sound file which the harness constructor writes. In this raw string
    // both backslashes are kept, and the JSON reader turns each pair into one.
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
             "mSounds": ["Assets\\Sounds\\EditorSine.wav"]},
   "EntityScripts": {"HeartBeatScript": {}}, "Child": []}
 ]}})";
}

EditorHarness& EditorHarness::Get()
{
    // Built on the first call and kept until the program ends; the lambda given to the platform in
    // the constructor relies on that, as it holds this.
    static EditorHarness harness;
    return harness;
}

EditorHarness::EditorHarness()
{
    GameHarness::StartOptions options;
    options.mEditor = true;
    options.mWidth = kWidth;
    options.mHeight = kHeight;
    // A layout the source tree may hold from a run of the editor there would move the windows.
    options.mRemove = {"Assets/Settings/imgui.ini"};
    // The options have to be set before the game harness is fetched on the next line.
    GameHarness::SetStartOptions(options);
    mGame = &GameHarness::Get();
    // Taken before this harness runs any turn and before the fixture overwrites values such as
    // mPlaying, so tests can still check the state the editor started in.
    mAtStart.mEditor = App().mEditor;
    mAtStart.mPlaying = TolvekEditor::GUITool::GetInstance().mPlaying;
    mAtStart.mCursorShown = TolvekEngine::Platform::IsCursorVisible();
    mAtStart.mInitPending = TolvekEngine::ScriptHooks::GetInstance().InitPending();
    mAtStart.mSceneName = App().mSceneManager.mSceneName;
    mAtStart.mLastSelected = TolvekEditor::ECSEditorHandler::GetInstance().mLastSelected;
    // Requests to start a program are recorded and answered with success; this callback launches
    // nothing.
    TolvekEngine::Platform::SetProcessStarter(
        [this](const std::vector<std::string>& arguments)
        {
            mStartedPrograms.push_back(arguments);
            return true;
        });
    std::filesystem::create_directories(Root() / "Assets/Sounds");
    WriteSine(Root() / "Assets/Sounds/EditorSine.wav", SoundFileKind::Wav16, 1, kGameMixRate, 1.0,
              440.0);
}

std::vector<TolvekEngine::FrameStep> EditorHarness::Turn()
{
    std::vector<TolvekEngine::FrameStep> steps;
    mGame->FrameObserving([&steps](TolvekEngine::FrameStep step) { steps.push_back(step); });
    // The caller gets this turn's steps alone, while mAllSteps keeps growing across tests.
    mAllSteps.insert(mAllSteps.end(), steps.begin(), steps.end());
    return steps;
}

void EditorHarness::Turns(int count)
{
    for (int i = 0; i < count; ++i)
        Turn();
}

namespace
{
// Puts the keyboard navigation on the id in the window's layer and runs a turn; the rectangle
// the navigation recorded for the item when it was drawn, in screen space.
std::optional<ImRect> NavigateTo(EditorHarness& harness, ImGuiWindow* window, ImGuiID id, int layer)
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // A window that has just appeared moves the navigation to its default item once; the
    // second try then stays on the id.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        ImGui::SetFocusID(id, window);
        g.NavLayer = static_cast<ImGuiNavLayer>(layer);
        // Cleared so that a rectangle left from an earlier look-up cannot be taken for this
        // item's.
        window->NavRectRel[0] = ImRect();
        window->NavRectRel[1] = ImRect();
        harness.Turn();
        if (g.NavId == id && g.NavIdIsAlive && g.NavWindow != nullptr)
        {
            // Reaching an item out of view scrolls its window in the next frame; the
            // rectangle is read once it stands still.
            ImRect rect =
                ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[g.NavLayer]);
            // At most three more turns. With a top edge at 900, then 500, then 500 again, it stops
            // after the second; an item still moving after the third is returned where it was last
            // seen.
            for (int settle = 0; settle < 3 && g.NavId == id && g.NavWindow != nullptr; ++settle)
            {
                harness.Turn();
                const ImRect now =
                    ImGui::WindowRectRelToAbs(g.NavWindow, g.NavWindow->NavRectRel[g.NavLayer]);
                const bool still = now.Min.x == rect.Min.x && now.Min.y == rect.Min.y;
                rect = now;
                if (still)
                    break;
            }
            return rect;
        }
        // Another try helps only when the navigation went to a live item of this same window.
        // Otherwise the id was not drawn, or another window took the focus.
        if (!g.NavIdIsAlive || g.NavWindow != window)
            break;
    }
    return std::nullopt;
}

ImGuiWindow* ActiveWindow(const std::string& name)
{
    ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    // Read between frames: Active tells whether the last frame drew the window.
    return window != nullptr && window->Active ? window : nullptr;
}
} // namespace

std::optional<ImRect> EditorHarness::ItemRect(const std::string& windowName,
                                              const std::string& label)
{
    ImGuiWindow* window = ActiveWindow(windowName);
    if (window == nullptr)
        return std::nullopt;
    // The item may stand on the window's main layer or on its menu bar, whose items are named
    // below "##menubar"; the navigation has to be told which layer, or a menu bar standing on
    // the main layer gives the focus away.
    if (auto rect = NavigateTo(*this, window, ImHashStr(label.c_str(), 0, window->ID), 0))
        return rect;
    // Without a menu bar the second look-up could not succeed and would only cost turns.
    if ((window->Flags & ImGuiWindowFlags_MenuBar) == 0)
        return std::nullopt;
    const ImGuiID bar = ImHashStr("##menubar", 0, window->ID);
    return NavigateTo(*this, window, ImHashStr(label.c_str(), 0, bar), 1);
}

std::optional<ImRect> EditorHarness::IndexedItemRect(const std::string& windowName, int index,
                                                     const std::string& label)
{
    ImGuiWindow* window = ActiveWindow(windowName);
    if (window == nullptr)
        return std::nullopt;
    // The index is hashed as the raw bytes of an int, as ImGui::PushID(int) does, so this finds
    // items drawn in a loop that pushes its counter directly under the window.
    const ImGuiID seed = ImHashData(&index, sizeof(index), window->ID);
    return NavigateTo(*this, window, ImHashStr(label.c_str(), 0, seed), 0);
}

void EditorHarness::ClickAt(float x, float y)
{
    const int px = static_cast<int>(x);
    const int py = static_cast<int>(y);
    // Motion, press and release each get their own turn: the item is hovered before the press
    // arrives, and the button is seen held for a frame. Coordinates are truncated, 10.7 becoming
    // 10.
    mGame->MouseMotion(px, py);
    Turn();
    mGame->MouseButton(TolvekEngine::Platform::VK::LButton, true, px, py);
    Turn();
    mGame->MouseButton(TolvekEngine::Platform::VK::LButton, false, px, py);
    Turn();
}

bool EditorHarness::Click(const std::string& window, const std::string& label)
{
    const auto rect = ItemRect(window, label);
    if (!rect)
        return false;
    ClickAt(rect->GetCenter().x, rect->GetCenter().y);
    // True means that the click was sent, not that the item reacted to it.
    return true;
}

bool EditorHarness::ClickIndexed(const std::string& window, int index, const std::string& label)
{
    const auto rect = IndexedItemRect(window, index, label);
    if (!rect)
        return false;
    ClickAt(rect->GetCenter().x, rect->GetCenter().y);
    return true;
}

bool EditorHarness::ClickMenuItem(const std::string& menu, const std::string& item)
{
    if (!Click("##MainMenuBar", menu))
        return false;
    // ImGui gives this name to the popup of a first-level menu, so items of nested submenus are
    // not reached. If the item is not found, the menu stays open.
    return Click("##Menu_00", item);
}

bool EditorHarness::Hover(const std::string& window, const std::string& label)
{
    const auto rect = ItemRect(window, label);
    if (!rect)
        return false;
    mGame->MouseMotion(static_cast<int>(rect->GetCenter().x),
                       static_cast<int>(rect->GetCenter().y));
    Turn();
    return true;
}

void EditorHarness::TapKey(int virtualKey)
{
    mGame->KeyDown(virtualKey);
    Turn();
    mGame->KeyUp(virtualKey);
    Turn();
}

SampleBlock EditorHarness::RecordSound(int frames)
{
    mGame->StartRecording();
    Turns(frames);
    return mGame->TakeRecording();
}

std::vector<GamePixel> EditorHarness::TurnAndReadPixels()
{
    std::vector<GamePixel> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    // Read within the frame, at the swap step, because the back buffer's contents are undefined
    // once it has been presented.
    mGame->FrameWithCall(TolvekEngine::FrameStep::Swap,
                         [&]
                         {
                             glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                             glReadBuffer(GL_BACK);
                             // Rows follow each other without padding, which the index computed in
                             // PixelAt depends on.
                             glPixelStorei(GL_PACK_ALIGNMENT, 1);
                             glFinish();
                             glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                                          pixels.data());
                         });
    return pixels;
}

GamePixel EditorHarness::PixelAt(const std::vector<GamePixel>& pixels, int x, int yFromTop)
{
    // OpenGL's first row is the bottom one, so yFromTop 0 maps to kHeight - 1. Positions outside
    // the picture give a default pixel instead of reading past the vector.
    const int y = kHeight - 1 - yFromTop;
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return GamePixel{};
    return pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

void EditorHarness::LoadScene(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = Root() / "Assets/Scene" / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the turn below handles the scene change.
    std::ofstream(path, std::ios::binary) << text;
    auto& scenes = App().mSceneManager;
    // This path is relative while the file was written under Root(), so the working directory set
    // by the fixture has to be in force.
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
    // The play flags are reset before the turn below, so that turn already runs with play mode
    // off.
    play.mPlaying = false;
    play.mPaused = false;
    play.mStep = false;
    auto& app = mHarness->App();
    app.mRunning = true;
    app.mSceneManager.mGamePaused = false;
    auto& editor = TolvekEditor::EditorManager::GetInstance();
    editor.mMenuBar.mDialog = 0;
    mHarness->MessageBoxes().mAnswer = TolvekEngine::Platform::MessageBoxAnswer::None;
    mHarness->MessageBoxes().mCalls.clear();
    // A popup an earlier test left open is closed.
    ImGui::ClosePopupsOverWindow(nullptr, false);
    mHarness->Turn();
    // Any Exit owed by an earlier test's play has run by now.
    TolvekEngine::ScriptHooks::GetInstance().ResetMarkers();
    // Cleared last, so that lines logged during the turn above do not enter a test's ConsoleCount.
    if (auto* console = editor.GetConsole())
        console->Clear();
}

void EditorTest::TearDown()
{
    // Only the working directory scope ends here; the harness and its game keep running for the
    // next test.
    mCwd.reset();
}

} // namespace TolvekTest
