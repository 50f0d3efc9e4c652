// The two short levels after the tutorial, as shipped: each loads cleanly, opens with its
// two-shot cutscene and then hands the player control, carries the pause overlay, and its
// checkpoint past the gate leads to the next scene of the game.

#include "engine/core/Application.h"
#include "engine/core/components/Components.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/CameraMovementScript.h"
#include "game/scripts/Checkpoint.h"
#include "game/scripts/GateScript.h"
#include "game/scripts/GenericCutsceneScript.h"
#include "game/scripts/PlayerControllerScript.h"
#include "game/scripts/SwitchScript.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;
namespace VK = TolvekEngine::Platform::VK;

// Every test here runs once per row of kLevels, so both levels must meet the same expectations.
// The tests that use LoadScene examine the scene's contents and its opening cutscene; those that
// use StartLevel go on to the picture, the pause or the checkpoint. All of them look entities up
// by name and read script and component state between frames, while the application and render
// engine are singletons whose state outlasts a single test.
struct ShortLevelCase
{
    const char* mFile;
    const char* mCutscene;
    const char* mNext;
};

// GoogleTest finds this through the type's own namespace and prints the file name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const ShortLevelCase& c, std::ostream* out)
{
    *out << c.mFile;
}

// mNext is the very next scene, not the next level: Lungs leads to an intermission first.
const ShortLevelCase kLevels[] = {
    {"Lungs.scene", "Lungs.csl", "intermission_4_toLevel2.scene"},
    {"Level2.scene", "Level2.csl", "Credits.scene"},
};

TolvekEngine::TolvekApplication& App()
{
    return TolvekEngine::TolvekApplication::GetInstance();
}

TolvekEngine::CameraManager& Cameras()
{
    return TolvekEngine::RenderEngine::GetInstance().mCameraManager;
}

class ShortLevel : public GameTest, public ::testing::WithParamInterface<ShortLevelCase>
{
protected:
    void TearDown() override
    {
        // A failed assertion can leave a test in the middle of a walk, with W still held down.
        if (TolvekEngine::Platform::IsVirtualKeyDown('W'))
            H().KeyUp('W');
        // The scene manager belongs to the application singleton, so a pause left on by a failed
        // test would carry over into the next one.
        App().mSceneManager.mGamePaused = false;
        GameTest::TearDown();
    }
    // A missing name is recorded as a failure but does not stop the test; the caller goes on with
    // -1.
    static int E(const std::string& name)
    {
        const int entity = GameHarness::FindEntity(name);
        EXPECT_NE(entity, -1) << name;
        return entity;
    }
    // The red counter's image stands in for the whole HUD.
    static bool HudShown()
    {
        return GameHarness::Component<Render2DComponent>(E("HUD_RBC_Image"))->mIsActive;
    }
    static bool Frozen()
    {
        return GameHarness::Script<PlayerControllerScript>(E("Player"))->mFrozen;
    }
    // Puts the player at the point (its body and Transform), between two steps.
    void Teleport(const float3& point)
    {
        const int player = E("Player");
        H().FrameWithCall(FrameStep::Audio,
                          [&]
                          {
                              auto& registry = GameHarness::Registry();
                              // Body and Transform are moved in the same call; moving just one
                              // would leave physics and scene disagreeing about where the player
                              // is.
                              registry.GetComponent<RigidBody>(player).SetWorldOrigin(point);
                              Transform& t = registry.GetComponent<Transform>(player);
                              t.mPosition = point;
                              t.mDirty = true;
                          });
    }
};

TEST_P(ShortLevel, LoadsCleanlyWithItsMechanismsAndThePauseOverlay)
{
    ASSERT_TRUE(H().LoadScene(GetParam().mFile));
    H().Frames(60);
    for (const char* part : {"Player", "WideCamera", "HUD", "Switch_A", "Gate_A", "Gate_B", "RBC_1",
                             "RBC_2", "RBC_3", "LevelEnd"})
        EXPECT_NE(GameHarness::FindEntity(part), -1) << part;
    for (const char* part :
         {"OpeningCutscene", "OpeningShot1", "OpeningShot2", "PauseManager", "PauseMenu", "Options",
          "BackToMenuConfirm", "ExitConfirm", "RestartConfirm", "HowToPlay"})
        EXPECT_NE(GameHarness::FindEntity(part), -1) << part;
    const auto* checkpoint = GameHarness::Script<Checkpoint>(E("LevelEnd"));
    // Fatal, unlike the name checks above, because the pointer is dereferenced on the next line.
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ(std::string(checkpoint->mNextScene.c_str()), GetParam().mNext);
    const auto* switchA = GameHarness::Script<SwitchScript>(E("Switch_A"));
    ASSERT_NE(switchA, nullptr);
    // The tether holds an entity id, so this proves that the switch is wired to this scene's own
    // gate.
    EXPECT_EQ(switchA->SwitchTether, E("Gate_A"));
    const auto* manager = GameHarness::Script<UI_PauseMenuManager>(E("PauseManager"));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->mIsLevel);
    EXPECT_EQ(manager->mGui, E("HUD"));
    // The lights cast no shadow, which keeps a frame cheap on a software rasteriser.
    for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
    {
        if (auto* light = GameHarness::Component<LightComponent>(id))
        {
            EXPECT_FALSE(light->generateShadow) << id;
        }
    }
    ExpectNoProblems();
}

TEST_P(ShortLevel, TheOpeningPlaysItsTwoShotsThenGivesControl)
{
    ASSERT_TRUE(H().LoadScene(GetParam().mFile));
    const int first = E("OpeningShot1");
    const int second = E("OpeningShot2");
    auto& cutscene = *GameHarness::Script<GenericCutsceneScript>(E("OpeningCutscene"));
    EXPECT_EQ(std::string(cutscene.cutsceneFile.c_str()), GetParam().mCutscene);
    // One path per shot, and they must be there before the first frame runs.
    ASSERT_EQ(Cameras().mPaths.size(), 2u) << "the camera paths of " << GetParam().mCutscene;
    // One frame is enough for the opening to take over the camera, freeze the player and hide the
    // HUD.
    H().Frame();
    EXPECT_EQ(Cameras().mActiveCamera, first);
    EXPECT_TRUE(Frozen());
    EXPECT_FALSE(HudShown());
    ASSERT_TRUE(H().FramesUntil([&] { return Cameras().mActiveCamera == second; }, 240));
    // The cut to the second shot may come only once the first camera has finished its move, and
    // the player stays frozen across it.
    EXPECT_TRUE(GameHarness::Script<CameraMovementScript>(first)->mFinished);
    EXPECT_TRUE(Frozen());
    ASSERT_TRUE(H().FramesUntil([&] { return cutscene.mFinished; }, 240));
    EXPECT_TRUE(GameHarness::Script<CameraMovementScript>(second)->mFinished);
    // The end of the cutscene has to undo all it took: the camera goes back to WideCamera, the
    // player is freed and the HUD returns.
    EXPECT_EQ(Cameras().mActiveCamera, E("WideCamera"));
    EXPECT_FALSE(Frozen());
    EXPECT_TRUE(HudShown());
    EXPECT_EQ(App().mSceneManager.mSceneName, GetParam().mFile) << "control, not a scene change";

    // Control: W walks the player forward.
    EXPECT_GT(H().WalkForward(30), 1.0f);
    ExpectNoProblems();
}

TEST_P(ShortLevel, AfterItsFadeInTheLevelIsDrawn)
{
    ASSERT_TRUE(H().StartLevel(GetParam().mFile));
    H().Frames(60);
    // The levels' clear colour (0.12, 0.02, 0.04), 0-255.
    const int clear[3] = {31, 5, 10};
    const std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    int drawn = 0;
    for (const GamePixel& p : pixels)
    {
        // The clear colour is 0.12 * 255 = 30.6, so 31, and likewise 5 and 10. With 5 either way,
        // red runs from 26 to 36, which keeps this range apart from the black one below.
        const bool isClear = std::abs(p.r - clear[0]) <= 5 && std::abs(p.g - clear[1]) <= 5 &&
                             std::abs(p.b - clear[2]) <= 5;
        const bool isBlack = p.r <= 5 && p.g <= 5 && p.b <= 5;
        // Adds 1 for a pixel that is neither clear colour nor black, as the bool converts to 0 or
        // 1.
        drawn += !isClear && !isBlack;
    }
    // At least a twentieth of the window must be drawn, which a few stray pixels or a HUD image
    // alone should not be relied on to tell apart from a level.
    EXPECT_GT(drawn, static_cast<int>(pixels.size() / 20)) << drawn << " of " << pixels.size();
    // The player's capsule stands where the camera projects it.
    int x = 0, y = 0;
    ASSERT_TRUE(GameHarness::ProjectToPixel(GameHarness::Position(E("Player")), x, y));
    const GamePixel player = GameHarness::PixelAt(pixels, x, y);
    // The three channel differences are summed; more than 15 is beyond what the tolerance of 5 per
    // channel above could add up to.
    EXPECT_GT(std::abs(player.r - clear[0]) + std::abs(player.g - clear[1]) +
                  std::abs(player.b - clear[2]),
              15)
        << int(player.r) << " " << int(player.g) << " " << int(player.b);
    ExpectNoProblems();
}

TEST_P(ShortLevel, EscapePausesItAndResumingPlaysOn)
{
    ASSERT_TRUE(H().StartLevel(GetParam().mFile));
    H().TapKey(VK::Escape);
    ASSERT_TRUE(App().mSceneManager.mGamePaused);
    // The pause flag is already set after the key tap; the overlay and HUD are checked one frame
    // later.
    H().Frame();
    EXPECT_TRUE(GameHarness::Component<Render2DComponent>(E("PauseResumeButton"))->mIsActive);
    EXPECT_FALSE(HudShown());
    // The same key resumes, so the overlay must go, the HUD must return and the flag must clear
    // together.
    H().TapKey(VK::Escape);
    H().Frame();
    EXPECT_FALSE(App().mSceneManager.mGamePaused);
    EXPECT_FALSE(GameHarness::Component<Render2DComponent>(E("PauseResumeButton"))->mIsActive);
    EXPECT_TRUE(HudShown());
    ExpectNoProblems();
}

TEST_P(ShortLevel, TheCheckpointPastTheGateLeadsToTheNextScene)
{
    ASSERT_TRUE(H().StartLevel(GetParam().mFile));
    // This refers to a script of the loaded level, so it is read only until the change begins;
    // after that the test watches the scene name alone.
    const Checkpoint& end = *GameHarness::Script<Checkpoint>(E("LevelEnd"));
    const float3 endAt = GameHarness::Position(E("LevelEnd"));
    // Past the closed gate, facing the checkpoint; then in on W.
    Teleport(float3{endAt.x, 1.01f, endAt.z - 3.5f});
    // Standing 3.5 short of the checkpoint for ten frames must not set it off; only walking in
    // may.
    H().Frames(10);
    EXPECT_FALSE(end.mChanging);
    ASSERT_TRUE(H().WalkTo(float3{endAt.x, 0.0f, endAt.z}, 240, 0.8f));
    EXPECT_TRUE(H().FramesUntil([&] { return end.mChanging; }, 10));
    const std::string next = GetParam().mNext;
    // Starting the change and arriving are separate steps: mChanging comes first, and the new
    // scene's name may take up to 200 frames more.
    EXPECT_TRUE(H().FramesUntil([&] { return App().mSceneManager.mSceneName == next; }, 200))
        << App().mSceneManager.mSceneName;
    ExpectNoProblems();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShortLevel, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<ShortLevelCase>& info)
                         {
                             // Test names may not contain a dot, so "Lungs.scene" becomes "Lungs".
                             std::string name = info.param.mFile;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
