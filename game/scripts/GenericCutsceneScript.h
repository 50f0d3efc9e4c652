#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

#include <array>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A camera cutscene of up to nine shots, optionally followed by a scene change.
class GenericCutsceneScript
{
public:
    explicit GenericCutsceneScript(int owner) : mOwner(owner) {}

    // Loads the camera paths of cutsceneFile (below "Assets\\GameAssets\\Cutscene\\") and takes
    // the nine shot cameras.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Hides the HUD once; the skip input ends the shots; the shots one after another, the
    // player frozen from each shot's start; then either the delayed fade-out to mNextScene or
    // control, the HUD and a border back.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    FixedString256 cutsceneFile;
    std::array<int, 9> mSequence{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int mStep = 0;
    int camIndex1 = -1;
    int camIndex2 = -1;
    int camIndex3 = -1;
    int camIndex4 = -1;
    int camIndex5 = -1;
    int camIndex6 = -1;
    int camIndex7 = -1;
    int camIndex8 = -1;
    int camIndex9 = -1;
    int playerIndex = -1;
    int camPlayerIndex = -1;
    float transitionDelay = 5.0f;
    int img2DIndex = -1;
    bool showing2DImg = false;
    bool needsKeyPress = false;
    FixedString64 mNextScene;
    bool transitionToNextScene = true;
    bool nextSceneShowMouse = false;
    int hudIndex = -1;
    bool mFinished = false;
    bool mSequenceDone = false;
    bool mFadeStarted = false;
    bool mHudHidden = false;

private:
    // The end of the shots: the player's camera and control back.
    void EndShots(TolvekEngine::EntityRegistry& registry);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(GenericCutsceneScript, TOLVEK_MEMBER(GenericCutsceneScript, cutsceneFile),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex1),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex2),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex3),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex4),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex5),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex6),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex7),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex8),
                   TOLVEK_MEMBER(GenericCutsceneScript, camIndex9),
                   TOLVEK_MEMBER(GenericCutsceneScript, playerIndex),
                   TOLVEK_MEMBER(GenericCutsceneScript, camPlayerIndex),
                   TOLVEK_MEMBER(GenericCutsceneScript, hudIndex),
                   TOLVEK_MEMBER(GenericCutsceneScript, transitionToNextScene),
                   TOLVEK_MEMBER(GenericCutsceneScript, transitionDelay),
                   TOLVEK_MEMBER(GenericCutsceneScript, mNextScene),
                   TOLVEK_MEMBER(GenericCutsceneScript, nextSceneShowMouse),
                   TOLVEK_MEMBER(GenericCutsceneScript, img2DIndex),
                   TOLVEK_MEMBER(GenericCutsceneScript, showing2DImg),
                   TOLVEK_MEMBER(GenericCutsceneScript, needsKeyPress))
