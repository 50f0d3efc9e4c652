#include "tests/game/player/PlayerFixture.h"

#include "engine/core/components/AIStateComponent.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/GUIScript.h"

#include <cmath>
#include <string>

using namespace TolvekTest;
using TolvekEngine::FrameStep;

namespace
{

constexpr int kF6 = 0x75;

bool Finite(const float3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Same(const float3& a, const float3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Every kind of input the controller reads, for a while: walking, looking, aiming, throwing,
// selecting, recruiting and the recall.
void PlayAround(GameHarness& h, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        const int phase = frame % 60;
        if (phase == 0)
            h.KeyDown('W');
        if (phase == 20)
            h.KeyUp('W');
        if (phase == 25)
            h.MouseButton(VK::RButton, true, kGameWidth / 2, kGameHeight / 2);
        if (phase == 40)
            h.MouseButton(VK::LButton, true, kGameWidth / 2, kGameHeight / 2);
        if (phase == 41)
            h.MouseButton(VK::LButton, false, kGameWidth / 2, kGameHeight / 2);
        if (phase == 50)
            h.MouseButton(VK::RButton, false, kGameWidth / 2, kGameHeight / 2);
        if (phase == 55)
            h.KeyDown(kF6);
        if (phase == 56)
            h.KeyUp(kF6);
        h.MouseMotion(kGameWidth / 2 + (frame % 2 == 0 ? 7 : 0), kGameHeight / 2 + (frame % 3));
        h.Frame();
    }
}

class Safety : public PlayerTest
{
};

class NoIds : public PlayerTest
{
protected:
    std::string SceneFile() const override { return "player_bare.scene"; }
};

// The start: the wide camera is the one drawn, the camera bodies let everything pass, the spawn
// point is where the player stands.
TEST_F(Safety, TheStartDrawsTheWideCameraAndLetsCameraBodiesPassThrough)
{
    PlayerControllerScript& player = *Controller();
    EXPECT_EQ(TolvekEngine::RenderEngine::GetInstance().mCameraManager.mActiveCamera, mWide);
    ASSERT_NE(Body(mWide).OwnBody(), nullptr);
    EXPECT_TRUE(Body(mWide).HasNoContactResponse());
    EXPECT_TRUE(Same(player.mSpawnPoint, float3{0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(player.mFrozen);
    ExpectNoProblems();
}

// With every id -1 the controller has no camera and no HUD to write; the shared default values
// that a -1 id would reach stay as they were through 300 frames of play, and each missing
// camera is reported once.
TEST_F(NoIds, TheSharedDefaultsStayUntouched)
{
    GameHarness& h = H();
    auto& registry = GameHarness::Registry();
    const Transform transform = registry.GetComponent<Transform>(-1);
    const CameraComponent camera = registry.GetComponent<CameraComponent>(-1);
    const GUIScript hud = registry.GetScript<GUIScript>(-1);
    PlayAround(h, 300);
    const Transform& after = registry.GetComponent<Transform>(-1);
    EXPECT_TRUE(Same(after.mPosition, transform.mPosition));
    EXPECT_TRUE(Same(after.mRotation, transform.mRotation));
    EXPECT_EQ(after.mQuat.y, transform.mQuat.y);
    EXPECT_EQ(after.mQuat.w, transform.mQuat.w);
    const CameraComponent& cameraAfter = registry.GetComponent<CameraComponent>(-1);
    EXPECT_TRUE(Same(cameraAfter.mFront, camera.mFront));
    EXPECT_EQ(cameraAfter.mPitch, camera.mPitch);
    EXPECT_EQ(cameraAfter.mAngleAroundPlayer, camera.mAngleAroundPlayer);
    EXPECT_EQ(cameraAfter.mFrontFromTransform, camera.mFrontFromTransform);
    EXPECT_EQ(registry.GetScript<GUIScript>(-1).mRBCCount, hud.mRBCCount);
    EXPECT_EQ(registry.GetScript<GUIScript>(-1).mPendingThrows, hud.mPendingThrows);
    // The player itself still walks and turns.
    EXPECT_TRUE(Finite(h.Position(mPlayer)));
}

// The warnings of a start with ids that name the wrong entities: once per id, naming the player
// and the id; those entities gain nothing.
TEST_F(Safety, IdsNamingTheWrongEntitiesAreReportedOnceAndLeftAlone)
{
    GameHarness& h = H();
    const struct
    {
        const char* mScene;
        std::vector<std::string> mWarnings;
    } cases[] = {
        {"player_bare.scene",
         {"player 0: wideCamera -1", "player 0: aimCamera -1", "player 0: mainCamera -1"}},
        {"player_wrong_ids.scene", {"player 0: wideCamera 4", "player 0: guiMain 1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mScene);
        mClientLog->Clear();
        ASSERT_TRUE(h.LoadFixture(c.mScene));
        mPlayer = h.FindEntity("Player");
        PlayAround(h, 120);
        EXPECT_EQ(static_cast<int>(mClientLog->Problems().size()),
                  static_cast<int>(c.mWarnings.size()));
        for (const std::string& warning : c.mWarnings)
            EXPECT_EQ(mClientLog->Count(warning), 1) << warning;
    }
    // The HUD entity named as the wide camera got no camera; the camera named as the HUD is
    // still a camera without a HUD.
    EXPECT_EQ(GameHarness::Component<CameraComponent>(h.FindEntity("HUD")), nullptr);
    EXPECT_EQ(GameHarness::Script<GUIScript>(h.FindEntity("Wide Camera")), nullptr);
}

// A speed of the wrong type in the file leaves the default speed of 10.
TEST_F(Safety, ASpeedOfTheWrongTypeKeepsTheDefault)
{
    GameHarness& h = H();
    ASSERT_TRUE(h.LoadFixture("player_fast.scene"));
    mPlayer = h.FindEntity("Player");
    PlayerControllerScript& player = *Controller();
    EXPECT_FLOAT_EQ(player.playerSpeed, 10.0f);
    Settle();
    h.KeyDown('W');
    float3 v, f;
    for (int frame = 0; frame < 5; ++frame)
        h.FrameWithCall(FrameStep::PhysicsToBodies,
                        [&]
                        {
                            v = Body(mPlayer).GetVelocity();
                            f = Camera(mMain).mFront;
                        });
    h.KeyUp('W');
    EXPECT_NEAR(std::hypot(v.x, v.z), 10.0f * std::hypot(f.x, f.z) / Length(f), 1e-3f);
}

// A cell picked for a throw and destroyed before its launch is forgotten: nothing is launched,
// sounded or counted, even when its id already belongs to a new entity.
TEST_F(Safety, AHeldCellDestroyedBeforeItsLaunchIsForgotten)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    GUIScript& hud = *GameHarness::Script<GUIScript>(mHud);
    Settle();
    h.TapKey(kF6);
    StartAiming();
    Button(VK::LButton, true);
    h.Frame();
    Button(VK::LButton, false);
    const int cell = player.mHeldCell;
    ASSERT_NE(cell, -1);
    const int thrown = hud.mPendingThrows;
    auto& registry = GameHarness::Registry();
    registry.DestroyEntity(cell);
    // The freed ids come back oldest first: take ids until the held one is reused.
    int reused = -1;
    for (int i = 0; i < 6000 && reused != cell; ++i)
        reused = registry.CreateEntity();
    ASSERT_EQ(reused, cell);
    h.Frame();
    EXPECT_EQ(player.mHeldCell, -1);
    EXPECT_EQ(hud.mPendingThrows, thrown);
    EXPECT_FALSE(h.SlotPlaying(mPlayer, 3)) << "no throw sound";
    EXPECT_FALSE(registry.HasComponent<AIStateComponent>(cell));
}

// Degenerate camera placements never divide by zero: a camera on its target keeps its last
// front, a wide camera looking straight down keeps the last aim direction, a main camera
// without a front does not walk, and two anchors in one place blend to the target's front.
TEST_F(Safety, DegenerateCameraPlacementsKeepTheLastUsableValues)
{
    GameHarness& h = H();
    PlayerControllerScript& player = *Controller();
    Settle();

    // On its target.
    const float3 wideFront = Camera(mWide).mFront;
    const float3 mainFront = Camera(mMain).mFront;
    Camera(mWide).mFollowDist = 0.0f;
    h.Frame();
    EXPECT_TRUE(Same(Camera(mWide).mFront, wideFront));
    EXPECT_TRUE(Same(Camera(mMain).mFront, mainFront));

    // A main camera without a front gives no walking direction.
    Camera(mMain).mFront = {};
    h.KeyDown('W');
    float3 v;
    h.FrameWithCall(FrameStep::PhysicsToBodies, [&] { v = Body(mPlayer).GetVelocity(); });
    h.KeyUp('W');
    EXPECT_TRUE(Finite(v));
    EXPECT_FLOAT_EQ(std::hypot(v.x, v.z), 0.0f);

    // Straight down.
    Camera(mWide).mFollowDist = 8.0f;
    Camera(mWide).mPitch = 90.0f;
    h.Frame();
    const float3 aim = player.mAimDirection;
    h.Frame();
    EXPECT_TRUE(Finite(player.mAimDirection));
    EXPECT_TRUE(Finite(player.mAimPoint));
    EXPECT_TRUE(Same(player.mAimDirection, aim));
    EXPECT_GT(Length(aim), 0.5f);
    Camera(mWide).mPitch = 15.0f;
    h.Frame();

    // The aim camera where the wide camera is, the main camera far from both while blending.
    Camera(mAim).mFollowDist = Camera(mWide).mFollowDist;
    Camera(mAim).mPitch = Camera(mWide).mPitch;
    h.Frame();
    Button(VK::RButton, true);
    h.Frame();
    ASSERT_TRUE(player.mCameraBlending);
    h.FrameWithCall(FrameStep::PlayScripts,
                    [&] {
                        GameHarness::Component<Transform>(mMain)->mPosition = {0, 30, 0};
                    });
    EXPECT_TRUE(Finite(Camera(mMain).mFront));
    EXPECT_TRUE(Same(Camera(mMain).mFront, Camera(mAim).mFront));
}

// A wall (here the floor, with the wide camera pitched below it) between the head and the wide
// camera pulls the camera in to where the ray meets it.
TEST_F(Safety, TheWideCameraIsPulledInFrontOfWhatHidesThePlayer)
{
    GameHarness& h = H();
    Settle();
    Camera(mWide).mMinPitch = -90.0f;
    Camera(mWide).mPitch = -30.0f;
    h.Frame();
    const float3 w = h.Position(mWide);
    EXPECT_NEAR(w.y, 0.0f, 1e-3f) << "on the floor's top";
    // Still on the line from the head toward where the orbit put it.
    const float3 p = h.Position(mPlayer);
    EXPECT_NEAR(w.x, p.x, 1e-3f);
    EXPECT_LT(w.z, p.z);
}

} // namespace
