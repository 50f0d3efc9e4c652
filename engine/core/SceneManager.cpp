#include "engine/core/SceneManager.h"

#include "editor/GizmoManager.h"
#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/FileUtilities.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/ScriptHooks.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/NavMeshSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include "platform/KeyCodes.h"
#include "platform/Window.h"

namespace TolvekEngine
{

namespace
{
const std::string kSceneFolder = "Assets\\Scene\\";
} // namespace

void SceneManager::Update()
{
    if (mChangeScene)
    {
        ClearScene();
        ECSWorld& world = ECSWorld::GetInstance();
        if (Serializer::GetInstance().LoadScene(world.mRegistry, mNextScenePath, true, true))
        {
            SetSceneName(mNextScenePath);
            if (TolvekEditor::GUITool::GetInstance().mPlaying)
                ScriptHooks::GetInstance().RunSceneLoadInits(world.mRegistry.mScriptSection,
                                                             &world.mRegistry);
        }
        else
        {
            // No other scene is loaded in its place: the world stays empty and keeps the name
            // of the scene that was current.
            TV_ENGINE_LOG()->warn("[SCENE_MGR] Unable to locate scene {0}. No scene loaded.",
                                  mNextScenePath);
        }
        mGamePaused = false;
        mChangeScene = false;
        mNextScenePath.clear();
    }

    if (mIncrementalLoad && AssetsLoader::GetInstance().LoadNext() == 0)
        mIncrementalLoad = false;

    if (mSaveRequested)
        SaveCurrent();

    // Escape is asked first; the pad's Start only when Escape was not pressed, so a frame in
    // which both are pressed flips the flag once.
    if (InputSystem::GetInstance().IsKeyPressed(Platform::VK::Escape))
        mGamePaused = !mGamePaused;
    else if (CharacterControllerSystem::GetInstance().IsPadButtonPressed(kPadStartButton))
        mGamePaused = !mGamePaused;

    if (!Platform::HasKeyboardFocus())
        mGamePaused = true;
}

bool SceneManager::SaveCurrent()
{
    std::string name = mSaveAsName.empty() ? mSceneName : mSaveAsName;
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, "scene") != 0)
        name += ".scene";
    mSaveRequested = false;
    mSaveAsName.clear();

    // The name becomes part of a path below the scene folder.
    if (!IsPlainFileName(name))
    {
        TV_CLIENT_LOG()->error("[SCENE_MGR] Scene not saved: \"{0}\" is not a plain file name",
                               name);
        return false;
    }

    // Only a scene that reached its file becomes the current one and joins the file set.
    ECSWorld& world = ECSWorld::GetInstance();
    if (!Serializer::GetInstance().SaveScene(world.mRegistry, kSceneFolder + name))
    {
        TV_CLIENT_LOG()->error("[SCENE_MGR] Unable to save scene to {0}", name);
        return false;
    }
    SetSceneName(name);
    mSceneFiles.insert(name);
    TV_CLIENT_LOG()->info("[SCENE_MGR] Scene saved to {0}", name);
    return true;
}

void SceneManager::SetSceneName(const std::string& path)
{
    if (path.empty())
        return;
    std::string name;
    ExtractFileName(path, name);
    if (name.find('.') == std::string::npos)
        name += ".scene";
    mSceneName = name;
}

void ClearScene()
{
    ECSWorld::GetInstance().mRegistry.ClearEntities();
    TV_ENGINE_LOG()->info("[SCENE_MGR] ECS cleared");

    PhysicsSystem::GetInstance().ClearBodies();
    TV_ENGINE_LOG()->info("[SCENE_MGR] Physics System cleared");

    CameraManager::GetInstance().Clear();
    TV_ENGINE_LOG()->info("[SCENE_MGR] Camera manager buffer cleared");

    AnimationSystem::GetInstance().Clear();
    TV_ENGINE_LOG()->info("[SCENE_MGR] Animation System buffer cleared");

    TolvekEditor::GizmoManager::GetInstance().ClearSelection();
    TV_ENGINE_LOG()->info("[SCENE_MGR] Gizmo is cleared");

    AudioSystem& audio = AudioSystem::GetInstance();
    AudioEvent event;
    event.mAudioSystem = &audio;
    PublishEvent<AudioEvent>(audio.mEventMap, event);
    TV_ENGINE_LOG()->info("[SCENE_MGR] Audio Channels cleared");

    RenderEngine::GetInstance().ClearSceneLights();

    // Templates and prefab paths outlive the scene; only the record of live instances goes.
    ArchetypeManager::GetInstance().ClearInstances();

    // With play on, the next scene gets a navigation mesh of its own.
    NavMeshSystem::GetInstance().OnSceneCleared();
}

} // namespace TolvekEngine
