#pragma once

#include "engine/core/strings/FixedString.h"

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
