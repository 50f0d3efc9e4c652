#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/meta/ReflectedTypes.h"

#include <vector>

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

// The player: walking, aiming and throwing cells, recruiting the idle cells it touches, and the
// placement of its three cameras (a wide follow camera, an aim camera and the main camera that
// blends between the two).
class PlayerControllerScript
{
public:
    explicit PlayerControllerScript(int owner) : mOwner(owner) {}

    // At the start of play: the wide camera is drawn, the camera bodies stop pushing things,
    // the HUD is placed, the spawn point is taken and the instance is unfrozen. A camera or HUD
    // id that names no suitable entity gets one warning and its steps are skipped from then on.
    void Init(TolvekEngine::EntityRegistry* registry);
    // Every playing frame unless frozen: cameras, followers, walking, aim and throw, recruiting,
    // the respawn below the level and the F6 recall.
    void Update(TolvekEngine::EntityRegistry* registry);
    void Exit(TolvekEngine::EntityRegistry*) {}

    // Warps every tagged cell to the player and makes it follow.
    void SummonAllCells(TolvekEngine::EntityRegistry* registry);

    // The landing and walking part of Update: waits for the landing after a launch, then moves
    // the body by the movement input. The tutorial's flight runs it while the player is frozen.
    void UpdateMovement(TolvekEngine::EntityRegistry& registry);

    // The in-air test of the cells, applied to the player's body.
    bool IsInAir(TolvekEngine::EntityRegistry* registry) const;

    int mOwner;
    float mAimDistance = 5.0f;
    float mAimYaw = 0.0f;
    // Picked this frame; launched by the next Update.
    int mHeldCell = -1;
    float3 mThrowVector;
    int mLastVoiceSlot = -1;
    // 0 red cell, 1 platelet, 2 white cell.
    int mSelectedCellType = 0;
    bool mIsAiming = false;
    int wideCamera = -1;
    int aimCamera = -1;
    int guiMain = -1;
    int mainCamera = -1;
    float playerSpeed = 10.0f;
    bool mStickMoving = false;
    bool mIsFalling = false;
    // Set by the tutorial camera: walking waits until the player stands on the ground.
    bool mWaitForLanding = false;
    // Set and cleared by cutscenes: Update leaves the instance alone.
    bool mFrozen = false;
    float minAimDist = 5.0f;
    float maxAimDist = 20.0f;
    float minAimAngle = -30.0f;
    float maxAimAngle = 30.0f;
    // The cells in state Follow: red, then white, then platelets, each in its tag's order.
    std::vector<int> mFollowers;
    float3 mSpawnPoint;
    float3 mAimDirection;
    float3 mAimPoint;
    bool mCameraBlending = false;
    bool mBlendToAim = false;
    float lerpMaxDist = 3.0f;
    // Saved and loaded only; the look speed comes from the character controller's factors.
    float2 mouseMvmtSensitivity{1.0f, 1.0f};
    // Set by air vents: walking pushes by force until the player lands.
    bool mLaunched = false;

private:
    void UpdateCamera(TolvekEngine::EntityRegistry& registry);
    void ApplyLookInput(TolvekEngine::EntityRegistry& registry);
    void PlaceMainCamera(TolvekEngine::EntityRegistry& registry, const float3& head);
    void CountFollowers(TolvekEngine::EntityRegistry& registry);
    void UpdateAimAndThrow(TolvekEngine::EntityRegistry& registry);
    void LaunchHeldCell(TolvekEngine::EntityRegistry& registry);
    void PickCell(TolvekEngine::EntityRegistry& registry);
    void CollectCells(TolvekEngine::EntityRegistry& registry);
    void Respawn(TolvekEngine::EntityRegistry& registry);
    // Turns the player's Transform by degrees about the up axis.
    void TurnPlayer(TolvekEngine::EntityRegistry& registry, float degrees);
    // A cell's voice: a white cell's slot 2 or 3 on its own Audio at whiteVolume, any other
    // cell's a player slot 5 to 9 (never the last one again) at otherVolume.
    void PlayVoice(TolvekEngine::EntityRegistry& registry, int cell, float whiteVolume,
                   float otherVolume);
    bool HasHud(TolvekEngine::EntityRegistry& registry) const;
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
