// A level's opening cutscene played in the real program: its shots one after another on their
// cameras, then 300 updates of delay and the fade-out to the next scene; a missing camera-path
// file finishes the shots at once.

#include "engine/core/Application.h"
#include "engine/core/InputSystem.h"
#include "engine/graphics/RenderEngine.h"
#include "game/scripts/CameraMovementScript.h"
#include "game/scripts/GenericCutsceneScript.h"
#include "platform/KeyCodes.h"
#include "tests/game/support/GameHarness.h"

#include <filesystem>
#include <string>

namespace
{

using namespace TolvekTest;

// The tests write or leave out a camera-path file, load a fixture that plays it and watch the
// cutscene through the active camera and the scripts' finished flags. The path file has to be on
// disk before the scene is loaded, because the paths are expected in the camera manager as soon as
// loading returns.
class GenericCutscene : public GameTest
{
protected:
    void WritePaths()
    {
        const std::filesystem::path folder = H().Root() / "Assets/GameAssets/Cutscene";
        std::filesystem::create_directories(folder);
        // Two paths of two keys each: the first slides x from 0 to 2 at z -10, the second runs z
        // from -10 to -4. A failed save ends only this helper, not the test that called it.
        ASSERT_TRUE(TolvekEngine::CameraManager::SaveCameraMovement(
            (folder / "cut_two.csl").string(),
            {{{{0, 5, -10}, {0, 0, 1}, 0.1f}, {{2, 5, -10}, {0, 0, 1}, 0.1f}},
             {{{0, 8, -10}, {0, 0, 1}, 0.1f}, {{0, 8, -4}, {0, 0, 1}, 0.1f}}}));
    }
    static TolvekEngine::CameraManager& Cameras()
    {
        return TolvekEngine::RenderEngine::GetInstance().mCameraManager;
    }
    static GenericCutsceneScript& Cutscene()
    {
        return *GameHarness::Script<GenericCutsceneScript>(GameHarness::FindEntity("Cutscene"));
    }
};

TEST_F(GenericCutscene, ShotsInOrderThenThreeHundredUpdatesThenTheFade)
{
    WritePaths();
    H().InstallFixture("menu_target.scene");
    ASSERT_TRUE(H().LoadFixture("cut_Generic.scene"));
    const int first = GameHarness::FindEntity("Shot0");
    const int second = GameHarness::FindEntity("Shot1");
    ASSERT_EQ(Cameras().mPaths.size(), 2u);
    H().Frame();
    EXPECT_EQ(Cameras().mActiveCamera, first);
    ASSERT_TRUE(H().FramesUntil([&] { return Cameras().mActiveCamera == second; }, 60));
    EXPECT_TRUE(GameHarness::Script<CameraMovementScript>(first)->mFinished);
    ASSERT_TRUE(H().FramesUntil([&] { return Cutscene().mSequenceDone; }, 60));
    EXPECT_TRUE(GameHarness::Script<CameraMovementScript>(second)->mFinished);
    // The first path stays at z -10, so a z beyond -9 tells the second path from it.
    EXPECT_GT(GameHarness::Position(second).z, -9.0f) << "the second shot moved its own camera";

    // The update that ended the shots counted the first delay step.
    H().Frames(298);
    // Here 1 + 298 = 299 delay updates have run, and the next frame is the 300th, which starts the
    // fade. An extra frame anywhere since the shots ended would break this count.
    EXPECT_FALSE(Cutscene().mFadeStarted);
    H().Frame();
    EXPECT_TRUE(Cutscene().mFadeStarted);
    ASSERT_TRUE(H().FramesUntil(
        []
        {
            return TolvekEngine::TolvekApplication::GetInstance().mSceneManager.mSceneName ==
                   "menu_target.scene";
        },
        600));
    EXPECT_TRUE(TolvekEngine::InputSystem::GetInstance().mMenuCursor);
    ExpectNoProblems();
}

TEST_F(GenericCutscene, SpaceSkipsTheShots)
{
    // No target scene is installed, as the test ends long before the 300 updates of delay are
    // over.
    WritePaths();
    ASSERT_TRUE(H().LoadFixture("cut_Generic.scene"));
    H().Frame();
    H().TapKey(TolvekEngine::Platform::VK::Space);
    EXPECT_TRUE(Cutscene().mSequenceDone);
    EXPECT_FALSE(Cameras().mPlaying);
}

TEST_F(GenericCutscene, AMissingCameraPathFileFinishesTheShotsAtOnce)
{
    ASSERT_TRUE(H().LoadFixture("cut_GenericMissing.scene"));
    EXPECT_TRUE(Cameras().mPaths.empty());
    // The missing file must leave a logged problem, so this test cannot close with
    // ExpectNoProblems.
    EXPECT_GE(mEngineLog->Problems().size(), 1u) << "the camera manager logs the missing file";
    ASSERT_TRUE(H().FramesUntil([] { return Cutscene().mSequenceDone; }, 10));
}

} // namespace
