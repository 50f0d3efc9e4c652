// The first level's opening cutscene played in the real program: the three shots in order on
// their cameras, the cannon flight watched by the turning follow camera, control back at the
// goal; every skip input ending it at the player's spawn point; shots with no path to play
// ending at once; and a cutscene without its goal volume warning on every update of the flight.

#include "engine/core/components/CameraComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/CameraMovementScript.h"
#include "game/scripts/CannonScript.h"
#include "game/scripts/GUIScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "game/scripts/TutorialCameraScript.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace
{

using namespace TolvekTest;
namespace VK = TolvekEngine::Platform::VK;
using Pad = TolvekEngine::Platform::PadState;

constexpr int kW = 0x57;
// The player's start on the first level: its spawn point, where the goal stands.
const float3 kStart{0.0f, 1.01f, -8.0f};

TolvekEngine::CameraManager& Cameras()
{
    return TolvekEngine::RenderEngine::GetInstance().mCameraManager;
}

int E(const std::string& name)
{
    const int entity = GameHarness::FindEntity(name);
    EXPECT_NE(entity, -1) << name;
    return entity;
}

TutorialCameraScript& Cutscene()
{
    return *GameHarness::Script<TutorialCameraScript>(E("TutorialCutscene"));
}

PlayerControllerScript& Player()
{
    return *GameHarness::Script<PlayerControllerScript>(E("Player"));
}

// Whether the HUD's red-cell counter image is drawn.
bool HudShown()
{
    const GUIScript* gui = GameHarness::Script<GUIScript>(Player().guiMain);
    EXPECT_NE(gui, nullptr);
    return gui != nullptr &&
           GameHarness::Component<Render2DComponent>(gui->mRBCImgIndex)->mIsActive;
}

float Yaw(const float3& front)
{
    return std::atan2(front.z, front.x) * 180.0f / 3.14159265f;
}

float Across(const float3& a, const float3& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

class TutorialCutscene : public GameTest
{
};

TEST_F(TutorialCutscene, ShotsInOrderThenTheFlightFollowedToTheGoalThenControl)
{
    ASSERT_TRUE(H().LoadScene("Tutorial.scene"));
    const int player = E("Player");
    const int shots[3] = {E("TutorialShot1"), E("TutorialShot2"), E("TutorialShot3")};
    const int follow = E("FollowCamera");
    const CannonScript& cannon = *GameHarness::Script<CannonScript>(E("Cannon"));
    ASSERT_EQ(Cameras().mPaths.size(), 3u);
    // The cannon holds the player; the spawn point stays the start, the cannon's target.
    EXPECT_NEAR(Across(GameHarness::Position(player), cannon.StartPos), 0.0f, 1e-3f);
    EXPECT_NEAR(Across(Player().mSpawnPoint, kStart), 0.0f, 1e-3f);
    EXPECT_NEAR(Across(cannon.TargetPos, kStart), 0.0f, 1e-3f);

    H().Frame();
    EXPECT_EQ(Cameras().mActiveCamera, shots[0]);
    EXPECT_FALSE(HudShown());
    EXPECT_TRUE(Player().mFrozen);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_TRUE(H().FramesUntil([&] { return Cameras().mActiveCamera == shots[i]; }, 240));
        const float3 from = GameHarness::Position(shots[i]);
        const std::int64_t started = H().FrameCount();
        ASSERT_TRUE(H().FramesUntil(
            [&] { return GameHarness::Script<CameraMovementScript>(shots[i])->mFinished; }, 240));
        // Each shot lasts its path's time on the frame clock, whatever played before it.
        const float seconds = Cameras().mPaths[static_cast<std::size_t>(i)][0].mDuration;
        EXPECT_NEAR(static_cast<float>(H().FrameCount() - started), seconds * 60.0f, 3.0f);
        EXPECT_GT(Across(GameHarness::Position(shots[i]), from), 2.0f)
            << "the shot moved its camera";
        EXPECT_TRUE(Player().mFrozen);
        // The update that sees the last shot finished fires the cannon.
        EXPECT_EQ(cannon.mLaunched, i == 2);
    }

    EXPECT_EQ(Cameras().mActiveCamera, follow);
    H().Frame();
    const float firstYaw = Yaw(GameHarness::Component<CameraComponent>(follow)->mFront);
    float lastYaw = firstYaw;
    ASSERT_TRUE(H().FramesUntil(
        [&]
        {
            if (!Cutscene().mFinished)
                lastYaw = Yaw(GameHarness::Component<CameraComponent>(follow)->mFront);
            return Cutscene().mFinished;
        },
        400));
    EXPECT_GT(std::fabs(lastYaw - firstYaw), 30.0f) << "the follow camera turned after the player";

    // Control is back at the goal, with the player's camera and the HUD.
    EXPECT_LT(Across(GameHarness::Position(player), kStart), 2.5f);
    EXPECT_FALSE(Player().mFrozen);
    EXPECT_EQ(Cameras().mActiveCamera, E("WideCamera"));
    EXPECT_TRUE(HudShown());
    EXPECT_EQ(TolvekEngine::RenderEngine::GetInstance().mPostProcessing.mBorderType, 4);

    H().Frames(30);
    const float3 standing = GameHarness::Position(player);
    H().KeyDown(kW);
    H().Frames(30);
    H().KeyUp(kW);
    H().Frame();
    EXPECT_GT(Across(GameHarness::Position(player), standing), 1.0f) << "the player walks";
    ExpectNoProblems();
}

// One skip input, given once at the frame of the test and taken back after it.
struct SkipCase
{
    const char* mName;
    std::function<void(GameHarness&, bool)> mInput;
    // Given in the first shot, or a third of a second into the flight.
    bool mInFlight;
};

void PrintTo(const SkipCase& skip, std::ostream* out)
{
    *out << skip.mName;
}

void Key(GameHarness& harness, int key, bool down)
{
    down ? harness.KeyDown(key) : harness.KeyUp(key);
}

void PadButton(GameHarness& harness, int button, bool down)
{
    Pad pad;
    pad.mConnected = true;
    pad.mButtons[static_cast<std::size_t>(button)] = down;
    harness.Pad(pad);
}

class TutorialSkip : public GameTest, public ::testing::WithParamInterface<SkipCase>
{
protected:
    void TearDown() override
    {
        H().Pad(std::nullopt);
        GameTest::TearDown();
    }
};

TEST_P(TutorialSkip, EndsAtOnceAtTheSpawnPointWithThePlayersCamera)
{
    ASSERT_TRUE(H().LoadScene("Tutorial.scene"));
    const int player = E("Player");
    // A pad plugged in from the start, so that only the button makes an edge.
    PadButton(H(), Pad::ButtonA, false);
    if (GetParam().mInFlight)
    {
        const CannonScript& cannon = *GameHarness::Script<CannonScript>(E("Cannon"));
        ASSERT_TRUE(H().FramesUntil([&] { return cannon.mLaunched; }, 600));
        H().Frames(20);
        ASSERT_GT(GameHarness::Position(player).y, kStart.y + 0.5f) << "the player is in the air";
    }
    else
        H().Frames(30);
    ASSERT_FALSE(Cutscene().mFinished);
    GetParam().mInput(H(), true);
    H().Frame();
    EXPECT_TRUE(Cutscene().mFinished);
    EXPECT_FALSE(Cameras().mPlaying);
    EXPECT_EQ(Cameras().mActiveCamera, E("WideCamera"));
    EXPECT_FALSE(Player().mFrozen);
    EXPECT_TRUE(HudShown());
    const float3 at = GameHarness::Position(player);
    EXPECT_NEAR(Across(at, kStart), 0.0f, 0.05f);
    EXPECT_NEAR(at.y, kStart.y, 0.05f);
    GetParam().mInput(H(), false);
    H().Frames(30);
    EXPECT_NEAR(Across(GameHarness::Position(player), kStart), 0.0f, 0.05f) << "it stays put";
    ExpectNoProblems();
}

constexpr bool kInFirstShot = false;
constexpr bool kInFlight = true;

INSTANTIATE_TEST_SUITE_P(
    Inputs, TutorialSkip,
    ::testing::Values(
        SkipCase{"Space", [](GameHarness& h, bool down) { Key(h, VK::Space, down); }, kInFirstShot},
        SkipCase{"Return", [](GameHarness& h, bool down) { Key(h, VK::Return, down); },
                 kInFirstShot},
        SkipCase{"LeftButton",
                 [](GameHarness& h, bool down)
                 { h.MouseButton(VK::LButton, down, kGameWidth / 2, kGameHeight / 2); },
                 kInFirstShot},
        SkipCase{"RightButton",
                 [](GameHarness& h, bool down)
                 { h.MouseButton(VK::RButton, down, kGameWidth / 2, kGameHeight / 2); },
                 kInFirstShot},
        SkipCase{"PadA", [](GameHarness& h, bool down) { PadButton(h, Pad::ButtonA, down); },
                 kInFirstShot},
        SkipCase{"PadB", [](GameHarness& h, bool down) { PadButton(h, Pad::ButtonB, down); },
                 kInFirstShot},
        SkipCase{"SpaceInFlight", [](GameHarness& h, bool down) { Key(h, VK::Space, down); },
                 kInFlight}),
    [](const auto& info) { return std::string(info.param.mName); });

class TutorialFailures : public GameTest
{
};

TEST_F(TutorialFailures, ShotsWithoutAPathToPlayFinishAtOnce)
{
    for (const char* fixture : {"cut_TutorialBadPath.scene", "cut_TutorialMissingFile.scene"})
    {
        SCOPED_TRACE(fixture);
        ASSERT_TRUE(H().LoadFixture(fixture));
        // The request, then the movement that has nothing to play and the end of the shots.
        ASSERT_TRUE(H().FramesUntil([] { return Cutscene().mFinished; }, 2));
        EXPECT_TRUE(Cutscene().mSequenceDone);
        EXPECT_TRUE(GameHarness::Script<CameraMovementScript>(E("Shot"))->mFinished);
    }
    EXPECT_EQ(mEngineLog->Count("cut_none.csl"), 1)
        << "the missing file is logged by the camera manager";
}

TEST_F(TutorialFailures, WithoutAGoalVolumeTheFlightWarnsEveryUpdateUntilSkipped)
{
    ASSERT_TRUE(H().LoadFixture("cut_TutorialNoGhost.scene"));
    mClientLog->Clear();
    H().Frames(5);
    EXPECT_EQ(mClientLog->Count("Tutorial script missing GhostObject!"), 5);
    EXPECT_FALSE(Cutscene().mFinished);
    EXPECT_EQ(Cameras().mActiveCamera, E("Follow"));
    H().TapKey(VK::Space);
    EXPECT_TRUE(Cutscene().mFinished);
    mClientLog->Clear();
    H().Frames(3);
    EXPECT_EQ(mClientLog->Count("Tutorial script missing GhostObject!"), 0);
}

} // namespace
