/*
 * Draws the main menu bar each frame and runs the file dialogs started from it. A menu click
 * mostly just sets mDialog; the switch at the end of Update then runs the matching dialog, on that
 * frame and on later ones, until the dialog sets mDialog back to kNoDialog. Window lists come from
 * the EditorManager, and opening and saving go through the scene requests of the editor
 * operations. New is the exception: it saves at once, because the scene is emptied straight
 * afterwards.
 */
#include "editor/MainMenuBar.h"

#include "editor/EditorManager.h"
#include "editor/EditorOperations.h"
#include "editor/IconGlyphs.h"
#include "engine/core/Application.h"
#include "engine/core/Dialogs.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GUITool.h"
#include "engine/core/Logger.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/RigidBody.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSEditorHandler.h"
#include "engine/core/ecs/ECSWorld.h"
#include "platform/Process.h"

#include <filesystem>
#include <imgui.h>
#include <string>

namespace TolvekEditor
{
namespace
{
constexpr float kDialogButtonWidth = 120.0f;
// The external profiler beside the project folder.
constexpr const char* kProfilerPath = "..\\Dep\\tracy_exe\\Tracy";

TolvekEngine::SceneManager& Scenes()
{
    return TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
}

// The icon strings hold no space, so the texts passed in begin with one, as in " Save".
std::string Label(const char* icon, const char* text)
{
    return std::string(icon) + text;
}

// The kinds build on one another: Render also gets a Transform, and Body gets both of these and a
// RigidBody.
enum class StressKind
{
    Transform,
    Render,
    Body
};

void MakeStressEntities(int count, StressKind kind)
{
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    for (int i = 0; i < count; ++i)
    {
        const int entity = registry.CreateEntity();
        // A failed creation is skipped, not retried, so fewer than count entities may result.
        if (entity == -1)
            continue;
        registry.AddComponent<Transform>(entity);
        if (kind == StressKind::Transform)
            continue;
        registry.AddComponent<RenderComponent>(entity);
        RenderComponent& render = registry.GetComponent<RenderComponent>(entity);
        render.mName = "cube";
        render.mMaterialName = "default";
        if (kind == StressKind::Body)
            registry.AddComponent<RigidBody>(entity);
    }
}

// A save of the current scene that happens now rather than next frame: New goes on only once
// the file is written.
bool SaveNow()
{
    if (GUITool::GetInstance().mPlaying)
    {
        TV_ENGINE_LOG()->debug("[SCENE_MGR] Saving disabled during PLAY mode.");
        return false;
    }
    // This only queues the marker removals, which is why they are flushed below before the scene
    // is written.
    ECSEditorHandler::GetInstance().DeselectAll();
    auto& registry = TolvekEngine::ECSWorld::GetInstance().mRegistry;
    // The markers would otherwise be written with the scene.
    if (const auto list = registry.GetComponentList<SelectedEntityComponent>())
        list->FlushRemovals();
    return Scenes().SaveCurrent();
}
} // namespace

MainMenuBar::MainMenuBar() : BaseWindow("MainMenuBar", kNoCollapse, true) {}

void MainMenuBar::Update()
{
    // ImGui wants EndMainMenuBar only after a Begin that returned true, so this path leaves
    // without it.
    if (!ImGui::BeginMainMenuBar())
        return;
    if (ImGui::BeginMenu("File"))
    {
        // ImGui only displays the shortcut text; it does not react to the keys.
        if (ImGui::MenuItem(Label(Icon::kFile, " New").c_str(), "Ctrl+N"))
            mDialog = kNewDialog;
        if (ImGui::MenuItem(Label(Icon::kFolderOpen, " Open...").c_str()))
            mDialog = kOpenDialog;
        if (ImGui::MenuItem(Label(Icon::kSave, " Save").c_str(), "Ctrl+S"))
            Save();
        if (ImGui::MenuItem(Label(Icon::kSave, " Save As...").c_str()))
            mDialog = kSaveAsDialog;
        ImGui::EndMenu();
    }
    WindowMenu("Properties", EditorManager::kPropertiesGroup);
    // Tools is written out instead of using WindowMenu because the profiler item follows its
    // windows.
    if (ImGui::BeginMenu("Tools"))
    {
        EditorManager::GetInstance().WindowItems(EditorManager::kToolsGroup);
        ProfilerItem();
        ImGui::EndMenu();
    }
    WindowMenu("Graphics", EditorManager::kGraphicsGroup);
    WindowMenu("Camera", EditorManager::kCameraGroup);
    if (ImGui::BeginMenu("Stress"))
    {
        StressMenu();
        ImGui::EndMenu();
    }
    // The scene name starts at 85 percent of the bar's width, which is pixel 1088 of 1280.
    ImGui::SameLine(ImGui::GetWindowWidth() * 0.85f);
    ImGui::TextUnformatted(Scenes().mSceneName.c_str());

    // The dialogs run after every EndMenu, so their popups do not belong to a menu that closes on
    // the click.
    switch (mDialog)
    {
    case kNewDialog:
        RunNew();
        break;
    case kOpenDialog:
        DrawOpenDialog();
        break;
    case kSaveAsDialog:
        DrawSaveAsDialog();
        break;
    default:
        break;
    }
    ImGui::EndMainMenuBar();
}

void MainMenuBar::WindowMenu(const char* label, int group)
{
    if (!ImGui::BeginMenu(label))
        return;
    EditorManager::GetInstance().WindowItems(group);
    ImGui::EndMenu();
}

void MainMenuBar::ProfilerItem()
{
    const std::filesystem::path program = TolvekEngine::ToNativePath(kProfilerPath);
    std::error_code error;
    // The file is looked up whenever the Tools menu is drawn, so the item becomes enabled once the
    // program is there. A lookup error counts as absent and greys it out.
    const bool present = std::filesystem::is_regular_file(program, error);
    if (ImGui::MenuItem("TracyProfiler", nullptr, false, present))
    {
        if (!TolvekEngine::Platform::StartProcess({program.string()}))
            TV_CLIENT_LOG()->error("[EDITOR] The profiler \"{0}\" could not be started",
                                   program.string());
    }
}

void MainMenuBar::Save()
{
    if (GUITool::GetInstance().mPlaying)
    {
        TV_ENGINE_LOG()->debug("[SCENE_MGR] Saving disabled during PLAY mode.");
        return;
    }
    // The empty name means the scene's current one. Play was ruled out above, so false here means
    // that the scene has no name yet, and the user is asked for one.
    if (!RequestSaveScene(""))
        mDialog = kSaveAsDialog;
}

void MainMenuBar::RunNew()
{
    // This refers to the scene manager's own string, which NewScene empties, so it must not be
    // relied on after that call.
    const std::string& name = Scenes().mSceneName;
    if (!name.empty())
    {
        const auto answer =
            TolvekEngine::AskYesNoCancel("Do you want to save changes to " + name + "?", "Confirm");
        if (answer.mYes)
        {
            // If the write fails the scene is kept, and the dialog closes either way.
            if (SaveNow())
                NewScene();
            mDialog = kNoDialog;
            return;
        }
        if (answer.mNo)
        {
            NewScene();
            mDialog = kNoDialog;
            return;
        }
        if (answer.mCancelled)
        {
            mDialog = kNoDialog;
            return;
        }
    }
    // An unnamed scene without entities has nothing to save or clear, so no question is asked.
    if (ECSEditorHandler::GetInstance().mEntities.empty())
    {
        mDialog = kNoDialog;
        return;
    }
    const auto answer = TolvekEngine::AskYesNoCancel("Do you want to save changes?", "Confirm");
    // An unnamed scene needs a name before it can be saved. The switch in Update has already
    // chosen this method, so the Save As popup first appears on the next frame.
    if (answer.mYes)
        mDialog = kSaveAsDialog;
    else if (answer.mNo)
    {
        NewScene();
        mDialog = kNoDialog;
    }
    else if (answer.mCancelled)
        mDialog = kNoDialog;
}

void MainMenuBar::DrawOpenDialog()
{
    // The popup is requested on every frame while mDialog holds kOpenDialog. Closing therefore
    // takes two steps: CloseCurrentPopup ends the popup, and resetting mDialog keeps the next
    // frame from opening it again.
    ImGui::OpenPopup("Open...##Open...");
    // Sized to its list, so that Cancel stays in view however many scenes there are.
    if (!ImGui::BeginPopupModal("Open...##Open...", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // A copy: the change request below may not touch the set, but a later one could.
    const std::set<std::string> files = Scenes().mSceneFiles;
    for (const std::string& file : files)
    {
        if (ImGui::Selectable(file.c_str()))
        {
            // The set's entries are passed as names below the scene folder, so mode 0 adds the
            // folder.
            ChangeScene(file, 0);
            mDialog = kNoDialog;
            ImGui::CloseCurrentPopup();
        }
    }
    if (ImGui::Button("Cancel", ImVec2(kDialogButtonWidth, 0.0f)))
    {
        mDialog = kNoDialog;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void MainMenuBar::DrawSaveAsDialog()
{
    ImGui::OpenPopup("Save as...##saveas...");
    if (!ImGui::BeginPopupModal("Save as...##saveas...", nullptr,
                                ImGuiWindowFlags_AlwaysAutoResize))
        return;
    // With this flag the field returns true only when Enter is pressed, not on each edit. The text
    // lives in a member and so lasts from frame to frame.
    const bool enter = ImGui::InputText("Filename: ", mSaveAsName, sizeof(mSaveAsName),
                                        ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SetItemDefaultFocus();
    const bool ok = ImGui::Button("OK", ImVec2(kDialogButtonWidth, 0.0f));
    // With an empty name neither OK nor Enter does anything, and the dialog stays open.
    if (mSaveAsName[0] != '\0' && (ok || enter))
    {
        RequestSaveScene(mSaveAsName);
        mDialog = kNoDialog;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(kDialogButtonWidth, 0.0f)))
    {
        mDialog = kNoDialog;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void StressMenu()
{
    struct Row
    {
        const char* mIcon;
        const char* mText;
        int mCount;
        StressKind mKind;
    };
    // The number in the text is only a label; mCount decides how many entities are made, so the
    // two must be changed together.
    static const Row kRows[] = {
        {Icon::kFrown, " + 100 transform", 100, StressKind::Transform},
        {Icon::kFrown, " + 1000 transform", 1000, StressKind::Transform},
        {Icon::kFrown, " + 10000 transform", 10000, StressKind::Transform},
        {Icon::kSmile, " + 100 transform/render", 100, StressKind::Render},
        {Icon::kSmile, " + 1000 transform/render", 1000, StressKind::Render},
        {Icon::kSmile, " + 10000 transform/render", 10000, StressKind::Render},
        {Icon::kDizzy, " + 100 transform/render/rb", 100, StressKind::Body},
        {Icon::kDizzy, " + 1000 transform/render/rb", 1000, StressKind::Body},
        {Icon::kDizzy, " + 10000 transform/render/rb", 10000, StressKind::Body},
    };
    for (const Row& row : kRows)
    {
        // The label also serves as the item's ImGui ID, so no two rows may have the same icon and
        // text. The entities are made at once, inside this frame's menu drawing.
        if (ImGui::MenuItem(Label(row.mIcon, row.mText).c_str()))
            MakeStressEntities(row.mCount, row.mKind);
    }
}

} // namespace TolvekEditor
