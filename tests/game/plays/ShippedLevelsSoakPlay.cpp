// A long soak of every shipped scene: 3,600 frames (a minute of play) with its scripts live,
// no error line and the entity count bounded. Labelled "play": the sanitizer pass leaves it out.

#include "tests/game/support/GameHarness.h"
#include "tests/game/support/ShippedScenes.h"

namespace
{

using namespace TolvekTest;

class ShippedLevelSoak : public GameTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(ShippedLevelSoak, RunsAMinuteWithoutAnErrorOrAGrowingWorld)
{
    ASSERT_TRUE(H().LoadScene(GetParam()));
    H().Frames(600);
    const int settled = GameHarness::Registry().GetLiveCount();
    H().Frames(3000);
    // Emitters and their particles come and go; the world must not keep growing.
    EXPECT_LE(GameHarness::Registry().GetLiveCount(), settled + 200);
    for (const LogCapture* log : {mEngineLog.get(), mClientLog.get()})
        for (const LogLine& line : log->Lines())
            EXPECT_LT(line.mLevel, spdlog::level::err) << line.mText;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedLevelSoak, ::testing::ValuesIn(ShippedScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return SceneTestName(info.param); });

} // namespace
