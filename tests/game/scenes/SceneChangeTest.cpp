// Leaving a scene: the fade-out change, the key and delay changer, the asset preload and the
// fade-in at a scene's start, played in the real program.

#include "engine/core/InputSystem.h"
#include "engine/core/components/TextComponent.h"
#include "game/scripts/ChangeSceneAfterFade.h"
#include "game/scripts/PreloadSceneScript.h"
#include "game/scripts/UI_ChangeScene.h"
#include "platform/KeyCodes.h"
#include "tests/game/scenes/SceneSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;
namespace VK = TolvekEngine::Platform::VK;

// Plays scene changes in the running program, one frame at a time, and checks when a change is
// flagged, requested and carried out. Each test loads a fixture scene, and where a change is to
// succeed its target is put in place beforehand. Input or plain waiting then drives the scene's
// scripts. Progress is read from three places: the changer script's own flag, the fade's state and
// the scene manager's request. The last two belong to program-wide objects that outlive a scene,
// so teardown resets the fade and the cursor for the next test.
class SceneChange : public GameTest
{
protected:
    // The cleanup loads a scene through the harness, so it has to run before the base class tears
    // down.
    void TearDown() override
    {
        LeaveCleanWorld(H());
        GameTest::TearDown();
    }
    // Looked up again on each call, because a scene load replaces the entities and a kept
    // reference would not outlast it. The loaded scene must have an entity named Changer.
    UI_ChangeScene& Changer()
    {
        return *Script<UI_ChangeScene>(GameHarness::FindEntity("Changer"));
    }
    template <typename T> static T* Script(int entity) { return GameHarness::Script<T>(entity); }
    // Frames until the current scene is the file; the frames it took, or -1 past limit.
    int FramesUntilScene(const std::string& file, int limit)
    {
        // The frame runs before the check, so a scene that is already current gives 1, not 0. A
        // result above 0 therefore means the scene was reached within the limit.
        for (int i = 1; i <= limit; ++i)
        {
            H().Frame();
            if (CurrentScene() == file)
                return i;
        }
        return -1;
    }
};

TEST_F(SceneChange, FadeOutCallsInOrder)
{
    ASSERT_TRUE(H().LoadFixture("scene_target.scene"));
    H().InstallFixture("scene_any.scene");
    auto& post = Fade();
    struct Call
    {
        bool mDoneBefore;
        bool mChangingAfter;
        bool mRequested;
    };
    // The caller owns this flag and it carries over from call to call: false makes the next call
    // start a fade, true makes it wait for the running one.
    bool changing = false;
    std::vector<Call> calls;
    // Wipes the previous request first, so that mRequested tells what this call alone did. The
    // done flag is set by hand, which stands in for playing the fade through.
    const auto call = [&](bool done)
    {
        Scenes().mChangeScene = false;
        Scenes().mNextScenePath.clear();
        post.mTransitionDone = done;
        ChangeSceneAfterFade(changing, "scene_any.scene");
        calls.push_back({done, changing, Scenes().mChangeScene});
    };
    // All four calls fall within one script step, so no frame advances the fade between them. The
    // request is withdrawn at the end, or the scene manager would go on to carry it out.
    H().FrameWithCall(FrameStep::PlayScripts,
                      [&]
                      {
                          call(true); // the first call starts the fade whatever was done before
                          EXPECT_EQ(post.mTransitionIndex, 1);
                          EXPECT_FLOAT_EQ(post.mTime, 5.0f);
                          EXPECT_FLOAT_EQ(post.mMaxTime, 5.0f);
                          EXPECT_TRUE(post.mTransition);
                          EXPECT_FALSE(post.mTransitionDone);
                          EXPECT_TRUE(post.mPending);
                          call(false); // fade running
                          call(true);  // fade done: the request
                          call(true);  // and again, the same path
                          EXPECT_EQ(Scenes().mNextScenePath, "Assets\\Scene\\scene_any.scene");
                          Scenes().mChangeScene = false;
                      });
    ASSERT_EQ(calls.size(), 4u);
    // The first entry is false although that call was given done = true: starting the fade clears
    // the done flag, so a stale one cannot trigger the change.
    const bool requested[] = {false, false, true, true};
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_TRUE(calls[i].mChangingAfter) << "call " << i;
        EXPECT_EQ(calls[i].mRequested, requested[i]) << "call " << i;
    }

    // A flag set by the caller (a key) requests at once when an older transition is done.
    bool preset = true;
    H().FrameWithCall(FrameStep::PlayScripts,
                      [&]
                      {
                          post.mTransitionDone = true;
                          post.mTransitionIndex = 2;
                          ChangeSceneAfterFade(preset, "scene_any.scene");
                          EXPECT_TRUE(Scenes().mChangeScene);
                          EXPECT_EQ(post.mTransitionIndex, 2) << "no second fade";
                          Scenes().mChangeScene = false;
                      });
}

TEST_F(SceneChange, AMissingSceneIsReportedOnceAndPlayGoesOn)
{
    ASSERT_TRUE(H().LoadFixture("scene_missing.scene"));
    // Cleared after the load, so the count of 1 covers the 120 frames played and shows that the
    // report is not repeated every frame.
    mClientLog->Clear();
    H().Frames(120);
    EXPECT_EQ(CurrentScene(), "scene_missing.scene");
    EXPECT_FALSE(Scenes().mChangeScene);
    EXPECT_FALSE(Changer().mChanging) << "no fade started";
    EXPECT_EQ(mClientLog->Count("scene_nowhere.scene"), 1);
    for (const LogLine& line : mClientLog->Lines())
    {
        if (line.mText.find("scene_nowhere.scene") != std::string::npos)
        {
            EXPECT_EQ(line.mLevel, spdlog::level::err) << line.mText;
        }
    }
    // 120 frames at 60 a second make 2.0 seconds; 1.9 leaves room for rounding.
    EXPECT_GT(Changer().mElapsed, 1.9f) << "the scene keeps playing";
}

TEST_F(SceneChange, DelayFadesOutThenChanges)
{
    H().InstallFixture("scene_target.scene");
    ASSERT_TRUE(H().LoadFixture("scene_delay.scene"));
    // -1 means no fade yet and keeps the loop going. A delay of 3.0 seconds is 180 frames, so the
    // limit of 240 leaves 60 to spare.
    int fadeFrame = -1;
    for (int frame = 1; frame <= 240 && fadeFrame < 0; ++frame)
    {
        H().Frame();
        if (Changer().mChanging)
            fadeFrame = frame;
    }
    // The load frame counted one frame already.
    EXPECT_NEAR(fadeFrame, 179, 1);
    EXPECT_GE(Changer().mElapsed, 3.0f);
    EXPECT_EQ(Fade().mTransitionIndex, 1);
    const int changeFrames = FramesUntilScene("scene_target.scene", 120);
    // 5.0 counted down by 0.1 a frame, then the request carried out in the next frame.
    EXPECT_NEAR(changeFrames, 52, 3);
    // Finding an entity of the target shows that its contents were loaded, not just its name taken
    // over.
    EXPECT_NE(GameHarness::FindEntity("Arrived"), -1);
    // The cursor the changer chose for the next scene.
    EXPECT_TRUE(TolvekEngine::InputSystem::GetInstance().mMenuCursor);
    EXPECT_FALSE(TolvekEngine::InputSystem::GetInstance().mCursorLocked);
    ExpectNoProblems();
}

TEST_F(SceneChange, ReturnSkipsTheDelayOnceTheFadeInIsOver)
{
    H().InstallFixture("scene_target.scene");
    ASSERT_TRUE(H().LoadFixture("scene_delay.scene"));
    H().KeyDown(VK::Return);
    H().Frames(3);
    EXPECT_FALSE(Changer().mChanging) << "the press alone does nothing";
    H().KeyUp(VK::Return);
    H().Frame();
    EXPECT_TRUE(Changer().mChanging);
    // The scene's own fade-in (5.0) still runs: the change waits for it, with no fade-out.
    const int frames = FramesUntilScene("scene_target.scene", 120);
    // A 5.0 fade at 0.1 a frame lasts 50 frames, and a few have passed by now. A fade-out on top
    // would bring the wait to about 95, which the upper bound rules out.
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 60);
    EXPECT_EQ(Fade().mTransitionIndex, 2);
}

TEST_F(SceneChange, LeftButtonChangesOnRelease)
{
    H().InstallFixture("scene_target.scene");
    ASSERT_TRUE(H().LoadFixture("scene_lmouse.scene"));
    // With the fade-in still running, the request would wait for it and the count of 3 below would
    // not hold.
    H().Frames(10); // the short fade-in ends
    H().MouseButton(VK::LButton, true, 10, 10);
    H().Frames(3);
    EXPECT_FALSE(Changer().mChanging);
    H().MouseButton(VK::LButton, false, 10, 10);
    // The release frame sets the flag, the next requests, the one after loads.
    EXPECT_EQ(FramesUntilScene("scene_target.scene", 5), 3);
    EXPECT_TRUE(TolvekEngine::InputSystem::GetInstance().mMenuCursor);
    EXPECT_FALSE(TolvekEngine::InputSystem::GetInstance().mCursorLocked);
}

TEST_F(SceneChange, AnyInputLeadsToTheMainMenu)
{
    StubMainMenu menu(H());
    H().InstallFixture("scene_target.scene");
    using Pad = TolvekEngine::Platform::PadState;
    struct Case
    {
        const char* mName;
        std::optional<int> mKey;
        std::optional<Pad::Button> mButton;
    };
    const Case cases[] = {
        {"a letter", 0x4B, std::nullopt},
        {"the last key tested", 0xA4, std::nullopt},
        // Start also toggles the pause, a frame later, which holds the started change; the
        // second press resumes play and the change goes on.
        {"pad Start, twice", std::nullopt, Pad::ButtonStart},
        {"pad A", std::nullopt, Pad::ButtonA},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Pad pad;
        pad.mConnected = true;
        // Connected with no button down before the scene starts, so the later button counts as a
        // fresh press.
        H().Pad(pad);
        ASSERT_TRUE(H().LoadFixture("scene_any.scene"));
        H().Frames(10);
        EXPECT_FALSE(Changer().mChanging);
        if (c.mKey)
            H().KeyDown(*c.mKey);
        if (c.mButton)
            pad.mButtons[*c.mButton] = true;
        H().Pad(pad);
        if (c.mButton == Pad::ButtonStart)
        {
            H().Frames(2);
            EXPECT_TRUE(Changer().mChanging);
            EXPECT_TRUE(Scenes().mGamePaused) << "the pause toggle saw Start too";
            // Start has to be seen up for a frame, or the second press would look like the first
            // one still held.
            pad.mButtons[*c.mButton] = false;
            H().Pad(pad);
            H().Frame();
            pad.mButtons[*c.mButton] = true;
            H().Pad(pad);
        }
        EXPECT_GT(FramesUntilScene("Kovra_MainMenu.scene", 5), 0);
        // Input is let go before the next case; a key still held could start that scene's change
        // during its idle frames.
        if (c.mKey)
            H().KeyUp(*c.mKey);
        H().Pad(std::nullopt);
        H().Frame();
        // The changer hides the cursor for the next scene.
        EXPECT_FALSE(TolvekEngine::InputSystem::GetInstance().mMenuCursor);
        EXPECT_TRUE(TolvekEngine::InputSystem::GetInstance().mCursorLocked);
    }
}

TEST_F(SceneChange, LoadingTextStepsAndTheNextScenesAssetsQueue)
{
    H().InstallFixture("scene_assets.scene");
    ASSERT_TRUE(H().LoadFixture("scene_preload.scene"));
    EXPECT_EQ(Scenes().mPreloadScenePath, "Assets\\Scene\\scene_assets.scene");
    EXPECT_TRUE(Scenes().mIncrementalLoad);
    EXPECT_EQ(GameHarness::FindEntity("Sphere"), -1) << "no entity of the preloaded scene";
    // The count covers the loading scene's own entities; preloading adds none.
    EXPECT_EQ(GameHarness::Registry().mLiveCount, 5);

    const int loading = GameHarness::FindEntity("Loading");
    const int empty = GameHarness::FindEntity("Empty");
    // Holds the starting value and then each change, so a value that stays for many frames is
    // listed once. Eleven entries cover the steps from 0 to 9 and the wrap back to 0.
    std::vector<int> shown{GameHarness::Component<TextComponent>(loading)->mEnd};
    int loadFrames = -1;
    for (int frame = 1; frame <= 11 * 32 && shown.size() < 11; ++frame)
    {
        H().Frame();
        if (loadFrames < 0 && !Scenes().mIncrementalLoad)
            loadFrames = frame;
        const int end = GameHarness::Component<TextComponent>(loading)->mEnd;
        if (end != shown.back())
            shown.push_back(end);
        // An empty text has nothing to reveal, so its end must stay at 0 while the other one
        // steps.
        EXPECT_EQ(GameHarness::Component<TextComponent>(empty)->mEnd, 0);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    // Three assets, one a frame.
    EXPECT_GE(loadFrames, 3);
    EXPECT_LT(loadFrames, 10);
    // Drops what the preload logged, so that the check below judges only the real load of the same
    // scene.
    mEngineLog->Clear();
    mClientLog->Clear();
    ASSERT_TRUE(H().LoadScene("scene_assets.scene"));
    ExpectNoProblems();
}

TEST_F(SceneChange, TheLaterFadeInOfTwoWins)
{
    ASSERT_TRUE(H().LoadFixture("scene_two_fades.scene"));
    // Both fade-ins write to the one shared fade state, so the index and the maximum time must
    // both come from the later one.
    EXPECT_EQ(Fade().mTransitionIndex, 4);
    EXPECT_TRUE(Fade().mTransition);
    EXPECT_LE(Fade().mMaxTime, 3.0f);
}

} // namespace
