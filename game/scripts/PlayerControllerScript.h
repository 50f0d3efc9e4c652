#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The player: walking, aiming and throwing cells, and the blend between its two cameras.
class PlayerControllerScript
{
public:
    explicit PlayerControllerScript(int owner) : mOwner(owner) {}

    void Init(TolvekEngine::EntityRegistry*) {}
    void Update(TolvekEngine::EntityRegistry*) {}
    void Exit(TolvekEngine::EntityRegistry*) {}

    int mOwner;
    int wideCamera = -1;
    int aimCamera = -1;
    int guiMain = -1;
    int mainCamera = -1;
    float playerSpeed = 10.0f;
    float minAimDist = 5.0f;
    float maxAimDist = 20.0f;
    float minAimAngle = -30.0f;
    float maxAimAngle = 30.0f;
    float lerpMaxDist = 3.0f;
    float2 mouseMvmtSensitivity{1.0f, 1.0f};
};

// The saved members, in the order of their keys in scene and prefab files.
TOLVEK_MEMBER_LIST(PlayerControllerScript, TOLVEK_MEMBER(PlayerControllerScript, wideCamera),
                   TOLVEK_MEMBER(PlayerControllerScript, aimCamera),
                   TOLVEK_MEMBER(PlayerControllerScript, mainCamera),
                   TOLVEK_MEMBER(PlayerControllerScript, mouseMvmtSensitivity),
                   TOLVEK_MEMBER(PlayerControllerScript, lerpMaxDist),
                   TOLVEK_MEMBER(PlayerControllerScript, guiMain),
                   TOLVEK_MEMBER(PlayerControllerScript, playerSpeed),
                   TOLVEK_MEMBER(PlayerControllerScript, minAimDist),
                   TOLVEK_MEMBER(PlayerControllerScript, maxAimDist),
                   TOLVEK_MEMBER(PlayerControllerScript, minAimAngle),
                   TOLVEK_MEMBER(PlayerControllerScript, maxAimAngle))
