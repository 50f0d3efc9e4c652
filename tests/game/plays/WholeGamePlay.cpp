// The whole game played as a user plays it, by scripted input only: the main menu's Play by the
// keyboard, each intermission skipped with Return, the first level's route walked, aimed and
// thrown through to its end checkpoint, the later levels walked to theirs, the credits rolled and
// left with Enter back at the main menu. Every scene the frames pass through is recorded; no line
// may reach error level on either logger, and the whole play stays within a cap of frames.

#include "engine/core/Application.h"
#include "game/scripts/CreditScript.h"
#include "game/scripts/GenericCutsceneScript.h"
#include "game/scripts/TutorialCameraScript.h"
#include "game/scripts/UI_ChangeScene.h"
#include "game/scripts/UI_MenuKeyboardControl.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/LevelRoute.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TolvekTest
{
namespace
{

namespace VK = TolvekEngine::Platform::VK;

constexpr int kFrameCap = 8000;
constexpr const char* kMainMenu = "Kovra_MainMenu.scene";

std::string CurrentScene()
{
    return TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mSceneName;
}

TolvekEngine::SceneManager& Scenes()
{
    return TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
}

// Whether every opening cutscene of the scene has handed control back.
bool CutscenesOver()
{
    auto& registry = GameHarness::Registry();
    for (int id = 0; id < TolvekEngine::kMaxEntities; ++id)
    {
        if (!registry.IsAlive(id))
            continue;
        if (registry.HasScript<TutorialCameraScript>(id) &&
            !registry.GetScript<TutorialCameraScript>(id).mFinished)
            return false;
        if (registry.HasScript<GenericCutsceneScript>(id) &&
            !registry.GetScript<GenericCutsceneScript>(id).mFinished)
            return false;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& scenes)
{
    std::string text;
    for (const std::string& scene : scenes)
        text += (text.empty() ? "" : " > ") + scene;
    return text;
}

class WholeGame : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        H().SetFrameWatcher(
            [this]
            {
                if (mScenes.empty() || mScenes.back() != CurrentScene())
                    mScenes.push_back(CurrentScene());
            });
    }

    void TearDown() override
    {
        if (mRoute)
            mRoute->ReleaseInput();
        H().SetFrameWatcher({});
        GameTest::TearDown();
    }

    // Frames until the scene is the current one; false (with the scenes so far) when limit
    // frames pass first.
    bool Reach(const std::string& scene, int limit)
    {
        if (H().FramesUntil([&] { return CurrentScene() == scene; }, limit))
            return true;
        ADD_FAILURE() << scene << " not reached in " << limit
                      << " frames; scenes: " << Joined(mScenes);
        return false;
    }

    // An intermission faded in, its conversation begun, and Return pressed to go on.
    void SkipIntermission(const std::string& next)
    {
        H().Frames(55);
        H().TapKey(VK::Return);
        ASSERT_TRUE(Reach(next, 400));
    }

    // A level just entered: Space past its opening cutscene, then the player in control.
    void SkipOpening()
    {
        ASSERT_FALSE(CutscenesOver()) << CurrentScene() << " opens with no cutscene";
        H().TapKey(VK::Space);
        ASSERT_TRUE(H().FramesUntil(CutscenesOver, 60)) << "Space did not end the cutscene";
        ASSERT_TRUE(H().FramesUntil(
            [] { return GameHarness::FindEntity("Player") != -1 && !Scenes().mGamePaused; }, 60));
    }

    // A short level just entered: past its opening, the cells onto its switch, through the gate
    // and into the checkpoint, which leads to the next scene.
    void PlayShortLevel(const std::string& next)
    {
        SCOPED_TRACE(CurrentScene());
        ASSERT_NO_FATAL_FAILURE(SkipOpening());
        mRoute = std::make_unique<LevelRoute>(H());
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(mRoute->GatherRedCells());
        ASSERT_NO_FATAL_FAILURE(mRoute->OpenGateA());
        ASSERT_NO_FATAL_FAILURE(mRoute->ThroughTheGate());
        ASSERT_NO_FATAL_FAILURE(mRoute->WalkInto("LevelEnd"));
        mRoute.reset();
        ASSERT_TRUE(Reach(next, 600));
    }

    // Escape pauses the level; the pause menu's Resume is picked by the keyboard (S turns
    // keyboard selection on and moves down, W back up to Resume), and play goes on.
    void PauseAndResume()
    {
        H().TapKey(VK::Escape);
        ASSERT_TRUE(Scenes().mGamePaused) << "Escape did not pause";
        // The pointer away from every button, so that none takes the selection over.
        H().MouseMotion(1, 1);
        H().Frame();
        H().TapKey('S');
        H().TapKey('W');
        const int menu = GameHarness::FindEntity("PauseMenu");
        const auto* control = GameHarness::Script<UI_MenuKeyboardControl>(menu);
        ASSERT_NE(control, nullptr) << "no pause menu";
        EXPECT_EQ(control->mCurrentIndex, 0) << "Resume selected";
        EXPECT_TRUE(Scenes().mGamePaused) << "still paused while the menu is walked";
        H().TapKey(VK::Return);
        H().Frame();
        ASSERT_FALSE(Scenes().mGamePaused) << "Resume did not play on";
    }

    // The credits roll, sped up by Space held, until their last line is on screen; Enter, which
    // that line waits for, leaves before the roll would end by itself.
    void RollCreditsAndLeave()
    {
        const int last = GameHarness::FindEntity("LastLine");
        const auto* leave = GameHarness::Script<UI_ChangeScene>(last);
        ASSERT_NE(leave, nullptr) << "the credits have no last line to leave from";
        H().Frames(30);
        H().KeyDown(VK::Space);
        const bool shown = H().FramesUntil(
            [&] { return GameHarness::Position(last).y > H().App().mHeight * 0.25f; }, 2000);
        H().KeyUp(VK::Space);
        H().Frame();
        ASSERT_TRUE(shown) << "the last line never came up: at " << GameHarness::Position(last).y;
        ASSERT_FALSE(leave->mAutoChangeScene) << "the roll ended before Enter";
        H().TapKey(VK::Return);
        EXPECT_TRUE(leave->mChanging) << "Enter did not start the way back";
        ASSERT_TRUE(Reach(kMainMenu, 400));
    }

    std::vector<std::string> mScenes;
    std::unique_ptr<LevelRoute> mRoute;
};

TEST_F(WholeGame, FromTheMainMenuThroughTheLevelsAndTheCreditsBackToTheMenu)
{
    const std::int64_t start = H().FrameCount();
    ASSERT_TRUE(H().LoadScene(kMainMenu));

    // The menu fades in; the pointer rests away from every button, and the keyboard picks
    // Play: S takes the keyboard's selection down to How to play, W back up to Play.
    H().MouseMotion(1, 1);
    H().Frames(60);
    H().TapKey('S');
    H().TapKey('W');
    H().TapKey(VK::Return);
    ASSERT_TRUE(Reach("intermission_2_toTutorial.scene", 600));
    ASSERT_NO_FATAL_FAILURE(SkipIntermission("Tutorial.scene"));

    // The first level: past its cutscene, its whole route, with one pause on the way.
    ASSERT_NO_FATAL_FAILURE(SkipOpening());
    H().Frames(30);
    mRoute = std::make_unique<LevelRoute>(H());
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(mRoute->GatherRedCells());
    ASSERT_NO_FATAL_FAILURE(PauseAndResume());
    ASSERT_NO_FATAL_FAILURE(mRoute->OpenGateA());
    ASSERT_NO_FATAL_FAILURE(mRoute->ThroughTheGate());
    ASSERT_NO_FATAL_FAILURE(mRoute->RideThePlatform());
    ASSERT_NO_FATAL_FAILURE(mRoute->VentToTheEnd());
    mRoute.reset();
    ASSERT_TRUE(Reach("intermission_3_toLungs.scene", 600));
    ASSERT_NO_FATAL_FAILURE(SkipIntermission("Lungs.scene"));

    // The two short levels, the credits after them.
    ASSERT_NO_FATAL_FAILURE(PlayShortLevel("intermission_4_toLevel2.scene"));
    ASSERT_NO_FATAL_FAILURE(SkipIntermission("Level2.scene"));
    ASSERT_NO_FATAL_FAILURE(PlayShortLevel("Credits.scene"));

    // The credits, and back to the main menu.
    ASSERT_NO_FATAL_FAILURE(RollCreditsAndLeave());
    H().Frames(30);

    EXPECT_EQ(mScenes, (std::vector<std::string>{kMainMenu, "intermission_2_toTutorial.scene",
                                                 "Tutorial.scene", "intermission_3_toLungs.scene",
                                                 "Lungs.scene", "intermission_4_toLevel2.scene",
                                                 "Level2.scene", "Credits.scene", kMainMenu}))
        << Joined(mScenes);
    EXPECT_LE(H().FrameCount() - start, kFrameCap);
    RecordProperty("frames", std::to_string(H().FrameCount() - start));
    for (const LogCapture* log : {mEngineLog.get(), mClientLog.get()})
        for (const LogLine& line : log->Lines())
            EXPECT_LT(line.mLevel, spdlog::level::err) << line.mText;
}

} // namespace
} // namespace TolvekTest
