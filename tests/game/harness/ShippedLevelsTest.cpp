// Every shipped scene runs for 300 frames with its scripts live, without an error line: the
// sanitizer pass runs these too, so each level's scripts are walked under it.

#include "tests/game/support/GameHarness.h"
#include "tests/game/support/ShippedScenes.h"

namespace
{

using namespace TolvekTest;

class ShippedLevel : public GameTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(ShippedLevel, RunsThreeHundredFramesWithoutAnError)
{
    ASSERT_TRUE(H().LoadScene(GetParam()));
    H().Frames(300);
    EXPECT_EQ(H().App().mSceneManager.mSceneName.empty(), false);
    for (const LogCapture* log : {mEngineLog.get(), mClientLog.get()})
        for (const LogLine& line : log->Lines())
            EXPECT_LT(line.mLevel, spdlog::level::err) << line.mText;
    EXPECT_TRUE(H().mMessageBoxes.mCalls.empty()) << "a message box came up";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedLevel, ::testing::ValuesIn(ShippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return SceneTestName(info.param); });

} // namespace
