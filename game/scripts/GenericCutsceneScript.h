#pragma once

#include "engine/core/strings/FixedString.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// A camera cutscene of up to nine shots, optionally followed by a scene change.
class GenericCutsceneScript
{
public:
    explicit GenericCutsceneScript(int owner) : mOwner(owner) {}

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
};
