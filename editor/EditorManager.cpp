#include "editor/EditorManager.h"

#include "editor/CameraControl.h"
#include "editor/Console.h"
#include "editor/GizmoManager.h"
#include "editor/MyConsoleSink.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GUITool.h"
#include "engine/core/Logger.h"
#include "engine/core/FileUtilities.h"
#include "platform/ImGuiBackend.h"

#include <imgui.h>

namespace TolvekEditor
{
namespace
{
// ImGui keeps the pointer; the text has to outlive the context.
std::string gLayoutFile;
} // namespace

EditorManager::EditorManager() = default;

EditorManager::~EditorManager()
{
    Shutdown();
}

void EditorManager::Init()
{
    if (mInitialised)
        return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    gLayoutFile = TolvekEngine::ToNativePath("Assets\\Settings\\imgui.ini").string();
    ImGui::GetIO().IniFilename = gLayoutFile.c_str();
    ImGui::StyleColorsDark();
    if (!TolvekEngine::Platform::InitImGuiBackends())
        TV_ENGINE_LOG()->warn("[EDITOR] The user interface back ends could not be started");

    mConsole = std::make_unique<Console>();
    // A console sink is made for the console window and let go at once: the loggers never get
    // it, so log lines reach standard output only.
    {
        auto sink = std::make_shared<MyConsoleSink<std::mutex>>(mConsole.get());
    }
    mInitialised = true;
}

void EditorManager::Shutdown()
{
    if (!mInitialised)
        return;
    mInitialised = false;
    TolvekEngine::Platform::ShutdownImGuiBackends();
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();
    mConsole.reset();
}

void EditorManager::OnDropFiles(TolvekEngine::Platform::DropHandle drop)
{
    for (const std::string& name : TolvekEngine::GetDroppedFiles(drop))
    {
        std::string extension = name;
        if (!TolvekEngine::StripToExtension(extension))
            continue;
        if (extension == "scene")
            ChangeScene(name);
        else if (extension == "prefab")
            CreatePrefabInstance(name);
    }
}

void ChangeScene(const std::string& scene)
{
    if (GUITool::GetInstance().mPlaying)
    {
        TV_CLIENT_LOG()->warn("Unable to change scene while scene is playing!");
        return;
    }
    if (scene.empty())
        return;
    std::string path = scene;
    if (path.find('\\') == std::string::npos)
        path = "Assets\\Scene\\" + path;
    NewScene();
    auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
    scenes.mNextScenePath = path;
    scenes.mChangeScene = true;
}

void NewScene()
{
    GizmoManager::GetInstance().ClearSelection();
    CameraControl::GetInstance().Reset();
    TolvekEngine::ClearScene();
}

} // namespace TolvekEditor
