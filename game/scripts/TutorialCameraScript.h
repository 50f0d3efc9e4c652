#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

#include <array>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The tutorial's opening: up to nine camera shots, then the player fired from a cannon and
// watched by a follow camera until it lands in the owner's goal volume; control comes back then.
class TutorialCameraScript
{
public:
    explicit TutorialCameraScript(int owner) : mOwner(owner) {}

    // Loads the camera paths of cutsceneFile (below "Assets\\GameAssets\\Cutscene\\") and
    // takes the nine shot cameras.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Hides the HUD once; the skip input ends the cutscene at once (the player put back at its
    // spawn point when there is a cannon); else the shots (player frozen), then the flight to the
    // goal volume, then control, camera, HUD and a border back.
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
    int camFollowIndex = -1;
    int playerIndex = -1;
    int camPlayerIndex = -1;
    int camFinalIndex = -1;
    int cannonIndex = -1;
    int hudIndex = -1;
    bool mCannonFired = false;
    bool mHudHidden = false;
    bool mSequenceDone = false;
    bool mArrived = false;
    bool mFinished = false;

private:
    // The player back at its spawn point, stopped, when the cutscene is skipped.
    void PutPlayerAtSpawn(TolvekEngine::EntityRegistry& registry);
    // One update of the flight: the cannon fired once, the follow camera turned to the player,
    // the player's landing and walking, and the test of the goal volume.
    void Fly(TolvekEngine::EntityRegistry& registry);
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(
    TutorialCameraScript, TOLVEK_MEMBER(TutorialCameraScript, cutsceneFile),
    TOLVEK_MEMBER(TutorialCameraScript, camIndex1), TOLVEK_MEMBER(TutorialCameraScript, camIndex2),
    TOLVEK_MEMBER(TutorialCameraScript, camIndex3), TOLVEK_MEMBER(TutorialCameraScript, camIndex4),
    TOLVEK_MEMBER(TutorialCameraScript, camIndex5), TOLVEK_MEMBER(TutorialCameraScript, camIndex6),
    TOLVEK_MEMBER(TutorialCameraScript, camIndex7), TOLVEK_MEMBER(TutorialCameraScript, camIndex8),
    TOLVEK_MEMBER(TutorialCameraScript, camIndex9),
    TOLVEK_MEMBER(TutorialCameraScript, camFollowIndex),
    TOLVEK_MEMBER(TutorialCameraScript, playerIndex),
    TOLVEK_MEMBER(TutorialCameraScript, camPlayerIndex),
    TOLVEK_MEMBER(TutorialCameraScript, camFinalIndex),
    TOLVEK_MEMBER(TutorialCameraScript, cannonIndex), TOLVEK_MEMBER(TutorialCameraScript, hudIndex))
