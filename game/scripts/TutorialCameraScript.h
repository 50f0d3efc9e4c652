#pragma once

#include "engine/core/strings/FixedString.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The tutorial cutscene: nine camera shots, the cannon launch and the goal volume.
class TutorialCameraScript
{
public:
    explicit TutorialCameraScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    FixedString256 cutsceneFile;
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
