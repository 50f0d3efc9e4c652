/*
 * Clicks the buttons of the Tools window and checks what they do to the world, the sound and the
 * files. Play keeps the scene in a temporary file, TMP_DEL_SCN.scene; Stop rebuilds the world from
 * it and deletes it. The height of the box tells the states apart: 10 at the start, less once
 * physics has run. To watch the script hooks, tests put their own lists into the registry's map
 * and replace them with empty ones at the end.
 */
#include "tests/editor/support/EditorHarness.h"

#include "editor/IconGlyphs.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GUITool.h"
#include "engine/core/components/Transform.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/systems/AudioSystem.h"
#include "tests/support/NullScriptList.h"

#include <algorithm>
#include <filesystem>

using namespace TolvekTest;
using TolvekEngine::FrameStep;
namespace Icon = TolvekEditor::Icon;

namespace
{

struct UpdateCounter final : NullScriptList
{
    // Goes up once per pass over the list, so it equals the number of frames in which scripts were
    // updated.
    int mUpdates = 0;
    void Update(TolvekEngine::EntityRegistry*) override { ++mUpdates; }
};

// Records where the box stood when Exit ran: the played box has fallen, the reloaded one
// stands at its start.
struct ExitWitness final : NullScriptList
{
    int mExits = 0;
    // Stays at -1 if Exit finds no box, which fails the check for a height above 0.
    float mBoxHeight = -1.0f;
    void Exit(TolvekEngine::EntityRegistry* registry) override
    {
        ++mExits;
        // Looked up by name at the moment of the call, because the witness is made before play and
        // holds no id.
        const int box = FindEntity("Box");
        if (box != -1)
            mBoxHeight = registry->GetComponent<Transform>(box).mPosition.y;
    }
};

class PlayBar : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        mHarness->LoadScene("Fall.scene", FallingBoxScene());
        // The id belongs to the world loaded here. After Stop has rebuilt the world it must be
        // looked up again.
        mBox = FindEntity("Box");
        ASSERT_NE(mBox, -1);
    }
    void TearDown() override
    {
        auto& play = TolvekEditor::GUITool::GetInstance();
        // Uses the button like the tests do. The result of the click is not asserted, so the
        // clean-up below runs in any case.
        if (play.mPlaying)
            mHarness->Click("Tools", IconLabel(Icon::kStop, "##StopTool"));
        std::error_code error;
        // One test puts a folder at this path, which remove_all deletes with its content. The
        // error code overload reports a failure without throwing out of the teardown.
        std::filesystem::remove_all(mHarness->Root() / "Assets/Scene/TMP_DEL_SCN.scene", error);
        EditorTest::TearDown();
    }

    float BoxHeight() const
    {
        // Expects mBox to name a living entity with a Transform, so it must not be called between
        // a Stop and a new lookup.
        return TolvekEngine::ECSWorld::GetInstance()
            .mRegistry.GetComponent<Transform>(mBox)
            .mPosition.y;
    }
    bool TemporarySceneExists() const
    {
        return std::filesystem::exists(mHarness->Root() / "Assets/Scene/TMP_DEL_SCN.scene");
    }
    bool MasterPaused() const
    {
        auto& audio = TolvekEngine::AudioSystem::GetInstance();
        bool paused = false;
        // Asks the audio system itself and not the editor's mPaused flag, so that the two can be
        // checked separately.
        audio.mSystem.GetGroupPaused(audio.mChannelGroups[TolvekEngine::AudioSystem::kMaster],
                                     paused);
        return paused;
    }

    int mBox = -1;
};

TEST_F(PlayBar, PlayRunsTheSceneAndStopBringsItBackAsItWas)
{
    auto& play = TolvekEditor::GUITool::GetInstance();
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPlay, "##PlayTool")));
    EXPECT_TRUE(play.mPlaying);
    EXPECT_FALSE(play.mPaused);
    EXPECT_TRUE(TemporarySceneExists());
    EXPECT_EQ(play.mPlayScene, "Fall.scene");

    // At 1/60 s a frame, 20 frames are a third of a second, enough for the box to fall more than
    // 0.1 below its start.
    mHarness->Turns(20);
    EXPECT_LT(BoxHeight(), 9.9f);
    // Shows that the scene is audible during play. Without this, the silence measured after Stop
    // would prove nothing.
    EXPECT_GT(mHarness->RecordSound(6).Rms(0, 0.0, 0.1), 0.01);
    // A scene loaded during play is undone by Stop as well.
    mHarness->App().mSceneManager.mSceneName = "Elsewhere.scene";

    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kStop, "##StopTool")));
    EXPECT_FALSE(play.mPlaying);
    EXPECT_FALSE(TemporarySceneExists());
    EXPECT_EQ(mHarness->App().mSceneManager.mSceneName, "Fall.scene");
    // Stop has built new entities from the temporary file, so the old id must not be used for the
    // height.
    mBox = FindEntity("Box");
    ASSERT_NE(mBox, -1);
    EXPECT_FLOAT_EQ(BoxHeight(), 10.0f);
    mHarness->Turns(3);
    EXPECT_LT(mHarness->RecordSound(6).Rms(0, 0.0, 0.1), 1e-4);
    // Stopped, the world stands still.
    mHarness->Turns(5);
    EXPECT_FLOAT_EQ(BoxHeight(), 10.0f);
}

TEST_F(PlayBar, PauseHoldsTheWorldAndTheSoundAndStepRunsExactlyOneFrame)
{
    auto& play = TolvekEditor::GUITool::GetInstance();
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPlay, "##PlayTool")));
    mHarness->Turns(3);
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPause, "##PauseTool")));
    EXPECT_TRUE(play.mPaused);
    EXPECT_TRUE(MasterPaused());

    auto counter = std::make_shared<UpdateCounter>();
    auto& lists = TolvekEngine::ECSWorld::GetInstance().mRegistry.mScriptSection.mScriptLists;
    // Added while already paused, so any count in the next five frames would come from a pause
    // that does not hold.
    lists.insert_or_assign(std::type_index(typeid(UpdateCounter)), counter);
    const float held = BoxHeight();
    int physicsSteps = 0;
    // A turn returns only the steps of its own frame, so they are summed over the loop.
    auto countSteps = [&](const std::vector<FrameStep>& steps)
    {
        physicsSteps +=
            static_cast<int>(std::count(steps.begin(), steps.end(), FrameStep::PhysicsStep));
    };
    for (int i = 0; i < 5; ++i)
        countSteps(mHarness->Turn());
    EXPECT_EQ(physicsSteps, 0);
    EXPECT_EQ(counter->mUpdates, 0);
    EXPECT_FLOAT_EQ(BoxHeight(), held);

    // The click turns frames of its own, and the single step can fall into one of them. Counting
    // from this mark in the full record includes those frames.
    const std::size_t mark = mHarness->mAllSteps.size();
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kStep, "##StepTool")));
    mHarness->Turns(5);
    physicsSteps =
        static_cast<int>(std::count(mHarness->mAllSteps.begin() + static_cast<long>(mark),
                                    mHarness->mAllSteps.end(), FrameStep::PhysicsStep));
    // Six or more frames pass after the mark, but only one may run physics and scripts. The
    // request is used up by then and the pause is still on.
    EXPECT_EQ(physicsSteps, 1);
    EXPECT_EQ(counter->mUpdates, 1);
    EXPECT_LT(BoxHeight(), held);
    EXPECT_TRUE(play.mPaused);
    EXPECT_FALSE(play.mStep);

    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kUnpause, "##UnpauseTool")));
    EXPECT_FALSE(play.mPaused);
    EXPECT_FALSE(MasterPaused());
    lists.insert_or_assign(std::type_index(typeid(UpdateCounter)),
                           std::make_shared<NullScriptList>());
}

TEST_F(PlayBar, StopRunsThePlayedScenesExitBeforeClearingIt)
{
    auto witness = std::make_shared<ExitWitness>();
    auto& lists = TolvekEngine::ECSWorld::GetInstance().mRegistry.mScriptSection.mScriptLists;
    lists.insert_or_assign(std::type_index(typeid(ExitWitness)), witness);
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPlay, "##PlayTool")));
    mHarness->Turns(20);
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kStop, "##StopTool")));
    // Frames after Stop would bring a second Exit to light.
    mHarness->Turns(2);
    EXPECT_EQ(witness->mExits, 1);
    // A height between 0 and 9.9 means Exit saw the fallen box. The value 10 would be the reloaded
    // scene, and -1 a world already cleared.
    EXPECT_GT(witness->mBoxHeight, 0.0f);
    EXPECT_LT(witness->mBoxHeight, 9.9f);
    lists.insert_or_assign(std::type_index(typeid(ExitWitness)),
                           std::make_shared<NullScriptList>());
}

TEST_F(PlayBar, ButtonsThatDoNotApplyOnlyLogTheirLines)
{
    // While stopped, these three buttons carry the crossed icon and ids of their own, so finding
    // them by label also checks that they are drawn that way.
    for (const char* id : {"##XStopTool", "##XPauseTool", "##XStepTool"})
    {
        ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kTimes, id))) << id;
        EXPECT_FALSE(TolvekEditor::GUITool::GetInstance().mPlaying) << id;
    }
    // One line for each of the three clicks.
    EXPECT_EQ(ConsoleCount(1, "[INFO ] Press Play to start."), 3);
    EXPECT_FALSE(TemporarySceneExists());

    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPlay, "##PlayTool")));
    // During play it is the Play button that is crossed. Clicking it must not end or restart play.
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kTimes, "##XPlayTool")));
    EXPECT_EQ(ConsoleCount(1, "[INFO ] Press stop to play again."), 1);
    EXPECT_TRUE(TolvekEditor::GUITool::GetInstance().mPlaying);
}

TEST_F(PlayBar, AnUnwritableTemporarySceneKeepsPlayOff)
{
    // Permission bits do not stop root; a folder standing at the file's path does.
    std::filesystem::create_directories(mHarness->Root() / "Assets/Scene/TMP_DEL_SCN.scene/x");
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPlay, "##PlayTool")));
    // Play must not begin without the temporary file, since Stop would have nothing to bring the
    // scene back from.
    EXPECT_FALSE(TolvekEditor::GUITool::GetInstance().mPlaying);
    EXPECT_EQ(ConsoleCount(1, "[ERROR] [PLAY] The scene could not be kept"), 1);
    mHarness->Turns(5);
    EXPECT_FLOAT_EQ(BoxHeight(), 10.0f);
}

TEST_F(PlayBar, StopWithTheTemporarySceneGoneLeavesAnEmptySceneAndOneLine)
{
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kPlay, "##PlayTool")));
    // Takes away what Stop restores from, while play is running.
    std::filesystem::remove(mHarness->Root() / "Assets/Scene/TMP_DEL_SCN.scene");
    ASSERT_TRUE(mHarness->Click("Tools", IconLabel(Icon::kStop, "##StopTool")));
    EXPECT_FALSE(TolvekEditor::GUITool::GetInstance().mPlaying);
    EXPECT_EQ(FindEntity("Box"), -1);
    // The name comes back even without the file, because Play remembered it separately in
    // mPlayScene.
    EXPECT_EQ(mHarness->App().mSceneManager.mSceneName, "Fall.scene");
    EXPECT_EQ(ConsoleCount(2, "File cannot be open. Assets\\Scene\\TMP_DEL_SCN.scene"), 1);
}

} // namespace
