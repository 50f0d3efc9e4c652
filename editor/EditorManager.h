#pragma once

#include "engine/core/Singleton.h"
#include "platform/Events.h"

#include <memory>
#include <string>

namespace TolvekEditor
{

class Console;

// The editor's owner: the ImGui context with its back ends and the editor's window objects.
// In game mode only its start-up and the handling of dropped files run.
class EditorManager : public TolvekEngine::Singleton<EditorManager>
{
public:
    // Creates the ImGui context ("Assets\\Settings\\imgui.ini" as its layout file), its
    // platform and OpenGL back ends and the editor's window objects.
    void Init();
    // Releases the back ends and the context; also run by the destructor.
    void Shutdown();

    // Dropped files: a ".scene" file is requested (refused while playing), a ".prefab" file
    // is instantiated, anything else is ignored.
    void OnDropFiles(TolvekEngine::Platform::DropHandle drop);

    // The scene view in window pixels: width, height, left, top.
    float mSceneViewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    std::unique_ptr<Console> mConsole;
    bool mInitialised = false;

private:
    friend class TolvekEngine::Singleton<EditorManager>;
    EditorManager();
    ~EditorManager() override;
};

// Requests a scene: refused while play mode is on; an empty name is ignored; a bare name gets
// "Assets\\Scene\\" in front. Starts a new scene first.
void ChangeScene(const std::string& scene);

// The editor's new-scene step: deselects, then clears the scene.
void NewScene();

// Instantiates a dropped prefab file.
void CreatePrefabInstance(const std::string& path);

} // namespace TolvekEditor
