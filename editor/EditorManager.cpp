/*
 * Runs the editor's user interface from start to exit. Init creates the ImGui context, loads the
 * saved layout and fonts, starts the back ends and builds the windows from a static table;
 * DrawFrame then draws the open ones each frame. The window map owns the windows, and their open
 * flags are shared between the menu items and the drawing loop. The console's log sink holds a
 * plain pointer to one of those windows, so Shutdown detaches it before the windows go. Init and
 * Shutdown are paired through mStarted, which makes repeated calls harmless.
 */
#include "editor/EditorManager.h"

#include "editor/ArchetypeHandler.h"
#include "editor/Console.h"
#include "editor/EditorOperations.h"
#include "editor/GizmoManager.h"
#include "editor/MyConsoleSink.h"
#include "editor/SettingsWindow.h"
#include "editor/ToolWindow.h"
#include "editor/browser/ContentBrowser.h"
#include "editor/cutscene/CutsceneEditorWindow.h"
#include "editor/cutscene/CutsceneOutliner.h"
#include "editor/dialogs/OpenFileDialog.h"
#include "editor/gizmo/Manipulator.h"
#include "editor/inspector/Inspector.h"
#include "editor/outliner/WorldOutliner.h"
#include "editor/sceneview/CameraControlGUI.h"
#include "editor/sceneview/CameraEditor.h"
#include "editor/sceneview/GameCamera.h"
#include "editor/tools/InstanceModelOutliner.h"
#include "editor/tools/MaterialEditorWindow.h"
#include "editor/tools/MaterialOutliner.h"
#include "editor/tools/ModelEditorWindow.h"
#include "editor/tools/ModelOutliner.h"
#include "editor/tools/ShaderOutliner.h"
#include "editor/tools/SkeletalAnimationTabbed.h"
#include "editor/tools/SkyboxTools.h"
#include "engine/core/Application.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/Logger.h"
#include "platform/ImGuiBackend.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <imgui.h>

namespace TolvekEditor
{
namespace
{
constexpr const char* kIconFontPath = "Assets\\Fonts\\fa-solid-900.ttf";
constexpr const char* kLayoutPath = "Assets\\Settings\\imgui.ini";
constexpr float kIconFontSize = 16.0f;

// One row of the window table. Each editor window has its row here, in this order; the menus
// list a group's windows in the same order.
struct WindowRow
{
    // Identifies the window in mWindows and is what FindWindow looks up. It is separate from the
    // title, which ImGui uses as the window's identity in the saved layout.
    const char* mKey;
    const char* mTitle;
    int mGroup;
    bool mOpen;
    // Added to kNoCollapse rather than combined by OR, so a row must not include that bit itself.
    // The ContentBrowser row subtracts it for this reason.
    int mExtraFlags;
    // Position x and y, then width and height.
    float mFirstUse[4];
    std::function<std::unique_ptr<BaseWindow>(std::string, int, bool)> mMake;
};

// Gives each window class's constructor the one signature that the table's mMake column can store.
template <typename T> std::unique_ptr<BaseWindow> Make(std::string title, int flags, bool open)
{
    return std::make_unique<T>(std::move(title), flags, open);
}

const std::vector<WindowRow>& WindowTable()
{
    static const std::vector<WindowRow> rows = {
        {"Console",
         "Console",
         EditorManager::kToolsGroup,
         true,
         0x2000,
         {260.0f, 520.0f, 380.0f, 200.0f},
         &Make<Console>},
        {"Inspector",
         "Inspector",
         EditorManager::kPropertiesGroup,
         true,
         0,
         {1020.0f, 20.0f, 260.0f, 700.0f},
         &Make<Inspector>},
        {"WorldOutliner",
         "World Outliner",
         EditorManager::kPropertiesGroup,
         true,
         0,
         {0.0f, 20.0f, 260.0f, 700.0f},
         &Make<WorldOutliner>},
        {"ToolWindow",
         "Tools",
         EditorManager::kToolsGroup,
         true,
         0,
         {260.0f, 20.0f, 760.0f, 72.0f},
         &Make<ToolWindow>},
        {"SettingsWindow",
         "Settings",
         EditorManager::kToolsGroup,
         false,
         0,
         {1020.0f, 20.0f, 260.0f, 140.0f},
         &Make<SettingsWindow>},
        {"CameraEditor",
         "Camera",
         EditorManager::kCameraGroup,
         true,
         0x2018,
         {260.0f, 92.0f, 560.0f, 428.0f},
         &Make<CameraEditor>},
        {"GameCamera",
         "GameCamera",
         EditorManager::kCameraGroup,
         true,
         0,
         {820.0f, 92.0f, 200.0f, 428.0f},
         &Make<GameCamera>},
        {"CameraControlGUI",
         "CameraControl",
         EditorManager::kCameraGroup,
         false,
         0,
         {260.0f, 92.0f, 320.0f, 380.0f},
         &Make<CameraControlGUI>},
        {"ContentBrowser",
         "ContentBrowser",
         EditorManager::kToolsGroup,
         true,
         ContentBrowser::kFlags - BaseWindow::kNoCollapse,
         {640.0f, 520.0f, 380.0f, 200.0f},
         &Make<ContentBrowser>},
        {"CutsceneEditorWindow",
         "CutsceneEditorWindow",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {260.0f, 92.0f, 480.0f, 428.0f},
         &Make<CutsceneEditorWindow>},
        {"CutsceneOutliner",
         "CutsceneOutliner",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {740.0f, 92.0f, 280.0f, 428.0f},
         &Make<CutsceneOutliner>},
        {"MaterialOutliner",
         "MaterialOutliner",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {260.0f, 400.0f, 380.0f, 120.0f},
         &Make<MaterialOutliner>},
        {"MaterialEditorWindow",
         "Edit material",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {560.0f, 100.0f, 460.0f, 400.0f},
         &Make<MaterialEditorWindow>},
        {"ModelOutliner",
         "ModelOutliner",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {640.0f, 400.0f, 380.0f, 120.0f},
         &Make<ModelOutliner>},
        {"ModelEditorWindow",
         "Add/Edit model",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {560.0f, 100.0f, 460.0f, 240.0f},
         &Make<ModelEditorWindow>},
        {"InstanceModelOutliner",
         "InstanceModelOutliner",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {640.0f, 280.0f, 380.0f, 120.0f},
         &Make<InstanceModelOutliner>},
        {"InstanceModelEditorWindow",
         "Add/Edit instance model",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {560.0f, 100.0f, 460.0f, 240.0f},
         &Make<InstanceModelEditorWindow>},
        {"SkyboxOutliner",
         "SkyboxOutliner",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {260.0f, 92.0f, 300.0f, 308.0f},
         &Make<SkyboxOutliner>},
        {"SkyboxEditor",
         "SkyboxEditor",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {580.0f, 92.0f, 440.0f, 428.0f},
         &Make<SkyboxEditor>},
        {"ShaderOutliner",
         "ShaderOutliner",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {260.0f, 92.0f, 300.0f, 308.0f},
         &Make<ShaderOutliner>},
        {"SkeletalAnimationTabbed",
         "SkeletalAnimationWindow",
         EditorManager::kGraphicsGroup,
         false,
         0,
         {580.0f, 92.0f, 440.0f, 428.0f},
         &Make<SkeletalAnimationTabbed>},
        // Listed in no menu; opened by the "Browse..." buttons, drawn last so that it lies
        // over the other windows.
        {"OpenFileDialog",
         "Open File",
         -1,
         false,
         0,
         {340.0f, 160.0f, 600.0f, 400.0f},
         &Make<OpenFileDialogWindow>},
    };
    return rows;
}

// Reads the icon font into memory that the font atlas takes over; false when it cannot be
// read, and then only the default font is used.
bool MergeIconFont(ImGuiIO& io)
{
    std::string bytes;
    if (!TolvekEngine::ReadFileWhole(kIconFontPath, bytes) || bytes.empty())
    {
        TV_ENGINE_LOG()->warn("[EDITOR] Icon font {0} could not be read; labels lose their icons",
                              kIconFontPath);
        return false;
    }
    // The memory must come from ImGui's allocator, because the atlas frees it with the matching
    // call. The string's own buffer could not be handed over.
    void* data = IM_ALLOC(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    // Static because the atlas keeps the pointer rather than a copy and reads it when the fonts
    // are built. The list is pairs of first and last glyph, ended by 0.
    static const ImWchar kRange[] = {0xE005, 0xF8FF, 0};
    ImFontConfig config;
    // Merging adds the glyphs to the font added before this one, so AddFontDefault has to run
    // first.
    config.MergeMode = true;
    config.PixelSnapH = true;
    return io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), kIconFontSize,
                                          &config, kRange) != nullptr;
}
} // namespace

void EditorManager::LoadLayout()
{
    // Read here rather than by ImGui's first frame, which reads past the end of an empty file.
    std::string text;
    // With an error code the check does not throw. A missing file simply leaves the text empty.
    std::error_code error;
    if (std::filesystem::is_regular_file(mIniPath, error))
    {
        std::ifstream stream(mIniPath, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    // Called even for empty text, since it marks the settings as loaded and so keeps the first
    // frame from reading the file itself.
    ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
}

EditorManager::~EditorManager()
{
    // Does nothing when Shutdown has already run or Init never did.
    Shutdown();
}

void EditorManager::Init()
{
    if (mStarted)
        return;
    mStarted = true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.WantCaptureMouse = true;
    io.WantCaptureKeyboard = true;
    // Keyboard navigation and no mouse-cursor change; this ImGui has no docking.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NoMouseCursorChange;

    io.Fonts->AddFontDefault();
    // Made absolute now: the layout is written again when the context goes at exit, and the
    // working directory may have changed by then.
    const std::filesystem::path layout = TolvekEngine::ToNativePath(kLayoutPath);
    std::error_code error;
    mIniPath = std::filesystem::absolute(layout, error).string();
    // On failure absolute returns an empty path, so the relative one is used instead.
    if (error)
        mIniPath = layout.string();
    // ImGui keeps this pointer and does not copy the text, so mIniPath must stay unchanged for as
    // long as the context exists.
    io.IniFilename = mIniPath.c_str();
    LoadLayout();
    // The result is ignored because the default font is already in place.
    MergeIconFont(io);

    const auto& app = TolvekEngine::TolvekApplication::GetInstance();
    io.DisplaySize = ImVec2(static_cast<float>(app.mWidth), static_cast<float>(app.mHeight));
    EditorTheme();
    // A failure is only logged, and the windows are still created, so FindWindow works without a
    // running interface.
    if (!TolvekEngine::Platform::InitImGuiBackends())
        TV_ENGINE_LOG()->warn("[EDITOR] The user interface back ends could not be started");

    // The console starts receiving log lines in here, so the warnings above do not reach it.
    CreateWindows();
    GizmoManager::GetInstance();
}

void EditorManager::CreateWindows()
{
    for (const WindowRow& row : WindowTable())
    {
        WindowEntry entry;
        entry.mGroup = row.mGroup;
        // The flags are a plain sum: the Console row gives 32 + 0x2000 = 0x2020, and the
        // ContentBrowser row comes back to exactly kFlags.
        entry.mWindow = row.mMake(row.mTitle, BaseWindow::kNoCollapse + row.mExtraFlags, row.mOpen);
        std::copy(std::begin(row.mFirstUse), std::end(row.mFirstUse), entry.mFirstUse);
        // Matches only the console's row. The sink may take the pointer now, because moving the
        // entry into the map moves the owning pointer and not the window itself.
        if (auto* console = dynamic_cast<Console*>(entry.mWindow.get()))
        {
            console->Clear();
            AttachConsoleSink(console);
        }
        mWindows.insert_or_assign(row.mKey, std::move(entry));
    }
}

void EditorManager::AttachConsoleSink(Console* console)
{
    // Removes a sink from an earlier call first, so the loggers never hold two of them.
    DetachConsoleSink();
    // One sink serves both loggers. It is given a plain pointer and does not own the console, so
    // it has to be detached before the window is destroyed.
    mConsoleSink = std::make_shared<MyConsoleSink<std::mutex>>(console);
    TV_ENGINE_LOG()->sinks().push_back(mConsoleSink);
    TV_CLIENT_LOG()->sinks().push_back(mConsoleSink);
}

void EditorManager::DetachConsoleSink()
{
    if (!mConsoleSink)
        return;
    // Each logger holds its own shared reference, so resetting mConsoleSink alone would leave the
    // sink in use.
    for (auto* logger : {&TV_ENGINE_LOG(), &TV_CLIENT_LOG()})
    {
        auto& sinks = (*logger)->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mConsoleSink), sinks.end());
    }
    mConsoleSink.reset();
}

void EditorManager::OnDropFiles(TolvekEngine::Platform::DropHandle drop)
{
    for (const std::string& path : TolvekEngine::GetDroppedFiles(drop))
    {
        const auto dot = path.find_last_of('.');
        // "maps/a.scene" gives "scene". The comparison is case-sensitive, and files with other
        // extensions are ignored.
        const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
        if (extension == "scene")
            ChangeScene(path, 1);
        else if (extension == "prefab")
            ArchetypeHandler::GetInstance().InstantiatePrefabFile(path);
    }
}

void EditorManager::Shutdown()
{
    // The destructor calls this too, so a second run has to return here.
    if (!mStarted)
        return;
    mStarted = false;
    // Goes first, because lines logged during the rest of the shutdown must not reach a console
    // that is about to be destroyed.
    DetachConsoleSink();
    // The back ends keep their state in the ImGui context and so must stop while it still exists.
    TolvekEngine::Platform::ShutdownImGuiBackends();
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();
    // Cleared only after the context is gone, since destroying it saves the layout through the
    // pointer to this string.
    mIniPath.clear();
    mWindows = {};
}

void EditorManager::DrawFrame(float deltaSeconds)
{
    // Without back ends no ImGui frame may be started, so nothing is drawn at all.
    if (!TolvekEngine::Platform::ImGuiBackendsActive())
        return;
    TolvekEngine::Platform::NewImGuiFrame(deltaSeconds);
    Manipulator::GetInstance().BeginFrame();
    // Runs before the window loop, so a window whose open flag changes here is drawn or left out
    // in this same frame.
    mMenuBar.Update();
    for (auto& [key, entry] : mWindows)
    {
        BaseWindow& window = *entry.mWindow;
        if (!window.mOpen)
            continue;
        // Applies only to windows with no entry in the loaded layout. A position the user has
        // saved wins over the table.
        ImGui::SetNextWindowPos(ImVec2(entry.mFirstUse[0], entry.mFirstUse[1]),
                                ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(entry.mFirstUse[2], entry.mFirstUse[3]),
                                 ImGuiCond_FirstUseEver);
        // Begin returns false for a collapsed or fully clipped window, and its contents are then
        // skipped. The close button clears mOpen through the pointer, which drops the window from
        // the next frame on.
        if (ImGui::Begin(window.mTitle.c_str(), &window.mOpen, window.mFlags))
        {
            window.Update();
            window.AcceptDrop();
        }
        // ImGui requires End after each Begin, whatever Begin returned, so it stands outside the
        // condition.
        ImGui::End();
    }
    TolvekEngine::Platform::RenderImGuiFrame();
}

// Must be called while a menu is open, because it only adds items to the current one.
void EditorManager::WindowItems(int group)
{
    for (auto& [key, entry] : mWindows)
    {
        if (entry.mGroup != group)
            continue;
        BaseWindow& window = *entry.mWindow;
        // MenuItem takes the open flag by value, just for the check mark, and returns true on the
        // click. The flag therefore has to be switched here.
        if (ImGui::MenuItem(window.mTitle.c_str(), nullptr, window.mOpen))
            window.mOpen = !window.mOpen;
    }
}

BaseWindow* EditorManager::FindWindow(const std::string& key) const
{
    const auto it = mWindows.find(key);
    // An unknown key gives null. The map keeps ownership, so the pointer is valid only until
    // Shutdown or until the entry is replaced.
    return it == mWindows.end() ? nullptr : it->second.mWindow.get();
}

Console* EditorManager::GetConsole() const
{
    // Null before Init and after Shutdown, when the map is empty, because casting a null pointer
    // gives null again.
    return dynamic_cast<Console*>(FindWindow("Console"));
}

} // namespace TolvekEditor
