#pragma once

#include "engine/meta/ReflectedTypes.h"
namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// Plays one camera path of the loaded camera-path file on the active camera, when a cutscene
// script asks for it, and may start a dialogue with it.
class CameraMovementScript
{
public:
    explicit CameraMovementScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    // A requested start (a path of two keys or more plays; any other index, or a path too short,
    // finishes at the next update), then one playback step a frame until the path has ended;
    // a finished movement does nothing more.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int pathIndex = -1;
    int dialogueEntity = -1;
    // Started, ended, and asked to start at the next update.
    bool mPlaying = false;
    bool mFinished = false;
    bool mStartRequested = false;
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(CameraMovementScript, TOLVEK_MEMBER(CameraMovementScript, pathIndex),
                   TOLVEK_MEMBER(CameraMovementScript, dialogueEntity))
