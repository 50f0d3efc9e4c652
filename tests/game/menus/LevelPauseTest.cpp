// The pause overlay of the shipped first level, played as a user plays it: Escape pauses the
// level and shows the pause menu over it, the menu is walked with the keyboard, and its
// buttons resume, restart or lead through their confirmation to the main menu.

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/TutorialCameraScript.h"
#include "game/scripts/UI_MenuKeyboardControl.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <string>

namespace
{

using namespace TolvekTest;
using TolvekEngine::AudioSystem;
namespace VK = TolvekEngine::Platform::VK;

TolvekEngine::TolvekApplication& App()
{
    return TolvekEngine::TolvekApplication::GetInstance();
}

// The pause menu's buttons in their keyboard order.
enum PauseButton
{
    kResume,
    kHowToPlay,
    kOptions,
    kRestart,
    kMainMenu,
    kExit
};

class LevelPause : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(H().StartLevel("Tutorial.scene"));
    }
    void TearDown() override
    {
        App().mSceneManager.mGamePaused = false;
        GameTest::TearDown();
    }

    static int E(const std::string& name)
    {
        const int entity = GameHarness::FindEntity(name);
        EXPECT_NE(entity, -1) << name;
        return entity;
    }
    static bool Shown(const std::string& name)
    {
        const int entity = E(name);
        if (auto* image = GameHarness::Component<Render2DComponent>(entity))
            return image->mIsActive;
        auto* text = GameHarness::Component<TextComponent>(entity);
        return text != nullptr && text->isActive;
    }
    static UI_MenuKeyboardControl& Menu(const std::string& name)
    {
        return *GameHarness::Script<UI_MenuKeyboardControl>(E(name));
    }
    // Escape through the platform layer, then the cursor to a corner where no button lies (a
    // hovered button hands the selection back to the mouse).
    void Pause()
    {
        H().TapKey(VK::Escape);
        ASSERT_TRUE(App().mSceneManager.mGamePaused);
        H().MouseMotion(1, 1);
        H().Frame();
    }
    // Moves the menu's keyboard selection to the index by S presses (the first one switches
    // keyboard selection on and moves it too).
    void SelectByKeyboard(const std::string& menu, int index)
    {
        UI_MenuKeyboardControl& control = Menu(menu);
        for (int presses = 0;
             presses < 8 && !(control.mKeyboardMode && control.mCurrentIndex == index); ++presses)
            H().TapKey('S');
        ASSERT_TRUE(control.mKeyboardMode) << menu;
        ASSERT_EQ(control.mCurrentIndex, index) << menu;
    }
};

TEST_F(LevelPause, EscapePausesShowsTheMenuOverTheLevelAndResumeByKeyboardPlaysOn)
{
    EXPECT_FALSE(Shown("PauseResumeButton"));
    EXPECT_TRUE(Shown("HUD_RBC_Image"));
    H().Frames(60); // past the level's fade-in
    Pause();

    EXPECT_TRUE(App().mSceneManager.mGamePaused);
    for (const char* shown :
         {"PauseTitle", "PauseResumeButton", "PauseResumeButtonLabel", "PauseHowToPlayButton",
          "PauseOptionsButton", "PauseRestartButton", "PauseMainMenuButton", "PauseExitButton"})
        EXPECT_TRUE(Shown(shown)) << shown;
    for (const char* hidden :
         {"BackToMenuQuestion", "ExitYesButton", "RestartNoButton", "HowToPlayLine0",
          "VolumeHandleMusic", "FullscreenTick", "HUD_RBC_Image", "HUD_WBC_Text"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(H().GroupPaused(AudioSystem::kMusic));
    EXPECT_TRUE(H().GroupPaused(AudioSystem::kAmbience));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kSfx));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kSfx2D));

    // The Resume plate is drawn over the level: bright, left of its label.
    const std::vector<GamePixel> pixels = H().FrameAndReadPixels();
    const Transform& resume = *GameHarness::Component<Transform>(E("PauseResumeButton"));
    const GamePixel plate =
        GameHarness::PixelAt(pixels, static_cast<int>(resume.mPosition.x - resume.mScale.x * 0.4f),
                             static_cast<int>(resume.mPosition.y));
    EXPECT_GT(plate.r, 150) << int(plate.r) << " " << int(plate.g) << " " << int(plate.b);
    EXPECT_GT(plate.g, 120);

    SelectByKeyboard("PauseMenu", kHowToPlay);
    H().TapKey('W');
    EXPECT_EQ(Menu("PauseMenu").mCurrentIndex, kResume);
    H().TapKey(VK::Return);
    H().Frame();

    EXPECT_FALSE(App().mSceneManager.mGamePaused);
    EXPECT_FALSE(Shown("PauseResumeButton"));
    EXPECT_FALSE(Shown("PauseTitle"));
    EXPECT_TRUE(Shown("HUD_RBC_Image"));
    EXPECT_TRUE(Shown("HUD_WBC_Text"));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kMusic));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kAmbience));
    EXPECT_TRUE(TolvekEngine::InputSystem::GetInstance().mCursorLocked);

    // Play goes on: W walks the player again.
    EXPECT_GT(H().WalkForward(30), 1.0f);
    ExpectNoProblems();
}

TEST_F(LevelPause, EachPageOpensFromThePauseMenuAndItsBackButtonReturnsThere)
{
    Pause();
    struct Page
    {
        PauseButton mButton;
        const char* mMenu;
        const char* mShown;
        int mBack; // the index of the page's way back
    };
    for (const Page page : {Page{kHowToPlay, "HowToPlay", "HowToPlayLine2", 0},
                            Page{kOptions, "Options", "VolumeHandleAmbience", 0},
                            Page{kRestart, "RestartConfirm", "RestartQuestion", 1},
                            Page{kMainMenu, "BackToMenuConfirm", "BackToMenuQuestion", 1},
                            Page{kExit, "ExitConfirm", "ExitQuestion", 1}})
    {
        SCOPED_TRACE(page.mMenu);
        SelectByKeyboard("PauseMenu", page.mButton);
        H().TapKey(VK::Return);
        H().Frame();
        EXPECT_TRUE(Shown(page.mShown));
        EXPECT_FALSE(Shown("PauseResumeButton"));
        SelectByKeyboard(page.mMenu, page.mBack);
        H().TapKey(VK::Return);
        H().Frame();
        EXPECT_FALSE(Shown(page.mShown));
        EXPECT_TRUE(Shown("PauseResumeButton"));
        EXPECT_TRUE(App().mSceneManager.mGamePaused);
    }
    EXPECT_TRUE(App().mRunning);
    EXPECT_EQ(App().mSceneManager.mSceneName, "Tutorial.scene");
    ExpectNoProblems();
}

TEST_F(LevelPause, RestartConfirmedStartsTheLevelAgain)
{
    const float3 start = GameHarness::Position(E("Player"));
    ASSERT_GT(H().WalkForward(30), 1.0f);

    Pause();
    SelectByKeyboard("PauseMenu", kRestart);
    H().TapKey(VK::Return);
    H().Frame();
    SelectByKeyboard("RestartConfirm", 0);
    H().TapKey(VK::Return);
    H().Frames(2);
    EXPECT_EQ(App().mSceneManager.mSceneName, "Tutorial.scene");
    EXPECT_FALSE(App().mSceneManager.mGamePaused);
    // The level begins again with its opening; skipped, it leaves the player at the start.
    auto* opening = GameHarness::Script<TutorialCameraScript>(E("TutorialCutscene"));
    ASSERT_NE(opening, nullptr);
    EXPECT_FALSE(opening->mFinished);
    H().TapKey(VK::Space);
    EXPECT_TRUE(opening->mFinished);
    const float3 again = GameHarness::Position(E("Player"));
    EXPECT_NEAR(again.x, start.x, 0.1f);
    EXPECT_NEAR(again.z, start.z, 0.1f);
    EXPECT_FALSE(Shown("PauseResumeButton"));
    ExpectNoProblems();
}

TEST_F(LevelPause, TheBackToMenuConfirmationLeadsToTheMainMenu)
{
    Pause();
    SelectByKeyboard("PauseMenu", kMainMenu);
    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_TRUE(Shown("BackToMenuQuestion"));
    EXPECT_TRUE(Shown("BackToMenuYesButton"));
    SelectByKeyboard("BackToMenuConfirm", 0);
    H().TapKey(VK::Return);
    ASSERT_TRUE(H().FramesUntil(
        [] { return App().mSceneManager.mSceneName == "Kovra_MainMenu.scene"; }, 400));
    H().Frames(2);
    EXPECT_FALSE(App().mSceneManager.mGamePaused);
    // The level's groups play again in the menu; its cursor is shown.
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kMusic));
    EXPECT_TRUE(TolvekEngine::InputSystem::GetInstance().mMenuCursor);
    EXPECT_NE(GameHarness::FindEntity("PlayButton"), -1);
    ExpectNoProblems();
}

} // namespace
