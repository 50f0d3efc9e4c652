// Each short level played along its route as a user plays it: past the opening, recruit the
// three red cells, throw two onto the switch, walk through the gate it opens and into the
// checkpoint, which leads to the next scene. Input goes through the platform layer only;
// places are found by entity name.

#include "engine/core/Application.h"
#include "tests/game/support/GameHarness.h"
#include "tests/game/support/LevelRoute.h"

#include <memory>
#include <ostream>
#include <string>

namespace TolvekTest
{
namespace
{

struct Route
{
    const char* mFile;
    const char* mNext;
};

void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.mFile;
}

class ShortLevelRoute : public GameTest, public ::testing::WithParamInterface<Route>
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        H().FreeMouseAtCentre();
        ASSERT_TRUE(H().StartLevel(GetParam().mFile));
        mRoute = std::make_unique<LevelRoute>(H());
    }
    void TearDown() override
    {
        if (mRoute)
            mRoute->ReleaseInput();
        H().Frames(2);
        GameTest::TearDown();
    }

    std::unique_ptr<LevelRoute> mRoute;
};

TEST_P(ShortLevelRoute, FromTheStartThroughTheGateToTheCheckpoint)
{
    ASSERT_FALSE(HasFailure());
    const std::int64_t begin = H().FrameCount();
    ASSERT_NO_FATAL_FAILURE(mRoute->GatherRedCells());
    ASSERT_NO_FATAL_FAILURE(mRoute->OpenGateA());
    ASSERT_NO_FATAL_FAILURE(mRoute->ThroughTheGate());
    ASSERT_NO_FATAL_FAILURE(mRoute->WalkInto("LevelEnd"));
    const std::string next = GetParam().mNext;
    auto& scenes = TolvekEngine::TolvekApplication::GetInstance().mSceneManager;
    ASSERT_TRUE(H().FramesUntil([&] { return scenes.mSceneName == next; }, 200))
        << scenes.mSceneName;
    // The whole route, opening skipped, in a few thousand frames at most.
    EXPECT_LT(H().FrameCount() - begin, 3000);
    ExpectNoProblems();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShortLevelRoute,
                         ::testing::Values(Route{"Lungs.scene", "intermission_4_toLevel2.scene"},
                                           Route{"Level2.scene", "Credits.scene"}),
                         [](const ::testing::TestParamInfo<Route>& info)
                         {
                             std::string name = info.param.mFile;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace TolvekTest
