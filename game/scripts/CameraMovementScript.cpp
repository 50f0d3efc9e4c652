#include "game/scripts/CameraMovementScript.h"

#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/DialogueScript.h"

void CameraMovementScript::Update(TolvekEngine::EntityRegistry* registry)
{
    if (registry == nullptr)
        return;
    auto& cameras = TolvekEngine::RenderEngine::GetInstance().mCameraManager;
    if (mStartRequested)
    {
        // The manager refuses an index outside its paths and a path of fewer than two keys;
        // the movement then ends at once below.
        cameras.StartCameraMovement(pathIndex);
        mPlaying = true;
        mStartRequested = false;
        if (dialogueEntity != -1 && registry->IsAlive(dialogueEntity) &&
            registry->HasScript<DialogueScript>(dialogueEntity))
            registry->GetScript<DialogueScript>(dialogueEntity).SetActive(registry, true);
    }
    // A finished movement stays finished: were it to play on, it would drive the next shot's
    // playback a second time in every frame, and each later shot would run faster.
    if (!mPlaying || mFinished)
        return;
    if (cameras.mPlaying)
        cameras.PlayCameraMovement();
    else
        mFinished = true;
}
