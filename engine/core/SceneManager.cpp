#include "engine/core/SceneManager.h"

#include "editor/GizmoManager.h"
#include "engine/core/CharacterControllerSystem.h"
#include "engine/core/GUITool.h"
#include "engine/core/InputSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/AssetsLoader.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/meta/ArchetypeManager.h"
#include "engine/scripting/ScriptHooks.h"
#include "engine/systems/AnimationSystem.h"
#include "engine/systems/AudioSystem.h"
#include "engine/systems/PhysicsSystem.h"

#include "platform/KeyCodes.h"
#include "platform/Window.h"

#include <btBulletDynamicsCommon.h>

namespace TolvekEngine
{

namespace
{
std::string FileNamePart(const std::string& path)
{
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every collision object goes, last first, a rigid body's motion state with it; then every
// shape of the physics system's list.
void ClearPhysicsWorld()
{
    PhysicsSystem& physics = PhysicsSystem::GetInstance();
    if (btDiscreteDynamicsWorld* world = physics.mWorld)
    {
        for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i)
        {
            btCollisionObject* object = world->getCollisionObjectArray()[i];
            if (btRigidBody* body = btRigidBody::upcast(object))
                delete body->getMotionState();
            world->removeCollisionObject(object);
            delete object;
        }
    }
    for (int i = 0; i < physics.mShapes.size(); ++i)
        delete physics.mShapes[i];
    physics.mShapes.clear();
}
} // namespace

void SceneManager::Update()
{
    if (mChangeScene)
    {
        ClearScene();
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
    if (dot == std::string::npos || name.substr(dot + 1) != "scene")
        name += ".scene";
    SetSceneName(name);
    mSceneFiles.insert(name);
    mSaveRequested = false;
    mSaveAsName.clear();
    return false;
}

void SceneManager::SetSceneName(const std::string& path)
{
    if (path.empty())
        return;
    std::string name = FileNamePart(path);
    if (name.find('.') == std::string::npos)
        name += ".scene";
    mSceneName = name;
}

void ClearScene()
{
    ECSWorld::GetInstance().mRegistry.ClearEntities();
    TV_ENGINE_LOG()->info("[SCENE_MGR] ECS cleared");

    ClearPhysicsWorld();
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

    RenderEngine& render = RenderEngine::GetInstance();
    render.mPointLights.clear();
    render.mDirectionalLights.clear();
    render.mSpotLights.clear();

    // Templates and prefab paths outlive the scene; only the record of live instances goes.
    ArchetypeManager::GetInstance().ClearInstances();
}

} // namespace TolvekEngine
