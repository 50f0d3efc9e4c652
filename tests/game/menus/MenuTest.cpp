// The menus and the pause overlay played in the real program: pausing a level by Escape, the
// buttons under the mouse and under keyboard selection, the options page's volume bars and
// fullscreen tick, the cursor sprite, and what bad members do.

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/core/components/ButtonComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/Transform.h"
#include "engine/systems/AudioSystem.h"
#include "game/scripts/UI_ButtonChangeScene.h"
#include "game/scripts/UI_MenuKeyboardControl.h"
#include "game/scripts/UI_OptionsControl.h"
#include "game/scripts/UI_PauseMenuManager.h"
#include "game/scripts/UI_VolumeBar.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;
using TolvekEngine::AudioSystem;
namespace VK = TolvekEngine::Platform::VK;

// Runs whole frames of the program on simulated mouse and key input, then reads component, audio
// and scene state to see how the menu scripts reacted. Most checks turn on the manager's mState: 8
// is the pause menu, 9 the options page, 3, 4 and 5 the confirmations, 7 how to play, 10 the main
// menu, 11 a reload, and 0 hides the pages and settles at 12. A scene must be loaded before its
// entities are looked up. The application and the audio system are singletons shared between
// tests, so the fixture puts back the volumes and the pause flag.
TolvekEngine::TolvekApplication& App()
{
    return TolvekEngine::TolvekApplication::GetInstance();
}

// Holds the lookups by entity name and the input helpers the tests share. Helper coordinates are
// those of the 2D elements, so a button's mPosition can be passed to them as it is.
class Menus : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        auto& audio = AudioSystem::GetInstance();
        // Taken before the test body runs, since the volume bars write into this same table.
        mSavedVolumes = audio.mGroupVolumes;
    }
    void TearDown() override
    {
        auto& audio = AudioSystem::GetInstance();
        audio.mGroupVolumes = mSavedVolumes;
        // The stored table and the mixer's channel groups hold the volume separately. Putting back
        // the table alone would leave the groups at the level a dragged bar gave them, and the
        // next test would start with the two apart.
        for (int g = 0; g < 4; ++g)
            audio.mSystem.SetGroupVolume(audio.mChannelGroups[g], mSavedVolumes[g]);
        App().mSceneManager.mGamePaused = false;
        GameTest::TearDown();
    }

    // A missing name is reported but does not end the test: -1 comes back, and the callers below
    // pass it straight on to the component and script lookups.
    static int E(const std::string& name)
    {
        const int entity = GameHarness::FindEntity(name);
        EXPECT_NE(entity, -1) << name;
        return entity;
    }
    // Looks the script up on every call instead of keeping a pointer, so it still finds the right
    // manager after state 11 has reloaded the scene.
    static UI_PauseMenuManager& Manager()
    {
        return *GameHarness::Script<UI_PauseMenuManager>(E("PauseManager"));
    }
    // Needs an entity with a Render2DComponent, and reads the element's own flag. Alpha is not
    // considered: the fullscreen tick can be shown here and still be fully transparent.
    static bool Shown(const std::string& name)
    {
        return GameHarness::Component<Render2DComponent>(E(name))->mIsActive;
    }
    // Returns the live component. Tests that need a fixed click point copy it into a Transform,
    // while the volume test writes through it to move a bar's end.
    static Transform& Place(const std::string& name)
    {
        return *GameHarness::Component<Transform>(E(name));
    }
    // The cursor to a point of the 2D elements' space (from the bottom-left corner, y up).
    void MoveTo(float x, float y)
    {
        // Mouse events count y from the top, so the height is flipped. Coordinates are also cut to
        // whole pixels, which is why checks on positions reached by the mouse allow about one
        // unit.
        H().MouseMotion(static_cast<int>(x), kGameHeight - static_cast<int>(y));
        H().Frame();
    }
    void Press(float x, float y, bool down)
    {
        H().MouseButton(VK::LButton, down, static_cast<int>(x), kGameHeight - static_cast<int>(y));
        H().Frame();
    }
    // Press and release fall into separate frames, so a button sees itself held for one frame
    // before it is let go. Buttons act on the release, so a single frame with both would not show
    // the same sequence.
    void Click(float x, float y)
    {
        Press(x, y, true);
        Press(x, y, false);
    }
    // Leaves the level paused with the cursor wherever it was. The manager may need one more frame
    // to show its menu, so tests that read mState or visibility first run a frame of their own.
    void PauseLevel()
    {
        ASSERT_TRUE(H().LoadFixture("menu_level.scene"));
        H().Frame();
        H().TapKey(VK::Escape);
        ASSERT_TRUE(App().mSceneManager.mGamePaused);
    }

    std::array<float, 4> mSavedVolumes{};
};

TEST_F(Menus, EscapePausesTheLevelShowsThePauseMenuAndResumeHidesIt)
{
    PauseLevel();
    H().Frame();
    EXPECT_EQ(Manager().mState, 8);
    EXPECT_TRUE(Shown("ResumeButton"));
    EXPECT_TRUE(Shown("ResumeLabel")); // a grandchild of the overlay root
    EXPECT_TRUE(GameHarness::Component<ButtonComponent>(E("ResumeButton"))->mActive);
    for (const char* hidden : {"BackConfirmImage", "ExitConfirmImage", "RestartConfirmImage",
                               "HowToPlayImage", "BarHandle0", "FullscreenTick"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(H().GroupPaused(AudioSystem::kMusic));
    EXPECT_TRUE(H().GroupPaused(AudioSystem::kAmbience));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kSfx));
    auto& input = TolvekEngine::InputSystem::GetInstance();
    EXPECT_TRUE(input.mMenuCursor);
    EXPECT_FALSE(input.mCursorLocked);
    // The cursor sprite stands in for the shown cursor.
    MoveTo(30, 50);
    EXPECT_TRUE(Shown("Cursor"));
    // The sprite is compared with the input system's position first, and that position with the
    // requested point after it. Together they show that the flip in MoveTo is undone: a height of
    // 50 comes back as 50, not as the distance from the top.
    EXPECT_NEAR(Place("Cursor").mPosition.x, input.mGameMousePosition.x, 0.5f);
    EXPECT_NEAR(Place("Cursor").mPosition.y, input.mGameMousePosition.y, 0.5f);
    EXPECT_NEAR(input.mGameMousePosition.x, 30.0f, 1.0f);
    EXPECT_NEAR(input.mGameMousePosition.y, 50.0f, 1.0f);

    const Transform resume = Place("ResumeButton");
    Click(resume.mPosition.x, resume.mPosition.y);
    // Click already ran the frame of the release. This further one lets the manager hide the
    // overlay and settle at 12 before its state is read.
    H().Frame();
    EXPECT_FALSE(App().mSceneManager.mGamePaused);
    EXPECT_EQ(Manager().mState, 12);
    EXPECT_FALSE(Shown("ResumeButton"));
    EXPECT_FALSE(Shown("ResumeLabel"));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kMusic));
    EXPECT_FALSE(H().GroupPaused(AudioSystem::kAmbience));
    EXPECT_FALSE(input.mMenuCursor);
    EXPECT_TRUE(input.mCursorLocked);
    EXPECT_FALSE(Shown("Cursor"));
    ExpectNoProblems();
}

// The overlay's buttons exist in the level even while hidden. A click at the place of one, and a
// menu key, must therefore leave the manager at 12, keyboard selection off and the button at its
// plain width of 60.
TEST_F(Menus, ButtonsInAPlayingLevelDoNothing)
{
    ASSERT_TRUE(H().LoadFixture("menu_level.scene"));
    const Transform options = Place("OptionsButton");
    Click(options.mPosition.x, options.mPosition.y);
    H().TapKey(VK::Down);
    EXPECT_EQ(Manager().mState, 12);
    EXPECT_FALSE(GameHarness::Script<UI_MenuKeyboardControl>(E("PauseMenu"))->mKeyboardMode);
    EXPECT_FLOAT_EQ(Place("OptionsButton").mScale.x, 60.0f);
}

TEST_F(Menus, HoverScalesTheButtonAndItsChildrenPlaysHoverAndHeldDims)
{
    PauseLevel();
    const Transform resume = Place("ResumeButton");
    const int button = E("ResumeButton");
    MoveTo(resume.mPosition.x, resume.mPosition.y);
    // Hover multiplies width and height by 1.07 and leaves z alone: 60 becomes 64.2, 20 becomes
    // 21.4, and the label's 40 becomes 42.8. Slot 0 carries the hover sound and slot 1 the press
    // sound.
    EXPECT_FLOAT_EQ(Place("ResumeButton").mScale.x, 60.0f * 1.07f);
    EXPECT_FLOAT_EQ(Place("ResumeButton").mScale.y, 20.0f * 1.07f);
    EXPECT_FLOAT_EQ(Place("ResumeButton").mScale.z, 1.0f);
    EXPECT_FLOAT_EQ(Place("ResumeLabel").mScale.x, 40.0f * 1.07f);
    EXPECT_TRUE(H().SlotPlaying(button, 0));
    EXPECT_FALSE(H().SlotPlaying(button, 1));

    H().MouseButton(VK::LButton, true, static_cast<int>(resume.mPosition.x),
                    kGameHeight - static_cast<int>(resume.mPosition.y));
    H().Frame();
    EXPECT_FLOAT_EQ(GameHarness::Component<Render2DComponent>(button)->mAlpha, 0.75f);
    EXPECT_TRUE(H().SlotPlaying(button, 1));
    EXPECT_TRUE(App().mSceneManager.mGamePaused); // a press alone activates nothing

    // Away before the release: no activation, the scale and alpha come back.
    MoveTo(20, 20);
    H().MouseButton(VK::LButton, false, 20, kGameHeight - 20);
    H().Frame();
    EXPECT_TRUE(App().mSceneManager.mGamePaused);
    EXPECT_FLOAT_EQ(Place("ResumeButton").mScale.x, 60.0f);
    EXPECT_FLOAT_EQ(Place("ResumeLabel").mScale.x, 40.0f);
    EXPECT_FLOAT_EQ(GameHarness::Component<Render2DComponent>(button)->mAlpha, 1.0f);
    ExpectNoProblems();
}

TEST_F(Menus, KeyboardSelectionMovesWrapsAndReturnActivatesTheSelectedButton)
{
    PauseLevel();
    // Keeps the cursor off the buttons. Hovering one would switch keyboard selection off again and
    // set the index back to 0.
    MoveTo(5, 5);
    auto& menu = *GameHarness::Script<UI_MenuKeyboardControl>(E("PauseMenu"));
    EXPECT_FALSE(menu.mKeyboardMode);
    // The key that switches keyboard selection on also moves it.
    H().TapKey('S');
    EXPECT_TRUE(menu.mKeyboardMode);
    EXPECT_EQ(menu.mCurrentIndex, 1);
    EXPECT_FLOAT_EQ(Place("OptionsButton").mScale.x, 60.0f * 1.07f);
    EXPECT_FLOAT_EQ(Place("ResumeButton").mScale.x, 60.0f);
    EXPECT_TRUE(H().SlotPlaying(E("OptionsButton"), 0));

    struct Step
    {
        int mKey;
        int mIndex;
    };
    // The steps build on each other, starting from index 1 with three buttons. Up, W and A go
    // back, Down, D and Right go forward, and both directions wrap: W takes 0 to 2, Down takes 2
    // to 0. The last step ends on 1, the Options button, which the Return below relies on.
    for (const Step step : {Step{VK::Up, 0}, Step{'W', 2}, Step{VK::Down, 0}, Step{'A', 2},
                            Step{'D', 0}, Step{VK::Right, 1}})
    {
        H().TapKey(step.mKey);
        EXPECT_EQ(menu.mCurrentIndex, step.mIndex) << step.mKey;
    }
    EXPECT_FLOAT_EQ(Place("OptionsButton").mScale.x, 60.0f * 1.07f);
    EXPECT_FLOAT_EQ(Place("BackButton").mScale.x, 60.0f);

    H().TapKey(VK::Return);
    H().Frame();
    EXPECT_EQ(Manager().mState, 9);
    EXPECT_TRUE(Shown("BarHandle0"));
    EXPECT_FALSE(Shown("ResumeButton"));
    EXPECT_TRUE(GameHarness::Script<UI_OptionsControl>(E("Options"))->mActive);
    for (const char* bar : {"Bar0", "Bar1", "Bar2"})
        EXPECT_TRUE(GameHarness::Script<UI_VolumeBar>(E(bar))->mActive) << bar;
    // Every button of the menu played its press, selected or not.
    for (const char* button : {"ResumeButton", "OptionsButton", "BackButton"})
        EXPECT_TRUE(H().SlotPlaying(E(button), 1)) << button;
    EXPECT_TRUE(App().mSceneManager.mGamePaused);

    // The mouse over any button of the menu takes over again.
    H().TapKey(VK::Escape); // leave the pause: state 0 hides everything
    H().TapKey(VK::Escape);
    H().Frame();
    EXPECT_EQ(Manager().mState, 8);
    const Transform back = Place("BackButton");
    MoveTo(back.mPosition.x, back.mPosition.y);
    EXPECT_FALSE(menu.mKeyboardMode);
    // The index falls back to 0 although the hovered button is the last one, so the next keyboard
    // selection does not continue from the mouse's button.
    EXPECT_EQ(menu.mCurrentIndex, 0);
    ExpectNoProblems();
}

TEST_F(Menus, ButtonActionsSetTheManagerStates)
{
    PauseLevel();
    H().Frame();
    const Transform back = Place("BackButton");
    Click(back.mPosition.x, back.mPosition.y);
    H().Frame();
    EXPECT_EQ(Manager().mState, 3);
    EXPECT_TRUE(Shown("BackConfirmImage"));
    EXPECT_FALSE(Shown("ResumeButton"));
    const Transform again = Place("PauseMenuButton");
    Click(again.mPosition.x, again.mPosition.y);
    H().Frame();
    EXPECT_EQ(Manager().mState, 8);
    EXPECT_FALSE(Shown("BackConfirmImage"));
    EXPECT_TRUE(Shown("ResumeButton"));

    struct Case
    {
        int mState;
        const char* mShown;
        const char* mHidden;
    };
    // These states are written straight into the manager, so each row tests what a state shows and
    // hides without depending on the button that leads to it. Each row follows the one before, so
    // pages opened by an earlier row must also be closed, as MainMenuImage is hidden at 4.
    for (const Case c :
         {Case{4, "ExitConfirmImage", "MainMenuImage"},
          Case{5, "RestartConfirmImage", "ResumeButton"}, Case{7, "HowToPlayImage", "BarHandle1"},
          Case{10, "MainMenuImage", "HowToPlayImage"}})
    {
        Manager().mState = c.mState;
        H().Frame();
        EXPECT_TRUE(Shown(c.mShown)) << c.mState;
        EXPECT_FALSE(Shown(c.mHidden)) << c.mState;
        EXPECT_EQ(Manager().mState, c.mState) << "a state lasts until it is changed";
    }
    // State 10 is the main menu with the pause menu over it.
    EXPECT_TRUE(Shown("ResumeButton"));

    // 11 asks for the current scene again, without a fade.
    Manager().mState = 11;
    H().Frame();
    H().Frame();
    EXPECT_EQ(App().mSceneManager.mSceneName, "menu_level.scene");
    // 12 differs from the 11 written above, so it shows that a new manager started at 0 and
    // settled, not that the old one kept its state.
    EXPECT_EQ(Manager().mState, 12) << "the reloaded scene starts at state 0";
    ExpectNoProblems();
}

// The track runs from 100 to 220, so a volume v puts the handle at 100 + 120 * v: 0.5 stands at
// 160, and a release at 190 gives 90 / 120 = 0.75. One pixel is worth about 0.008, just inside the
// tolerance of 0.01.
TEST_F(Menus, VolumeBarsDragTheirGroupsAndFollowVolumesSetElsewhere)
{
    PauseLevel();
    Manager().mState = 9;
    H().Frame();
    auto& audio = AudioSystem::GetInstance();
    struct Case
    {
        const char* mBar;
        // The groups a bar drives. The middle bar sets two at once, and the first entry gives the
        // expected starting place of the handle.
        std::vector<int> mGroups;
        float mY;
    };
    for (const Case& c : {Case{"BarHandle0", {AudioSystem::kMusic}, 140.0f},
                          Case{"BarHandle1", {AudioSystem::kSfx, AudioSystem::kSfx2D}, 100.0f},
                          Case{"BarHandle2", {AudioSystem::kAmbience}, 60.0f}})
    {
        const int handle = E(c.mBar);
        // The handle stands at the stored volume, 0.5 at the start.
        const float x = 100.0f + 120.0f * audio.mGroupVolumes[c.mGroups[0]];
        EXPECT_NEAR(Place(c.mBar).mPosition.x, x, 1e-3f) << c.mBar;
        MoveTo(x, c.mY);
        EXPECT_FLOAT_EQ(Place(c.mBar).mScale.x, 13.0f) << c.mBar;
        EXPECT_TRUE(H().SlotPlaying(handle, 0)) << c.mBar;
        Press(x, c.mY, true);
        // The script sits on the bar, not on its handle. The bar is found by entity number, three
        // below the handle, so this depends on the order of the entities in the fixture scene.
        EXPECT_TRUE(GameHarness::Script<UI_VolumeBar>(E(c.mBar) - 3)->mDragging) << c.mBar;
        MoveTo(190, c.mY);
        // Past the end the handle stops at it.
        MoveTo(300, c.mY);
        EXPECT_FLOAT_EQ(Place(c.mBar).mPosition.x, 220.0f) << c.mBar;
        MoveTo(190, c.mY + 30.0f); // dragging ignores the height
        Press(190, c.mY + 30.0f, false);
        EXPECT_FALSE(GameHarness::Script<UI_VolumeBar>(E(c.mBar) - 3)->mDragging) << c.mBar;
        for (int group : c.mGroups)
        {
            EXPECT_NEAR(audio.mGroupVolumes[group], 0.75f, 0.01f) << c.mBar << group;
            EXPECT_NEAR(H().GroupVolume(group), 0.75f, 0.01f) << c.mBar << group;
        }
        EXPECT_NEAR(Place(c.mBar).mPosition.x, 190.0f, 1.0f) << c.mBar;
    }
    // A volume changed elsewhere moves the handle, also with the page closed.
    Manager().mState = 8;
    audio.mGroupVolumes[AudioSystem::kMusic] = 0.25f;
    H().Frame();
    // 100 + 120 * 0.25 = 130. Only the stored table was written, so the handle reads its place
    // from there every frame and not just while it is dragged.
    EXPECT_NEAR(Place("BarHandle0").mPosition.x, 130.0f, 1e-3f);
    // Moved ends (a resize) are followed.
    Place("BarEnd0").mPosition.x = 300.0f;
    H().Frame();
    // The track now runs from 100 to 300, so the same volume of 0.25 lies at 100 + 200 * 0.25 =
    // 150.
    EXPECT_NEAR(Place("BarHandle0").mPosition.x, 150.0f, 1e-3f);
    ExpectNoProblems();
}

TEST_F(Menus, FullscreenTickSwitchesAndShowsTheWindowState)
{
    PauseLevel();
    Manager().mState = 9;
    H().Frame();
    EXPECT_FLOAT_EQ(GameHarness::Component<Render2DComponent>(E("FullscreenTick"))->mAlpha, 0.0f);
    // Fullscreen is entered by key and left by a direct call, neither of which touches the tick.
    // Its alpha must therefore come from the window's state and not from a click it remembers.
    H().TapKey(VK::F11);
    H().Frame();
    ASSERT_TRUE(App().mFullScreen);
    EXPECT_FLOAT_EQ(GameHarness::Component<Render2DComponent>(E("FullscreenTick"))->mAlpha, 1.0f);
    App().LeaveFullscreen();
    H().Frame();
    EXPECT_FLOAT_EQ(GameHarness::Component<Render2DComponent>(E("FullscreenTick"))->mAlpha, 0.0f);
    ExpectNoProblems();
}

TEST_F(Menus, AMenuSceneCannotBePausedAndExitAppStopsTheLoop)
{
    ASSERT_TRUE(H().LoadFixture("menu_menu.scene"));
    H().Frame();
    H().TapKey(VK::Escape);
    EXPECT_FALSE(App().mSceneManager.mGamePaused);
    // The menu's buttons work unpaused.
    Manager().mState = 4;
    H().Frame();
    EXPECT_TRUE(Shown("ExitConfirmImage"));
    EXPECT_FALSE(Shown("MainMenuImage"));
    const Transform exit = Place("ExitButton");
    ASSERT_TRUE(App().mRunning);
    Click(exit.mPosition.x, exit.mPosition.y);
    // The result is kept and the flag set back before the check, because the application is shared
    // and has to go on running for the tests that follow.
    const bool stopped = !App().mRunning;
    App().mRunning = true;
    EXPECT_TRUE(stopped);
    ExpectNoProblems();
}

TEST_F(Menus, ChangeSceneFadesOutThenLoadsAndAMissingSceneStays)
{
    ASSERT_TRUE(H().LoadFixture("menu_menu.scene"));
    // Makes the target scene available without loading it, so the scene name can change to it only
    // through the button.
    H().InstallFixture("menu_target.scene");
    H().Frame();
    const Transform missing = Place("MissingSceneButton");
    Click(missing.mPosition.x, missing.mPosition.y);
    H().Frames(3);
    EXPECT_EQ(App().mSceneManager.mSceneName, "menu_menu.scene");
    EXPECT_FALSE(GameHarness::Script<UI_ButtonChangeScene>(E("MissingSceneButton"))->mChanging);
    // Drops whatever the refused change logged, so that the working change is judged by its own
    // messages.
    mClientLog->Clear();

    const Transform change = Place("ChangeButton");
    Click(change.mPosition.x, change.mPosition.y);
    EXPECT_TRUE(GameHarness::Script<UI_ButtonChangeScene>(E("ChangeButton"))->mChanging);
    EXPECT_TRUE(
        H().FramesUntil([] { return App().mSceneManager.mSceneName == "menu_target.scene"; }, 600));
    ExpectNoProblems();
}

TEST_F(Menus, BadMembersWarnAsTheyShouldAndWriteNothing)
{
    ASSERT_TRUE(H().LoadFixture("menu_bad.scene"));
    // Messages from loading are dropped, so the counts below belong to the single frame that
    // follows. The test has no closing check for problems, as warnings are what it expects.
    mClientLog->Clear();
    auto& audio = AudioSystem::GetInstance();
    const float music = audio.mGroupVolumes[AudioSystem::kMusic];
    H().Frame();
    EXPECT_EQ(mClientLog->Count("[BUTTON_SCRIPT] Add ButtonComponent to use UI_ButtonChangeScene "
                                "script!"),
              1);
    EXPECT_EQ(
        mClientLog->Count("[UI_VolumeBar::Update] Unable to find start or end or current bars"), 1);
    EXPECT_EQ(mClientLog->Count("[UI_ButtonChangeScene::ButtonVisualUpdate_K] Please set button "
                                "index"),
              0);
    // Keyboard selection on: the unnumbered button warns every update; the empty menu once.
    H().TapKey(VK::Down);
    mClientLog->Clear();
    H().Frames(2);
    EXPECT_EQ(mClientLog->Count("[BUTTON_SCRIPT]"), 2);
    EXPECT_EQ(mClientLog->Count("[UI_VolumeBar::Update]"), 2);
    EXPECT_EQ(mClientLog->Count("Please set button index"), 2);
    EXPECT_EQ(mClientLog->Count("mTotalMenuItems is 0"), 0) << "warned at its first key only";
    auto& empty = *GameHarness::Script<UI_MenuKeyboardControl>(E("EmptyMenu"));
    EXPECT_TRUE(empty.mKeyboardMode);
    EXPECT_EQ(empty.mCurrentIndex, 0);
    EXPECT_EQ(GameHarness::Script<UI_MenuKeyboardControl>(E("WrongTyped"))->mTotalMenuItems, 6);

    // The bar with both ends at one place keeps the volume and its handle at the start.
    auto& flat = *GameHarness::Script<UI_VolumeBar>(E("FlatBar"));
    // The bar belongs to no opened page here, so it is switched on by hand. Its track has no
    // length, which leaves no share to compute from the cursor: the drag from 150 to 200 starts,
    // but volume and handle keep their values.
    flat.mActive = true;
    MoveTo(150, 40);
    Press(150, 40, true);
    MoveTo(200, 40);
    EXPECT_TRUE(flat.mDragging);
    EXPECT_FLOAT_EQ(audio.mGroupVolumes[AudioSystem::kMusic], music);
    EXPECT_FLOAT_EQ(Place("FlatHandle").mPosition.x, 150.0f);
    Press(200, 40, false);

    // The manager naming dead entities (and the options control naming dead bars) writes
    // nothing and never crashes, in every state that touches them.
    auto& manager = *GameHarness::Script<UI_PauseMenuManager>(E("StaleManager"));
    const auto& options = *GameHarness::Script<UI_OptionsControl>(E("StaleOptions"));
    // State 11 is not in the list: it would reload the scene, and the references to both scripts
    // taken above would no longer be valid.
    for (int state : {0, 3, 4, 5, 7, 8, 9, 10})
    {
        manager.mState = state;
        H().Frame();
        EXPECT_EQ(options.mActive, state == 9) << state;
    }
    EXPECT_FALSE(GameHarness::Registry().IsAlive(200));
    EXPECT_FALSE(GameHarness::Registry().IsAlive(203));
}

// Calls the switch directly on a level that is not paused, so the manager's own states play no
// part in the result.
TEST_F(Menus, SubtreeSwitchVisitsEachDescendantOnceAndSkipsTheRoot)
{
    ASSERT_TRUE(H().LoadFixture("menu_level.scene"));
    auto& registry = GameHarness::Registry();
    const int root = E("PauseMenu");
    UI_PauseMenuManager::SetSubtreeActive(registry, root, false);
    EXPECT_FALSE(Shown("ResumeButton"));
    EXPECT_FALSE(Shown("ResumeLabel"));
    EXPECT_FALSE(GameHarness::Component<ButtonComponent>(E("BackButton"))->mActive);
    UI_PauseMenuManager::SetSubtreeActive(registry, E("ResumeButton"), true);
    EXPECT_FALSE(Shown("ResumeButton")) << "the root itself is left alone";
    EXPECT_TRUE(Shown("ResumeLabel"));
    // Neither number names an entity of the scene. The calls have nothing to check afterwards;
    // they must simply return.
    UI_PauseMenuManager::SetSubtreeActive(registry, -1, true);
    UI_PauseMenuManager::SetSubtreeActive(registry, 4000, true);

    // Links that SetParent refuses, made on the records as a damaged hierarchy would have them:
    // the label lists its own ancestors and itself, so a walk that followed every link would
    // never end; each switch still reaches every descendant, repeated switches included.
    const int label = E("ResumeLabel");
    TolvekEngine::ChildSet& looped =
        registry.mRecords[static_cast<std::size_t>(registry.mSparse[label])].mChildren;
    for (const int back : {root, E("ResumeButton"), label})
        looped.insert(back);
    // The values alternate so that every pass has to change something. If a walk left marks of
    // visited entities behind, the second or third pass would skip them and the flags would keep
    // their old value.
    for (const bool on : {true, false, true})
    {
        UI_PauseMenuManager::SetSubtreeActive(registry, root, on);
        EXPECT_EQ(Shown("ResumeButton"), on);
        EXPECT_EQ(Shown("ResumeLabel"), on);
        EXPECT_EQ(GameHarness::Component<ButtonComponent>(E("BackButton"))->mActive, on);
    }
    // The false links are taken out again before the teardown, which then meets an ordinary tree
    // without loops.
    for (const int back : {root, E("ResumeButton"), label})
        looped.erase(back);
}

} // namespace
