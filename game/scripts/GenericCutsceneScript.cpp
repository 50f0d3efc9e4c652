/*
 * Plays a list of camera shots and then either changes the scene or hands control back. Init
 * copies the cameras into the sequence, and Update acts as a small state machine over flags:
 * mSequenceDone ends the shots, mFinished ends all work. Skipping and running out of shots both go
 * through EndShots and carry on to the ending in the same update.
 */
#include "game/scripts/GenericCutsceneScript.h"

#include "engine/core/InputSystem.h"
#include "engine/core/ecs/EntityRegistry.h"
#include "engine/graphics/CameraManager.h"
#include "game/scripts/ChangeSceneAfterFade.h"
#include "game/scripts/CutsceneShots.h"

using TolvekEngine::EntityRegistry;

namespace
{

// Subtracted once per update whatever the frame's length, so a delay of 5 lasts about 300 updates.
constexpr float kDelayStep = 0.016666668f;

} // namespace

void GenericCutsceneScript::Init(EntityRegistry*)
{
    Cutscene::LoadPaths(cutsceneFile);
    // Copied once: later changes to the camera fields do not reach the running sequence.
    mSequence = {camIndex1, camIndex2, camIndex3, camIndex4, camIndex5,
                 camIndex6, camIndex7, camIndex8, camIndex9};
    mFinished = false;
}

void GenericCutsceneScript::Update(EntityRegistry* registry)
{
    if (registry == nullptr || mFinished)
        return;
    if (!mHudHidden)
    {
        Cutscene::SetHudVisible(*registry, hudIndex, false);
        mHudHidden = true;
    }
    if (!mSequenceDone && Cutscene::SkipInputFired())
    {
        Cutscene::Cameras().mPlaying = false;
        mSequenceDone = true;
        EndShots(*registry);
    }

    if (!mSequenceDone)
    {
        switch (Cutscene::PlayShots(*registry, mSequence, mStep))
        {
        case Cutscene::ShotsState::Running:
            return;
        case Cutscene::ShotsState::ShotStarted:
            Cutscene::SetPlayerFrozen(*registry, playerIndex, true);
            return;
        case Cutscene::ShotsState::Over:
            mSequenceDone = true;
            EndShots(*registry);
            break;
        }
    }

    if (transitionToNextScene)
    {
        transitionDelay -= kDelayStep;
        if (transitionDelay <= 0.0f)
        {
            // Captured by value, so the callback does not depend on this script still existing.
            const bool show = nextSceneShowMouse;
            ChangeSceneAfterFade(mFadeStarted, mNextScene.c_str(),
                                 [show]
                                 { TolvekEngine::InputSystem::GetInstance().mMenuCursor = show; });
        }
        return;
    }
    Cutscene::SetPlayerFrozen(*registry, playerIndex, false);
    mFinished = true;
    Cutscene::SetHudVisible(*registry, hudIndex, true);
    Cutscene::ShowControlBorder();
}

void GenericCutsceneScript::EndShots(EntityRegistry& registry)
{
    Cutscene::Activate(registry, camPlayerIndex);
    Cutscene::SetPlayerFrozen(registry, playerIndex, false);
}
