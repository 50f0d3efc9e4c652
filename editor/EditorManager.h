#pragma once

#include "editor/BaseWindow.h"
#include "editor/MainMenuBar.h"
#include "engine/core/Singleton.h"
#include "engine/core/containers/OrderedMap.h"
#include "platform/Events.h"

#include <memory>
#include <spdlog/sinks/sink.h>
#include <string>

namespace TolvekEditor
{

class Console;

// A window of the editor with the menu group that lists it.
struct WindowEntry
{
    int mGroup = 0;
    std::unique_ptr<BaseWindow> mWindow;
    // Where the window first appears (x, y, width, height) before the layout file has a place
    // for it; the open ones of a first start do not overlap at 1280 x 720.
    float mFirstUse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The editor's owner: the ImGui context and its back ends, the windows in their table order,
// the main menu bar and the scene view's rectangle.
class EditorManager : public TolvekEngine::Singleton<EditorManager>
{
public:
    static constexpr int kToolsGroup = 0;
    static constexpr int kPropertiesGroup = 1;
    static constexpr int kGraphicsGroup = 2;
    static constexpr int kCameraGroup = 3;

    // ImGui start-up: the context (keyboard navigation, no mouse-cursor change), the default
    // font with the icon font merged into it when it can be read, the layout file, the display
    // size, the theme, the back ends on the main window, then the windows and the gizmo
    // manager. A second call does nothing.
    void Init();
    // Builds every window of the table in its order, replacing earlier ones; the console is
    // cleared and its log sink joins the ENGINE and CLIENT loggers.
    void CreateWindows();
    // Dropped files by their extension (exact, case-sensitive): "scene" changes to that
    // scene, "prefab" instances the prefab, anything else is ignored.
    void OnDropFiles(TolvekEngine::Platform::DropHandle drop);
    // The back ends and the context go, the console's sink leaves the loggers, the windows go.
    // Also run by the destructor; a second run does nothing.
    void Shutdown();

    // The editor's frame: the interface's new frame with the frame time, the main menu bar,
    // every open window (begun with its title, open flag and flags; Update; AcceptDrop;
    // ended), then the interface drawn into the main window.
    void DrawFrame(float deltaSeconds);

    // Menu items of the windows of a group, in table order: a click toggles mOpen.
    void WindowItems(int group);
    // The window filed under the key, or null.
    BaseWindow* FindWindow(const std::string& key) const;
    Console* GetConsole() const;

    TolvekEngine::OrderedMap<std::string, WindowEntry> mWindows;
    MainMenuBar mMenuBar;
    // The layout file; ImGui keeps a pointer into this text.
    std::string mIniPath;
    // The scene view in window pixels: width, height, left, top.
    float mSceneViewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    friend class TolvekEngine::Singleton<EditorManager>;
    EditorManager() = default;
    ~EditorManager() override;

    // The layout file's windows into ImGui's settings; an empty or missing file gives none.
    void LoadLayout();
    void AttachConsoleSink(Console* console);
    void DetachConsoleSink();

    std::shared_ptr<spdlog::sinks::sink> mConsoleSink;
    bool mStarted = false;
};

} // namespace TolvekEditor
