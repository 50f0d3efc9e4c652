/*
 * Carries out the editor's scene requests and supplies small ImGui helpers for tooltips and asset
 * drags. Opening and saving are only filed here: ChangeScene and RequestSaveScene set fields of
 * the application's scene manager and return. A scene change runs in a fixed order: the file is
 * checked, the present scene is emptied through NewScene, then the path is filed. Both requests
 * are refused while play runs.
 */
#include "editor/EditorOperations.h"

#include "editor/CameraControl.h"
#include "editor/GizmoManager.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GUITool.h"
#include "engine/core/Logger.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/json/Json.h"
#include "engine/systems/AudioSystem.h"

#include <filesystem>
#include <imgui.h>

namespace TolvekEditor
{
namespace
{
TolvekEngine::SceneManager& Scenes()
{
    return TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
}

// Whether the file can replace the scene: a regular file that reads and holds one JSON object.
// Checked before the scene is cleared, so a bad drop or pick loses nothing.
bool IsSceneFile(const std::string& storedPath, std::string& problem)
{
    // With an error code the query answers false for a path it cannot examine, instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(TolvekEngine::ToNativePath(storedPath), error))
    {
        problem = "not a readable scene file";
        return false;
    }
    std::string text;
    if (!TolvekEngine::ReadFileWhole(storedPath, text))
    {
        problem = "not a readable scene file";
        return false;
    }
    rapidjson::Document document;
    // The text is declared before the document and so outlives it, as in-place parsing needs:
    // parsed strings may stay in that buffer. A file holding just [] parses but is still refused,
    // since its root is not an object.
    if (!TolvekEngine::ParseJsonDocumentInPlace(document, text) || !document.IsObject())
    {
        problem = "not a scene file (" +
                  (document.HasParseError() ? TolvekEngine::DescribeJsonParseError(document)
                                            : std::string("not a JSON object")) +
                  ")";
        return false;
    }
    return true;
}

void Tooltip(const char* text)
{
    ImGui::BeginTooltip();
    // The wrap width follows the font: at a font size of 13 a line breaks after 455 pixels.
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}
} // namespace

void ChangeScene(const std::string& path, int mode)
{
    if (GUITool::GetInstance().mPlaying)
    {
        TV_CLIENT_LOG()->warn("Unable to change scene while scene is playing!");
        return;
    }
    if (path.empty())
        return;
    if (mode == 0)
    {
        // One recursion turns a bare name into a stored path: "a.scene" becomes
        // "Assets\\Scene\\a.scene" and then passes the same checks as mode 1.
        ChangeScene("Assets\\Scene\\" + path, 1);
        return;
    }
    if (mode != 1)
        return;
    // Clearing first would lose the scene for a file that cannot be loaded.
    std::string problem;
    if (!IsSceneFile(path, problem))
    {
        TV_CLIENT_LOG()->error("[SCENE] \"{0}\" is {1}; scene kept", path, problem);
        return;
    }
    NewScene();
    auto& scenes = Scenes();
    scenes.mNextScenePath = path;
    scenes.mChangeScene = true;
}

bool RequestSaveScene(const std::string& name)
{
    // This comes before both refusals, so the selection is dropped even when the result is false.
    ECSEditorHandler::GetInstance().DeselectAll();
    auto& scenes = Scenes();
    if (scenes.mSceneName.empty() && name.empty())
        return false;
    if (GUITool::GetInstance().mPlaying)
    {
        TV_CLIENT_LOG()->warn("[SCENE] Unable to save scene while playing!");
        return false;
    }
    scenes.mSaveAsName = name;
    scenes.mSaveRequested = true;
    return true;
}

void NewScene()
{
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    if (const auto list = registry.GetComponentList<SelectedEntityComponent>())
    {
        // GetSelectedEntities returns its own vector, so queuing removals on the list cannot
        // disturb this walk.
        for (int entity : GizmoManager::GetInstance().GetSelectedEntities())
            list->RemoveDeferred(entity);
    }
    CameraControl::GetInstance().ResetCamera();
    Scenes().mSceneName.clear();
    TolvekEngine::ClearScene();
}

void TogglePause(GUITool& play)
{
    play.mPaused = !play.mPaused;
    auto& audio = TolvekEngine::AudioSystem::GetInstance();
    // The sound group is given the new flag rather than toggled by itself, so the two cannot drift
    // apart.
    audio.mSystem.SetGroupPaused(audio.mChannelGroups[TolvekEngine::AudioSystem::kMaster],
                                 play.mPaused);
}

void HelpMarker(const char* text)
{
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered())
        Tooltip(text);
}

void ItemTooltip(const char* text)
{
    if (ImGui::IsItemHovered())
        Tooltip(text);
}

bool AssetDragSource(const std::string& path, const char* payloadType, const std::string& payload)
{
    if (!ImGui::BeginDragDropSource())
        return false;
    // The extra byte carries the terminating zero, so a receiver can read the payload as a C
    // string: "abc" travels as 4 bytes.
    ImGui::SetDragDropPayload(payloadType, payload.c_str(), payload.size() + 1);
    // MakeRelative changes its argument in place, hence the copy of the constant path.
    std::string relative = path;
    auto& files = TolvekEngine::FileSystem::GetInstance();
    files.MakeRelative(relative);
    ImGui::TextUnformatted(files.GetFileName(relative).c_str());
    ImGui::TextUnformatted(relative.c_str());
    ImGui::EndDragDropSource();
    return true;
}

} // namespace TolvekEditor
