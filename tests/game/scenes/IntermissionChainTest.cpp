// The shipped intermissions and the way through them: F2 to the first intermission, which
// preloads the tutorial, talks, and changes to it; the tutorial's end leads to the next one.

#include "engine/core/components/RigidBody.h"
#include "engine/core/components/TextComponent.h"
#include "engine/core/components/Transform.h"
#include "game/scripts/Checkpoint.h"
#include "game/scripts/DialogueScript.h"
#include "game/scripts/UI_ChangeScene.h"
#include "platform/KeyCodes.h"
#include "tests/game/scenes/SceneSupport.h"

#include <string>

namespace
{

using namespace TolvekTest;
using TolvekEngine::FrameStep;
namespace VK = TolvekEngine::Platform::VK;

constexpr const char* kIntermission2 = "intermission_2_toTutorial.scene";
constexpr const char* kIntermission3 = "intermission_3_toLungs.scene";

class Intermission : public GameTest
{
protected:
    void TearDown() override
    {
        LeaveCleanWorld(H());
        GameTest::TearDown();
    }
    static int Id(const char* name) { return GameHarness::FindEntity(name); }
    // F2 from the main menu, as a player would skip to the first intermission.
    void EnterIntermission2()
    {
        ASSERT_TRUE(H().LoadScene("MainMenu.scene"));
        H().TapKey(VK::F2);
        ASSERT_EQ(CurrentScene(), kIntermission2);
    }
};

TEST_F(Intermission, TheFirstFadesInPreloadsAndTalks)
{
    EnterIntermission2();
    EXPECT_EQ(Fade().mTransitionIndex, 2) << "its fade-in";
    EXPECT_EQ(Scenes().mPreloadScenePath, "Assets\\Scene\\Tutorial.scene");
    const int first = Id("DialogueBox1");
    const int second = Id("DialogueBox2");
    ASSERT_TRUE(H().FramesUntil([&] { return DialogueScript::sCurrentDialogue == first; }, 5));
    EXPECT_TRUE(H().SlotPlaying(first, 0)) << "the first voice";
    EXPECT_TRUE(H().FramesUntil([] { return !Scenes().mIncrementalLoad; }, 200));
    EXPECT_TRUE(H().FramesUntil([&] { return DialogueScript::sCurrentDialogue == second; }, 400));
    EXPECT_TRUE(H().SlotPlaying(second, 0)) << "the second voice";
    EXPECT_FALSE(H().SlotPlaying(first, 0));
    const std::string loading =
        GameHarness::Component<TextComponent>(Id("LoadingText"))->text.c_str();
    EXPECT_NE(loading.find("tutorial"), std::string::npos) << loading;
}

TEST_F(Intermission, ReturnSkipsToTheTutorialAfterTheFadeIn)
{
    EnterIntermission2();
    H().Frames(55);
    H().TapKey(VK::Return);
    EXPECT_TRUE(H().FramesUntil([] { return CurrentScene() == "Tutorial.scene"; }, 5));
    EXPECT_NE(Id("Player"), -1);
    EXPECT_EQ(DialogueScript::sCurrentDialogue, -1) << "the cut conversation left no box";
    EXPECT_EQ(Fade().mTransitionIndex, 2) << "the level fades in";
}

TEST_F(Intermission, TheLaterOnesNameTheNextLevels)
{
    struct Case
    {
        const char* mFile;
        const char* mNext;
    };
    const Case cases[] = {{kIntermission2, "Tutorial.scene"},
                          {kIntermission3, "Lungs.scene"},
                          {"intermission_4_toLevel2.scene", "Level2.scene"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mFile);
        ASSERT_TRUE(H().LoadScene(c.mFile));
        const UI_ChangeScene* changer = GameHarness::Script<UI_ChangeScene>(Id("Director"));
        ASSERT_NE(changer, nullptr);
        EXPECT_EQ(std::string(changer->mNextScene.c_str()), c.mNext);
        EXPECT_EQ(changer->mKey.mSelectedIndex, 4) << "Enter";
        EXPECT_TRUE(changer->mAllowSkip);
        EXPECT_TRUE(changer->mAutoChangeScene);
        EXPECT_GE(changer->mDelayTime, 3.0f);
        EXPECT_EQ(Scenes().mPreloadScenePath, std::string("Assets\\Scene\\") + c.mNext);
    }
}

TEST_F(Intermission, TheChainFromF2ToTheThirdIntermission)
{
    EnterIntermission2();
    // No key: the delay runs out, the fade-out plays, the tutorial follows.
    const int frames = [&]
    {
        for (int i = 1; i <= 700; ++i)
        {
            H().Frame();
            if (CurrentScene() == "Tutorial.scene")
                return i;
        }
        return -1;
    }();
    EXPECT_NEAR(frames, 8 * 60 + 52, 4);
    // The level's opening cutscene, skipped as a player does.
    H().TapKey(VK::Space);

    // The level's own play is its mechanisms' tests: here the player is put on the top
    // ledge, short of the end, and walks in on W and the mouse.
    const int player = Id("Player");
    ASSERT_NE(player, -1);
    const Checkpoint* end = GameHarness::Script<Checkpoint>(Id("LevelEnd"));
    ASSERT_NE(end, nullptr);
    const float3 ledge{0.0f, 13.05f, 33.8f};
    H().FrameWithCall(FrameStep::Audio,
                      [&]
                      {
                          GameHarness::Registry().GetComponent<RigidBody>(player).SetWorldOrigin(
                              ledge);
                          Transform& t = GameHarness::Registry().GetComponent<Transform>(player);
                          t.mPosition = ledge;
                          t.mDirty = true;
                      });
    H().Frames(10);
    EXPECT_FALSE(end->mChanging);
    ASSERT_TRUE(H().WalkTo(float3{0.0f, 13.0f, 36.5f}, 120, 0.5f));
    EXPECT_TRUE(H().FramesUntil([&] { return end->mChanging; }, 10));
    EXPECT_EQ(Fade().mTransitionIndex, 1);
    EXPECT_TRUE(H().FramesUntil([] { return CurrentScene() == kIntermission3; }, 80));
    EXPECT_EQ(Fade().mTransitionIndex, 2) << "the intermission fades in";
}

} // namespace
